#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "ulk/bstream.h"

namespace zorvan {

// One TCP connection as a byte stream: buffered reads that give up after an
// optional timeout, whole-buffer writes. Reads belong to one thread at a
// time and writes to one thread at a time (the two may differ); shutdown()
// may come from any thread and makes a blocked read or write fail at once.
class Connection : public ulk::bistream {
public:
    // Takes the socket over; TCP no-delay is switched on.
    explicit Connection(boost::asio::ip::tcp::socket&& socket);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Longest wait for a host to take a connection.
    static constexpr int32_t kConnectTimeoutMs = 5000;

    // A connection to address:port (the port as decimal text); null when it
    // cannot be opened within timeoutMs, or once *cancel is set, with the
    // reason in *why.
    static std::shared_ptr<Connection> open(const std::string& address, const std::string& port,
                                            int32_t timeoutMs = kConnectTimeoutMs,
                                            const std::atomic<bool>* cancel = nullptr, std::string* why = nullptr);

    // Milliseconds a read waits for data before it fails; negative waits
    // for ever.
    void setReadTimeout(int32_t milliseconds) { timeoutMs_ = milliseconds; }
    // Milliseconds a write may wait for room in a peer that does not read;
    // negative waits for ever.
    void setWriteTimeout(int32_t milliseconds) { writeTimeoutMs_ = milliseconds; }

    // Waits until a read would find data (buffered or on the socket) or the
    // wake descriptor (when not negative) becomes readable, at most
    // timeoutMs. True when data waits to be read.
    bool waitReadable(int wakeFd, int32_t timeoutMs);
    // Bytes already read from the socket and not yet taken.
    bool hasBufferedData() const { return begin_ < end_; }
    // The kernel's smoothed round time of the connection, in milliseconds
    // rounded up; -1 when unknown.
    int32_t getRoundTimeMs() const;
    // True when the other end is a connection this process opened (open()),
    // still alive: the host's own client, seen from its server.
    bool isFromThisProcess() const;

    // Every byte, or NetworkError with the connection's error.
    void writeAll(const void* data, std::size_t n);
    // Bytes up to a line feed (not kept). False when the line is longer
    // than maxBytes or the connection fails first.
    bool readLine(std::string& line, std::size_t maxBytes);

    // Ends both directions; safe from another thread. The descriptor itself
    // is closed by the destructor, when nobody can use it any more.
    void shutdown();
    void close();
    bool isOpen() const { return fd_ >= 0 && !shut_.load(); }
    // Bytes written and read so far (any thread may ask).
    uint64_t getBytesSent() const { return sent_.load(); }
    uint64_t getBytesReceived() const { return received_.load(); }
    // Why the last read failed.
    const std::string& getErrorText() const { return error_; }
    // The other end's address ("127.0.0.1"), without the port; empty when
    // unknown.
    const std::string& getPeerAddress() const { return peerAddress_; }

    bool read(void* buffer, int32_t n) override;
    int32_t tell() override { return static_cast<int32_t>(consumed_); }
    void seek(int32_t) override {}
    void seekRelative(int32_t) override {}
    int32_t size() override { return -1; }
    bool eof() override { return failed_; }
    bool fail() override { return failed_; }
    int64_t remaining() override { return -1; }
    void markFailed() override { failed_ = true; }
    bool readFailed() override { return failed_; }

private:
    bool fill();

    int fd_;
    // Its endpoints when open() made it: listed as this process's own.
    std::string ownKey_;
    std::atomic<bool> shut_;
    int32_t timeoutMs_;
    int32_t writeTimeoutMs_;
    std::vector<char> buffer_;
    std::size_t begin_;
    std::size_t end_;
    int64_t consumed_;
    bool failed_;
    std::string error_;
    std::string peerAddress_;
    std::atomic<uint64_t> sent_{0};
    std::atomic<uint64_t> received_{0};
};

}  // namespace zorvan
