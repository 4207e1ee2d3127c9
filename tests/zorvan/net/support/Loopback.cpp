/*
 * Opens TCP connections to a server on the loopback address and trades message batches with it by
 * hand. A constructor may leave the connection null, and the sending and reading methods use it
 * unchecked, so isOpen() has to be asked first. The handshake and the rounds are built from one
 * send followed by one read.
 */
#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ulk/IOService.h"
#include "zorvan/core/Error.h"

namespace nettest {

using namespace zorvan;

RawPeer::RawPeer(uint16_t port) : connection_(Connection::open("127.0.0.1", std::to_string(port))) {
    if (connection_) connection_->setReadTimeout(3000);
}

RawPeer::RawPeer(uint16_t port, const std::string& from) : connection_(openFrom(from, port)) {
    if (connection_) connection_->setReadTimeout(3000);
}

// Each step runs only while ec is clear, so the first failure, a malformed address included, skips
// the rest and ends in the null return.
std::shared_ptr<Connection> openFrom(const std::string& from, uint16_t port) {
    using boost::asio::ip::tcp;
    boost::system::error_code ec;
    tcp::socket socket(ulk::getIOService());
    const auto local = boost::asio::ip::make_address_v4(from, ec);
    if (!ec) socket.open(tcp::v4(), ec);
    // Port 0 lets the system pick a free port; only the source address is fixed.
    if (!ec) socket.bind(tcp::endpoint(local, 0), ec);
    if (!ec) socket.connect(tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port), ec);
    if (ec) return nullptr;
    auto connection = std::make_shared<Connection>(std::move(socket));
    return connection->isOpen() ? connection : nullptr;
}

int socketFrom(const std::string& from, uint16_t port) {
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    // Checked before the socket exists, so this return has nothing to close.
    if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1) return -1;
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void RawPeer::send(const MessageList& messages) { sendMessages(messages, *connection_); }

void RawPeer::sendBytes(const std::vector<uint8_t>& bytes) { connection_->writeAll(bytes.data(), bytes.size()); }

MessageList RawPeer::read() {
    MessageList list;
    receiveMessages(*connection_, list);
    return list;
}

MessageList RawPeer::drain(int ms) {
    // The wait starts anew after each batch: ms bounds the silence between batches, not the whole
    // call.
    MessageList list;
    while (connection_->waitReadable(-1, ms)) receiveMessages(*connection_, list);
    return list;
}

MessageList RawPeer::enter(const std::string& name) {
    send({NMessage::makeEntry(name, 0, ulk::vector4(0, 0, 1, 1), 0)});
    MessageList replies = read();
    send({});
    const MessageList second = read();
    replies.insert(replies.end(), second.begin(), second.end());
    return replies;
}

MessageList RawPeer::roundsUntil(const std::function<bool(const NMessage&)>& done, const MessageList& first) {
    MessageList seen;
    Deadline deadline;
    MessageList batch = first;
    while (!deadline.passed()) {
        send(batch);
        batch.clear();
        for (const NMessage& m : read()) {
            seen.push_back(m);
            // Messages behind the match in the same batch are left out of the result.
            if (done(m)) return seen;
        }
    }
    throw Error("RawPeer::roundsUntil(): nothing came");
}

}  // namespace nettest
