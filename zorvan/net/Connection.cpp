#include "zorvan/net/Connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>

#include <boost/asio/connect.hpp>

#include "ulk/IOService.h"
#include "zorvan/core/Error.h"

namespace zorvan {

namespace {
constexpr std::size_t kBufferBytes = 64 * 1024;

// An endpoint as bytes: family, address and port.
std::string endpointKey(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        return std::string("4") + std::string(reinterpret_cast<const char*>(&v4.sin_addr), sizeof(v4.sin_addr)) +
               std::string(reinterpret_cast<const char*>(&v4.sin_port), sizeof(v4.sin_port));
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        return std::string("6") + std::string(reinterpret_cast<const char*>(&v6.sin6_addr), sizeof(v6.sin6_addr)) +
               std::string(reinterpret_cast<const char*>(&v6.sin6_port), sizeof(v6.sin6_port));
    }
    return std::string();
}

// "local endpoint, remote endpoint" of a socket; empty when either is unknown.
std::string socketKey(int fd, bool fromPeer) {
    sockaddr_storage local{}, remote{};
    socklen_t n = sizeof(local), m = sizeof(remote);
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &m) != 0)
        return std::string();
    const std::string l = endpointKey(local), r = endpointKey(remote);
    if (l.empty() || r.empty()) return std::string();
    // Seen from the other end, the two swap places.
    return fromPeer ? r + "|" + l : l + "|" + r;
}

// The connections this process opened, by their endpoints.
std::mutex& ownLock() {
    static std::mutex lock;
    return lock;
}
std::multiset<std::string>& ownConnections() {
    static std::multiset<std::string> keys;
    return keys;
}

}  // namespace

Connection::Connection(boost::asio::ip::tcp::socket&& socket)
    : fd_(-1), shut_(false), timeoutMs_(-1), writeTimeoutMs_(-1), buffer_(kBufferBytes), begin_(0), end_(0), consumed_(0),
      failed_(false) {
    boost::system::error_code ec;
    socket.non_blocking(false, ec);
    fd_ = socket.release(ec);
    if (ec) fd_ = -1;
    if (fd_ >= 0) {
        int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        sockaddr_storage peer{};
        socklen_t size = sizeof(peer);
        char text[INET6_ADDRSTRLEN] = {};
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
            if (peer.ss_family == AF_INET)
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof(text));
            else if (peer.ss_family == AF_INET6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof(text));
        }
        peerAddress_ = text;
    }
}

Connection::~Connection() {
    if (!ownKey_.empty()) {
        std::lock_guard<std::mutex> guard(ownLock());
        auto it = ownConnections().find(ownKey_);
        if (it != ownConnections().end()) ownConnections().erase(it);
    }
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<Connection> Connection::open(const std::string& address, const std::string& port, int32_t timeoutMs,
                                             const std::atomic<bool>* cancel, std::string* why) {
    using boost::asio::ip::tcp;
    using Clock = std::chrono::steady_clock;
    std::string reason;
    auto fail = [&](const std::string& text) -> std::shared_ptr<Connection> {
        if (why) *why = text;
        return nullptr;
    };
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max<int32_t>(timeoutMs, 0));
    boost::system::error_code ec;
    tcp::resolver resolver(ulk::getIOService());
    auto endpoints = resolver.resolve(address, port, ec);
    if (ec) return fail("cannot find " + address + ":" + port + " (" + ec.message() + ")");
    for (const auto& entry : endpoints) {
        if (cancelled()) return fail("abandoned");
        tcp::socket socket(ulk::getIOService());
        socket.open(entry.endpoint().protocol(), ec);
        if (!ec) socket.non_blocking(true, ec);
        if (ec) {
            reason = ec.message();
            continue;
        }
        const int fd = socket.native_handle();
        int error = 0;
        if (::connect(fd, entry.endpoint().data(), static_cast<socklen_t>(entry.endpoint().size())) != 0) {
            error = errno;
            if (error == EINPROGRESS || error == EINTR) {
                // Waited for in short slices, so that an abandoned attempt
                // ends at once.
                error = ETIMEDOUT;
                for (;;) {
                    if (cancelled()) return fail("abandoned");
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
                    if (left <= 0) break;
                    pollfd pfd{fd, POLLOUT, 0};
                    const int ready = ::poll(&pfd, 1, static_cast<int>(std::min<int64_t>(left, 20)));
                    if (ready < 0 && errno != EINTR) {
                        error = errno;
                        break;
                    }
                    if (ready > 0) {
                        socklen_t length = sizeof error;
                        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
                        break;
                    }
                }
            }
        }
        if (error != 0) {
            reason = error == ETIMEDOUT ? "no answer within " + std::to_string(timeoutMs / 1000) + " s"
                                        : std::string(std::strerror(error));
            continue;
        }
        auto connection = std::make_shared<Connection>(std::move(socket));
        if (connection->fd_ < 0) return fail("cannot take the socket over");
        const std::string key = socketKey(connection->fd_, false);
        if (!key.empty()) {
            std::lock_guard<std::mutex> guard(ownLock());
            ownConnections().insert(key);
            connection->ownKey_ = key;
        }
        return connection;
    }
    return fail(reason.empty() ? "no address for " + address : reason);
}

bool Connection::isFromThisProcess() const {
    const std::string key = socketKey(fd_, true);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(ownLock());
    return ownConnections().count(key) != 0;
}

void Connection::writeAll(const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        if (fd_ < 0 || shut_.load()) throw NetworkError("connection closed");
        if (writeTimeoutMs_ >= 0) {
            pollfd pfd{fd_, POLLOUT, 0};
            const int ready = ::poll(&pfd, 1, writeTimeoutMs_);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                throw NetworkError("connection timed out");
            }
        }
        const ssize_t sent = ::send(fd_, p, n, MSG_NOSIGNAL | (writeTimeoutMs_ >= 0 ? MSG_DONTWAIT : 0));
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            // Reads keep their own error text: a write may run on another
            // thread than the reads.
            throw NetworkError(std::strerror(errno));
        }
        p += sent;
        n -= static_cast<std::size_t>(sent);
        sent_ += static_cast<uint64_t>(sent);
    }
}

bool Connection::fill() {
    if (failed_) return false;
    if (fd_ < 0 || shut_.load()) {
        error_ = "connection closed";
        failed_ = true;
        return false;
    }
    pollfd pfd{fd_, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&pfd, 1, timeoutMs_ < 0 ? -1 : timeoutMs_);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            error_ = "connection timed out";
            failed_ = true;
            return false;
        }
        if (ready < 0) {
            error_ = std::strerror(errno);
            failed_ = true;
            return false;
        }
        break;
    }
    ssize_t got;
    do {
        got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        error_ = got == 0 ? "connection closed" : std::strerror(errno);
        failed_ = true;
        return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    received_ += static_cast<uint64_t>(got);
    return true;
}

bool Connection::read(void* out, int32_t n) {
    if (n < 0) {
        failed_ = true;
        return false;
    }
    char* p = static_cast<char*>(out);
    std::size_t left = static_cast<std::size_t>(n);
    while (left > 0) {
        if (begin_ == end_ && !fill()) return false;
        const std::size_t take = std::min(left, end_ - begin_);
        std::memcpy(p, buffer_.data() + begin_, take);
        begin_ += take;
        p += take;
        left -= take;
        consumed_ += static_cast<int64_t>(take);
    }
    return true;
}

bool Connection::readLine(std::string& line, std::size_t maxBytes) {
    line.clear();
    for (;;) {
        if (begin_ == end_ && !fill()) return false;
        const char c = buffer_[begin_++];
        ++consumed_;
        if (c == '\n') return true;
        if (line.size() >= maxBytes) return false;
        line.push_back(c);
    }
}

bool Connection::waitReadable(int wakeFd, int32_t timeoutMs) {
    if (begin_ < end_) return true;
    if (fd_ < 0 || shut_.load() || failed_) return true;  // the read reports it
    pollfd pfd[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = ::poll(pfd, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (ready <= 0) return false;
    return (pfd[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int32_t Connection::getRoundTimeMs() const {
    if (fd_ < 0) return -1;
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return -1;
    return static_cast<int32_t>((info.tcpi_rtt + 999) / 1000);
}

void Connection::shutdown() {
    if (shut_.exchange(true)) return;
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Connection::close() { shutdown(); }

}  // namespace zorvan
