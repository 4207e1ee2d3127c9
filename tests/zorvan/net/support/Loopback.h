#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zorvan/net/Connection.h"
#include "zorvan/net/Protocol.h"

namespace nettest {

using Clock = std::chrono::steady_clock;

// A deadline a few seconds ahead: every wait of these tests is bounded.
struct Deadline {
    explicit Deadline(int ms = 4000) : end(Clock::now() + std::chrono::milliseconds(ms)) {}
    bool passed() const { return Clock::now() > end; }
    Clock::time_point end;
};

// A peer that speaks the wire form by hand, to watch the server's side of
// each exchange or to send it what no real client would.
class RawPeer {
public:
    explicit RawPeer(uint16_t port);
    // From another loopback address (127.0.0.2 and so on) to 127.0.0.1.
    RawPeer(uint16_t port, const std::string& from);
    bool isOpen() const { return connection_ != nullptr; }
    void send(const zorvan::MessageList& messages);
    void sendBytes(const std::vector<uint8_t>& bytes);
    // One batch; NetworkError when the connection ends or stays silent.
    zorvan::MessageList read();
    // Every batch that comes until none has for ms milliseconds.
    zorvan::MessageList drain(int ms);
    // The client's handshake: ENTRY, read, empty batch, read; the replies.
    zorvan::MessageList enter(const std::string& name);
    // Rounds (empty batches unless `first` is given for the first) until a
    // message passes the test; every message seen, in order.
    zorvan::MessageList roundsUntil(const std::function<bool(const zorvan::NMessage&)>& done,
                                    const zorvan::MessageList& first = zorvan::MessageList());
    void close() { connection_.reset(); }
    zorvan::Connection& connection() { return *connection_; }

private:
    std::shared_ptr<zorvan::Connection> connection_;
};

// A connection to 127.0.0.1 from the loopback address `from`; null when it
// cannot be opened.
std::shared_ptr<zorvan::Connection> openFrom(const std::string& from, uint16_t port);
// The same as a bare descriptor (no buffers), for holding many; -1 when it
// cannot be opened. The caller closes it.
int socketFrom(const std::string& from, uint16_t port);

}  // namespace nettest
