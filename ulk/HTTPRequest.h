#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <boost/asio/io_context.hpp>

#include "ulk/Object.h"

namespace boost {
class thread;
}

namespace ulk {

// One blocking HTTP/1.1 request: the connection is closed by the server and
// the reply read until then. Every failure comes back as false; nothing is
// thrown and nothing is printed.
//
// The host may carry a port ("name:port", default 80). Host and path are
// put into the request as they are, so callers percent-encode: a control
// byte or a space in either refuses the request before anything is sent.
// The whole exchange (resolution, connection, request, reply) ends at a
// deadline, and a reply body larger than kMaxBodySize is a failure.
class HTTPRequest : public Object {
public:
    static constexpr int32_t kDefaultTimeoutMs = 10000;
    // Cap on the reply body as received (chunk framing included).
    static constexpr std::size_t kMaxBodySize = 1 << 20;
    // Cap on the status line and headers together.
    static constexpr std::size_t kMaxHeaderSize = 64 * 1024;

    // The I/O service is not owned; it must outlive the request.
    explicit HTTPRequest(boost::asio::io_context& service);

    bool get(const std::string& host, const std::string& path);
    bool post(const std::string& host, const std::string& path, const std::string& body);
    // Multipart upload of one local file (a file that cannot be opened
    // sends an empty part).
    bool postFile(const std::string& host, const std::string& path, const std::string& fieldName,
                  const std::string& fileName, const std::string& localPath);

    // Sends a complete request text; true only for status 200 and a reply
    // read to its end.
    bool send(const std::string& host, const std::string& request);

    // Status of the last reply that had a status line (0 before any).
    int32_t getStatus() const { return status_; }
    // Bodies of the replies, each appended to the ones before.
    std::stringstream& getBody() { return body_; }

    // Deadline of one whole exchange, in milliseconds.
    void setTimeout(int32_t milliseconds) { timeoutMs_ = milliseconds; }
    int32_t getTimeout() const { return timeoutMs_; }
    // From any thread: the exchange under way (and any later one) fails
    // within a few milliseconds.
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    bool exchange(const std::string& host, const std::string& request);
    void appendBody(const char* data, std::size_t n);

    boost::asio::io_context& service_;
    int32_t status_;
    std::stringstream body_;
    int32_t timeoutMs_;
    std::atomic<bool> cancelled_;
};

// One HTTPRequest on a thread of its own. The owner fills the strings (and
// may set the inner request's timeout) before start(), polls isDone(), and
// reads the inner request's status and body only once it is done.
class HTTPRequestAsync : public Object {
public:
    HTTPRequestAsync();
    // Cancels the request and waits for its thread, which then ends within
    // a few milliseconds.
    ~HTTPRequestAsync() override;

    HTTPRequestAsync(const HTTPRequestAsync&) = delete;
    HTTPRequestAsync& operator=(const HTTPRequestAsync&) = delete;

    // Starts the thread; later calls do nothing.
    void start();
    // From any thread: gives the request up; it ends soon, not done well.
    void cancel() { request_.cancel(); }
    // "get", "post" or "postFile"; any other method sends nothing.
    void run();
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Once done: the request's own answer (status 200 and a whole reply).
    bool succeeded() const { return isDone() && ok_.load(std::memory_order_acquire); }

    HTTPRequest& getRequest() { return request_; }
    int32_t getStatus() const { return request_.getStatus(); }
    std::stringstream& getBody() { return request_.getBody(); }

    std::string method;
    std::string host;
    std::string path;
    std::string body;       // "post"
    std::string fieldName;  // "postFile"
    std::string fileName;   // "postFile"
    std::string localPath;  // "postFile"

private:
    std::shared_ptr<boost::thread> thread_;
    HTTPRequest request_;
    std::atomic<bool> done_;
    std::atomic<bool> ok_;
};

}  // namespace ulk
