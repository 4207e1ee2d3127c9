#include "ulk/HTTPRequest.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/thread/thread.hpp>

#include "platform/Cpu.h"
#include "ulk/IOService.h"

namespace ulk {

namespace {

using boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Threads inherit their creator's CPU pinning; every thread started here
// first puts the process's original CPU set back on itself.
void beginThread() { platform::restoreThreadAffinity(); }

// Waits are cut into slices of this, so that a cancelled request ends soon.
constexpr int kSliceMs = 20;

// The end of one exchange: its time limit, or the owner's cancel.
class Deadline {
public:
    Deadline(int32_t ms, const std::atomic<bool>& cancelled)
        : end_(Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0)), cancelled_(cancelled) {}
    int remainingMs() const {
        if (cancelled_.load(std::memory_order_relaxed)) return 0;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        if (left <= 0) return 0;
        // Round up so that a poll never returns just before the deadline.
        return static_cast<int>(left) + 1;
    }
    // The next wait: the time left, at most one slice.
    int sliceMs() const {
        const int left = remainingMs();
        return left < kSliceMs ? left : kSliceMs;
    }

private:
    Clock::time_point end_;
    const std::atomic<bool>& cancelled_;
};

// Waits until the descriptor is ready for the events; false at the deadline.
bool waitReady(int fd, short events, const Deadline& deadline) {
    for (;;) {
        int ms = deadline.sliceMs();
        if (ms <= 0) return false;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, ms);
        if (r > 0) return true;  // errors and hang-ups show in the next call
        if (r == 0) continue;    // the loop rechecks the clock
        if (errno != EINTR) return false;
    }
}

// A byte below 0x21 or DEL would end or split a request line or header.
bool isPlainToken(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Field and file names sit inside a quoted header value.
bool isQuotable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f || c == '"') return false;
    return true;
}

// Splits "name" or "name:port"; the port is decimal, 1 to 65535.
bool splitHost(const std::string& host, std::string& name, uint16_t& port) {
    if (host.empty() || !isPlainToken(host)) return false;
    std::string::size_type colon = host.rfind(':');
    if (colon == std::string::npos) {
        name = host;
        port = 80;
        return true;
    }
    name = host.substr(0, colon);
    std::string digits = host.substr(colon + 1);
    if (name.empty() || digits.empty() || digits.size() > 5) return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// Name resolution has no timeout of its own: it runs on a helper thread that
// owns its state, and is abandoned when the deadline passes first.
struct Resolution {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::vector<tcp::endpoint> endpoints;
};

std::vector<tcp::endpoint> resolve(const std::string& name, uint16_t port, const Deadline& deadline) {
    boost::system::error_code ec;
    boost::asio::ip::address address = boost::asio::ip::make_address(name, ec);
    if (!ec) return {tcp::endpoint(address, port)};

    auto state = std::make_shared<Resolution>();
    boost::thread helper([state, name, port] {
        beginThread();
        std::vector<tcp::endpoint> found;
        try {
            boost::asio::io_context local;
            tcp::resolver resolver(local);
            boost::system::error_code rec;
            auto results = resolver.resolve(name, std::to_string(port), tcp::resolver::numeric_service, rec);
            if (!rec)
                for (const auto& entry : results) found.push_back(entry.endpoint());
        } catch (...) {
            found.clear();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->endpoints = std::move(found);
        state->done = true;
        state->ready.notify_all();
    });
    helper.detach();

    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->done) {
        const int ms = deadline.sliceMs();
        if (ms <= 0) return {};
        state->ready.wait_for(lock, std::chrono::milliseconds(ms));
    }
    return state->endpoints;
}

bool connectTo(tcp::socket& socket, const tcp::endpoint& endpoint, const Deadline& deadline) {
    boost::system::error_code ec;
    socket.open(endpoint.protocol(), ec);
    if (ec) return false;
    socket.non_blocking(true, ec);
    if (ec) return false;
    int fd = socket.native_handle();
    if (::connect(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return false;
    if (!waitReady(fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

bool isRetry(const boost::system::error_code& ec) {
    return ec == boost::asio::error::would_block || ec == boost::asio::error::try_again ||
           ec == boost::asio::error::interrupted;
}

bool writeAll(tcp::socket& socket, const std::string& data, const Deadline& deadline) {
    std::size_t offset = 0;
    while (offset < data.size()) {
        boost::system::error_code ec;
        std::size_t n = socket.write_some(boost::asio::buffer(data.data() + offset, data.size() - offset), ec);
        if (isRetry(ec)) {
            if (!waitReady(socket.native_handle(), POLLOUT, deadline)) return false;
            continue;
        }
        if (ec) return false;
        offset += n;
    }
    return true;
}

enum class ReadResult { Data, End, Fail };

// Appends at most `room` bytes (room > 0) of what the server sent next.
ReadResult readSome(tcp::socket& socket, std::string& into, std::size_t room, const Deadline& deadline) {
    char block[16384];
    if (room > sizeof block) room = sizeof block;
    for (;;) {
        boost::system::error_code ec;
        std::size_t n = socket.read_some(boost::asio::buffer(block, room), ec);
        if (!ec) {
            into.append(block, n);
            return ReadResult::Data;
        }
        if (ec == boost::asio::error::eof) return ReadResult::End;
        if (!isRetry(ec)) return ReadResult::Fail;
        if (!waitReady(socket.native_handle(), POLLIN, deadline)) return ReadResult::Fail;
    }
}

// Reads until `reply` holds the delimiter, within kMaxHeaderSize bytes.
bool readUntil(tcp::socket& socket, std::string& reply, const char* delimiter, const Deadline& deadline) {
    const std::size_t limit = HTTPRequest::kMaxHeaderSize;
    while (reply.find(delimiter) == std::string::npos) {
        if (reply.size() >= limit) return false;
        if (readSome(socket, reply, limit - reply.size(), deadline) != ReadResult::Data) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "HTTP/1.1 200 OK": a version token beginning with "HTTP/", a status code.
bool parseStatusLine(const std::string& line, int32_t& status) {
    std::string::size_type i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string::size_type versionStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i - versionStart < 5 || line.compare(versionStart, 5, "HTTP/") != 0) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string::size_type digits = 0;
    int32_t value = 0;
    while (i < line.size() && isDigit(line[i])) {
        if (++digits > 9) return false;
        value = value * 10 + (line[i] - '0');
        ++i;
    }
    if (digits == 0) return false;
    status = value;
    return true;
}

// A "content-length:" line (already lower case) with a number after it.
bool isContentLength(const std::string& line) {
    static const char prefix[] = "content-length:";
    const std::string::size_type n = sizeof prefix - 1;
    if (line.compare(0, n, prefix) != 0) return false;
    std::string::size_type i = n;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    return i < line.size() && isDigit(line[i]);
}

// Chunk size line: hexadecimal digits, unsigned, anything after them (an
// extension, the CR) ignored. Sizes beyond the cap are refused as they
// are read, so the value cannot overflow.
bool parseChunkSize(const std::string& data, std::size_t& pos, uint64_t& size) {
    std::string::size_type end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::size_t i = pos;
    while (i < end && (data[i] == ' ' || data[i] == '\t')) ++i;
    uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < end && hexValue(data[i]) >= 0; ++i, ++digits) {
        value = value * 16 + static_cast<uint64_t>(hexValue(data[i]));
        if (value > HTTPRequest::kMaxBodySize) return false;
    }
    if (digits == 0) return false;
    size = value;
    pos = end < data.size() ? end + 1 : end;
    return true;
}

std::string toLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

HTTPRequest::HTTPRequest(boost::asio::io_context& service)
    : service_(service), status_(0), timeoutMs_(kDefaultTimeoutMs), cancelled_(false) {}

bool HTTPRequest::get(const std::string& host, const std::string& path) {
    if (!isPlainToken(path)) return false;
    std::string request;
    request += "GET " + path + " HTTP/1.1\r\n";
    request += "Host: " + host + "\r\n";
    request += "Accept: */*\r\n";
    request += "Connection: Close\r\n\r\n";
    return send(host, request);
}

bool HTTPRequest::post(const std::string& host, const std::string& path, const std::string& body) {
    if (!isPlainToken(path)) return false;
    std::string request;
    request += "POST " + path + " HTTP/1.1\r\n";
    request += "Host: " + host + "\r\n";
    request += "Accept: */*\r\n";
    request += "Connection: Close\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    return send(host, request);
}

bool HTTPRequest::postFile(const std::string& host, const std::string& path, const std::string& fieldName,
                           const std::string& fileName, const std::string& localPath) {
    if (!isPlainToken(path) || !isQuotable(fieldName) || !isQuotable(fileName)) return false;
    std::string body;
    body += "--aabbcc\r\n";
    body += "Content-Disposition: form-data; name=\"" + fieldName + "\"; filename=\"" + fileName + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    if (FILE* file = std::fopen(localPath.c_str(), "rb")) {
        char block[512];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0) body.append(block, n);
        std::fclose(file);
    }
    body += "--aabbcc--";

    std::string request;
    request += "POST " + path + " HTTP/1.1\r\n";
    request += "Host: " + host + "\r\n";
    request += "Accept: */*\r\n";
    request += "Connection: Close\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Content-Type: multipart/form-data, boundary=aabbcc\r\n";
    request += "\r\n";
    request += body;
    return send(host, request);
}

bool HTTPRequest::send(const std::string& host, const std::string& request) {
    try {
        return exchange(host, request);
    } catch (...) {
        return false;
    }
}

void HTTPRequest::appendBody(const char* data, std::size_t n) {
    // A reader that ran to the end left eofbit set, which would swallow
    // the write.
    body_.clear();
    body_.write(data, static_cast<std::streamsize>(n));
}

bool HTTPRequest::exchange(const std::string& host, const std::string& request) {
    std::string name;
    uint16_t port = 0;
    if (!splitHost(host, name, port)) return false;
    const Deadline deadline(timeoutMs_, cancelled_);

    // 1. Connect to the first resolved endpoint that takes the connection.
    tcp::socket socket(service_);
    bool connected = false;
    for (const tcp::endpoint& endpoint : resolve(name, port, deadline)) {
        if (connectTo(socket, endpoint, deadline)) {
            connected = true;
            break;
        }
        boost::system::error_code ignored;
        socket.close(ignored);
    }
    if (!connected) return false;

    // 2. The request.
    if (!writeAll(socket, request, deadline)) return false;

    // 3. Status line.
    std::string reply;
    if (!readUntil(socket, reply, "\r\n", deadline)) return false;
    const std::string::size_type statusEnd = reply.find("\r\n");
    int32_t status = 0;
    if (!parseStatusLine(reply.substr(0, statusEnd), status)) return false;
    status_ = status;
    if (status_ != 200) return false;

    // 4. Headers; only the content length matters.
    if (!readUntil(socket, reply, "\r\n\r\n", deadline)) return false;
    const std::string::size_type headerEnd = reply.find("\r\n\r\n");
    bool hasLength = false;
    for (std::string::size_type pos = statusEnd + 2; pos < headerEnd + 2 && !hasLength;) {
        std::string::size_type lineEnd = reply.find("\r\n", pos);
        hasLength = isContentLength(toLower(reply.substr(pos, lineEnd - pos)));
        pos = lineEnd + 2;
    }
    std::string data = reply.substr(headerEnd + 4);
    reply.clear();

    // 5./6. The rest of the reply until the server closes the connection.
    // A given length does not limit the read.
    ReadResult last = ReadResult::Data;
    while (data.size() <= kMaxBodySize) {
        last = readSome(socket, data, kMaxBodySize + 1 - data.size(), deadline);
        if (last != ReadResult::Data) break;
    }
    const bool complete = last == ReadResult::End && data.size() <= kMaxBodySize;

    if (hasLength) {
        appendBody(data.data(), data.size() < kMaxBodySize ? data.size() : kMaxBodySize);
        return complete;
    }
    if (!complete) return false;

    // Chunked: size line, that many bytes, the rest of their line, next
    // size; a size of 0 ends it, and so does the end of the data.
    std::size_t pos = 0;
    uint64_t size = 0;
    if (pos == data.size()) return true;
    if (!parseChunkSize(data, pos, size)) return false;
    while (size != 0) {
        if (size > data.size() - pos) return false;  // announced more than arrived
        appendBody(data.data() + pos, static_cast<std::size_t>(size));
        pos += static_cast<std::size_t>(size);
        std::string::size_type lineEnd = data.find('\n', pos);
        if (lineEnd == std::string::npos) break;
        pos = lineEnd + 1;
        if (pos == data.size()) break;
        if (!parseChunkSize(data, pos, size)) return false;
    }
    return true;
}

HTTPRequestAsync::HTTPRequestAsync() : request_(getIOService()), done_(false), ok_(false) {}

HTTPRequestAsync::~HTTPRequestAsync() {
    // The request gives up at once, so the join is short.
    request_.cancel();
    if (thread_ && thread_->joinable()) thread_->join();
}

void HTTPRequestAsync::start() {
    if (thread_) return;
    thread_ = std::make_shared<boost::thread>([this] {
        beginThread();
        run();
    });
}

void HTTPRequestAsync::run() {
    bool ok = false;
    if (method == "get")
        ok = request_.get(host, path);
    else if (method == "post")
        ok = request_.post(host, path, body);
    else if (method == "postFile")
        ok = request_.postFile(host, path, fieldName, fileName, localPath);
    ok_.store(ok, std::memory_order_release);
    done_.store(true, std::memory_order_release);
}

}  // namespace ulk
