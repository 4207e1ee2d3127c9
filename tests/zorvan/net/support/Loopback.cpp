#include "Loopback.h"

#include "zorvan/core/Error.h"

namespace nettest {

using namespace zorvan;

RawPeer::RawPeer(uint16_t port) : connection_(Connection::open("127.0.0.1", std::to_string(port))) {
    if (connection_) connection_->setReadTimeout(3000);
}

void RawPeer::send(const MessageList& messages) { sendMessages(messages, *connection_); }

void RawPeer::sendBytes(const std::vector<uint8_t>& bytes) { connection_->writeAll(bytes.data(), bytes.size()); }

MessageList RawPeer::read() {
    MessageList list;
    receiveMessages(*connection_, list);
    return list;
}

MessageList RawPeer::drain(int ms) {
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
            if (done(m)) return seen;
        }
    }
    throw Error("RawPeer::roundsUntil(): nothing came");
}

}  // namespace nettest
