/*
 * Runs HTTPRequest and HTTPRequestAsync against a real socket server living in the same process. A
 * test gives the server its reply in pieces and a way to behave afterwards, sends a request to its
 * loopback port, and then checks the result, status, body and the request bytes the server kept.
 * The server thread stores a request before it answers, so a client that has received its reply
 * can rely on the request being listed. The list is shared under a mutex, and an atomic flag ends
 * the thread. The asynchronous tests also look at completion, destruction and CPU affinity.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Cpu.h"
#include "ulk/HTTPRequest.h"
#include "ulk/IOService.h"

namespace {

using Clock = std::chrono::steady_clock;

// A one-thread HTTP server on 127.0.0.1 with an ephemeral port. It serves
// connections one after another: reads a whole request (headers, then
// Content-Length bytes), keeps it, sends the reply pieces with a short gap
// between them, and then closes, stays silent, or sends without end.
class TestServer {
public:
    // What follows the last piece. Close lets the client see the end of the stream, Silent keeps
    // the connection open without data, and Endless keeps sending filler.
    enum class After { Close, Silent, Endless };

    // The socket is listening before the constructor returns, so a client may connect at once and
    // wait in the backlog until the thread accepts it.
    explicit TestServer(std::vector<std::string> pieces, After after = After::Close)
        : pieces_(std::move(pieces)), after_(after) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reports which one it was.
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
            ADD_FAILURE() << "test server cannot listen";
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because serve() uses listen_ and runs at once. The members declared after
        // thread_ are already built by the time the constructor body runs.
        thread_ = std::thread([this] { serve(); });
    }
    explicit TestServer(std::string reply) : TestServer(std::vector<std::string>{std::move(reply)}) {}

    // The thread must be joined before the listening socket is closed, as it still polls it. Its
    // waits last 20 ms by default, so it notices the flag soon.
    ~TestServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    // The requests read so far.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Waits for input on fd for a tick; false once the server is stopping.
    bool waitIn(int fd, int ms = 20) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, ms);
        // A hang-up or error also counts as input, so that the accept or recv that follows reports
        // it and the caller does not wait on. A timeout gives false; the callers test stop_
        // themselves.
        return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

    // One connection is finished before the next is accepted, so the order in requests_ is the
    // order of the connections.
    void serve() {
        while (!stop_) {
            if (!waitIn(listen_)) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            handle(fd);
            ::close(fd);
        }
    }

    // need starts at npos, so the loop reads until the blank line is found and the real length can
    // be set. With that line at offset 50 and Content-Length 7, need becomes 50 + 4 + 7 = 61.
    void handle(int fd) {
        std::string request;
        std::size_t need = std::string::npos;
        while (!stop_ && request.size() < need) {
            if (!waitIn(fd)) continue;
            char block[4096];
            ssize_t n = ::recv(fd, block, sizeof block, 0);
            if (n <= 0) break;
            request.append(block, static_cast<std::size_t>(n));
            std::string::size_type end = request.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                std::size_t length = 0;
                std::string::size_type at = request.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the CR. Testing at <
                // end keeps the same words inside a body from being taken for the header.
                if (at != std::string::npos && at < end) length = std::stoul(request.substr(at + 16));
                need = end + 4 + length;
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored even when the client closed early, in which case the text may be short or
            // empty.
            requests_.push_back(request);
        }
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            // The gap makes it likely that the client receives the pieces in separate reads;
            // without it they could arrive merged and the split cases would test little.
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sendAll(fd, pieces_[i]);
        }
        if (after_ == After::Silent) {
            // Until the client gives up.
            char block[256];
            // Discards what the client sends until recv reports that it closed the connection, or
            // the test ends the server.
            while (!stop_)
                if (waitIn(fd) && ::recv(fd, block, sizeof block, 0) <= 0) break;
        } else if (after_ == After::Endless) {
            // Bounded anyway, so that a broken client cannot keep it going.
            std::string block(65536, 'x');
            // 1024 blocks of 64 KiB, so 64 MiB at most; normally a send fails earlier because the
            // client has closed.
            for (int i = 0; i < 1024 && !stop_; ++i)
                if (!sendAll(fd, block)) break;
        }
    }

    bool sendAll(int fd, const std::string& data) {
        std::size_t off = 0;
        while (off < data.size()) {
            // send may take only a part, so off moves on by what was accepted. MSG_NOSIGNAL turns
            // a write to a closed connection into an error; otherwise SIGPIPE would end the whole
            // test program.
            ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::vector<std::string> pieces_;
    After after_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// str() returns the whole buffer, including what has already been read from the stream.
std::string bodyOf(ulk::HTTPRequest& r) { return r.getBody().str(); }

// The port is known only once a server runs, so the expected texts carry a placeholder that is
// filled in afterwards; 6 is its length. host must not contain the placeholder, or the loop would
// never end.
std::string replaceHost(std::string s, const std::string& host) {
    for (std::string::size_type at; (at = s.find("{host}")) != std::string::npos;) s.replace(at, 6, host);
    return s;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// --- the request texts --------------------------------------------------

std::string uploadPath() { return testing::TempDir() + "http_test_upload.bin"; }

// 600 bytes: more than one 512-byte read block, with a NUL and a CR LF.
std::string uploadBytes() {
    std::string bytes;
    // The pattern repeats every 251 bytes, which does not divide 512: the second block starts with
    // 512 % 251 = 10, not 0, so a repeated or swapped block changes the bytes.
    for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i % 251);
    bytes[10] = '\r';
    bytes[11] = '\n';
    return bytes;
}

// send is a plain function pointer, so the lambdas in the table cannot capture; they call
// uploadPath() again to get the file name.
struct RequestCase {
    const char* name;
    bool (*send)(ulk::HTTPRequest&, const std::string& host);
    std::string expected;  // {host} stands for "127.0.0.1:port"
};

TEST(HTTPRequestTest, SendsExactRequestBytes) {
    {
        // Written and closed in its own scope, so the data has left stdio's buffer before a
        // request reads the file.
        FILE* f = std::fopen(uploadPath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string bytes = uploadBytes();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const std::string part =
        "--aabbcc\r\n"
        "Content-Disposition: form-data; name=\"replay\"; filename=\"a.rep\"\r\n"
        "Content-Type: application/octet-stream\r\n"
        "\r\n";
    const std::string fullUpload = part + uploadBytes() + "--aabbcc--";  // no line end around the closing boundary
    // A local file that cannot be opened does not stop the upload: the part is sent empty and the
    // call still succeeds.
    const std::string emptyUpload = part + "--aabbcc--";

    const RequestCase cases[] = {
        {"get",
         [](ulk::HTTPRequest& r, const std::string& h) { return r.get(h, "/zorvan/server/"); },
         "GET /zorvan/server/ HTTP/1.1\r\n"
         "Host: {host}\r\n"  // the port stays in the Host header
         "Accept: */*\r\n"
         "Connection: Close\r\n"
         "\r\n"},
        {"post",
         [](ulk::HTTPRequest& r, const std::string& h) { return r.post(h, "/p", "a=1&b=2"); },
         "POST /p HTTP/1.1\r\n"
         "Host: {host}\r\n"
         "Accept: */*\r\n"
         "Connection: Close\r\n"
         "Content-Length: 7\r\n"  // no Content-Type
         "\r\n"
         "a=1&b=2"},
        {"postFile",
         [](ulk::HTTPRequest& r, const std::string& h) {
             return r.postFile(h, "/up", "replay", "a.rep", uploadPath());
         },
         "POST /up HTTP/1.1\r\n"
         "Host: {host}\r\n"
         "Accept: */*\r\n"
         "Connection: Close\r\n"
         "Content-Length: " +
             std::to_string(fullUpload.size()) +
             "\r\n"
             "Content-Type: multipart/form-data, boundary=aabbcc\r\n"
             "\r\n" +
             fullUpload},
        {"postFile of a missing file",
         [](ulk::HTTPRequest& r, const std::string& h) {
             return r.postFile(h, "/up", "replay", "a.rep", uploadPath() + ".missing");
         },
         "POST /up HTTP/1.1\r\n"
         "Host: {host}\r\n"
         "Accept: */*\r\n"
         "Connection: Close\r\n"
         "Content-Length: " +
             std::to_string(emptyUpload.size()) +
             "\r\n"
             "Content-Type: multipart/form-data, boundary=aabbcc\r\n"
             "\r\n" +
             emptyUpload},
    };
    // A new server for each row, so that its list holds just that row's request.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(kOk);
        ulk::HTTPRequest request(ulk::getIOService());
        EXPECT_TRUE(c.send(request, server.host()));
        EXPECT_EQ(request.getStatus(), 200);
        EXPECT_EQ(bodyOf(request), "ok");
        auto got = server.requests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], replaceHost(c.expected, server.host()));
    }
    std::remove(uploadPath().c_str());
}

// --- replies ---------------------------------------------------------------

struct ReplyCase {
    const char* name;
    std::vector<std::string> pieces;  // sent with a short pause between them
    bool ok;
    int32_t status;
    std::string body;
};

TEST(HTTPRequestTest, ReadsReplies) {
    // Without a Content-Length the body is decoded as chunks, whether or not Transfer-Encoding is
    // given. Sizes are hexadecimal: "A;x=1" means 10 bytes, with the extension ignored. In the row
    // with "10" the chunk should have 16 bytes but only "efg" came, so the call fails, while the
    // complete chunk "abcd" stays in the body.
    const ReplyCase cases[] = {
        {"length, body in the header packet", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, true, 200, "hello"},
        {"upper-case header name", {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 5\r\n\r\nhello"}, true, 200, "hello"},
        {"split across packets",
         {"HTTP/1.1 20", "0 OK\r\nServer: t\r\nContent-Le", "ngth: 5\r\n\r\nhel", "lo"}, true, 200, "hello"},
        {"length does not limit the read", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello"}, true, 200, "hello"},
        {"length 0, empty body", {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, true, 200, ""},
        {"chunked",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n"}, true, 200,
         "abcdefghi"},
        {"chunked, chunks split and with an extension",
         {"HTTP/1.1 200 OK\r\n\r\n4\r\nab", "cd\r\nA;x=1\r\n0123456789\r\n0\r\n\r\n"}, true, 200, "abcd0123456789"},
        {"chunked, no final chunk", {"HTTP/1.1 200 OK\r\n\r\n3\r\nabc\r\n"}, true, 200, "abc"},
        {"chunked, nothing after the headers", {"HTTP/1.1 200 OK\r\n\r\n"}, true, 200, ""},
        {"chunk larger than what arrived", {"HTTP/1.1 200 OK\r\n\r\n4\r\nabcd\r\n10\r\nefg"}, false, 200, "abcd"},
        {"chunk size beyond any body", {"HTTP/1.1 200 OK\r\n\r\nffffffffffffffffffff\r\nabc\r\n0\r\n\r\n"}, false, 200,
         ""},
        {"negative chunk size", {"HTTP/1.1 200 OK\r\n\r\n-5\r\nabc\r\n0\r\n\r\n"}, false, 200, ""},
        {"chunk size not a number", {"HTTP/1.1 200 OK\r\n\r\nhello\r\n"}, false, 200, ""},
        {"404 fails, status readable", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnope"}, false, 404, ""},
        {"status 500", {"HTTP/1.0 500 Oops\r\n\r\n"}, false, 500, ""},
        {"not HTTP", {"HTTX/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, false, 0, ""},
        {"no status code", {"HTTP/1.1 OK\r\n\r\n"}, false, 0, ""},
        {"closed before the status line ends", {"HTTP/1.1 200"}, false, 0, ""},
        {"closed inside the headers", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"}, false, 200, ""},
        {"closed without a reply", {}, false, 0, ""},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(c.pieces);
        ulk::HTTPRequest request(ulk::getIOService());
        EXPECT_EQ(request.get(server.host(), "/"), c.ok);
        // The status is kept once its line has been read, even if the call fails later: 200 for a
        // reply cut off inside the headers, 0 when no valid status line was completed.
        EXPECT_EQ(request.getStatus(), c.status);
        EXPECT_EQ(bodyOf(request), c.body);
    }
}

TEST(HTTPRequestTest, BodiesOfLaterRepliesAreAppended) {
    TestServer server(kOk);
    ulk::HTTPRequest request(ulk::getIOService());
    ASSERT_TRUE(request.get(server.host(), "/"));
    std::string line;
    std::getline(request.getBody(), line);  // reading to the end leaves eofbit set
    EXPECT_EQ(line, "ok");
    ASSERT_TRUE(request.get(server.host(), "/"));
    // An insert into a stream with eofbit set writes nothing, so the second "ok" shows that the
    // request copes with a body that was read to its end between two calls.
    EXPECT_EQ(bodyOf(request), "okok");
}

// --- hostile or broken peers -----------------------------------------------

TEST(HTTPRequestTest, SilentServerEndsAtTheDeadline) {
    const std::vector<std::string> stalls[] = {
        {},                                                // nothing at all
        {"HTTP/1.1 200 OK\r\n"},                           // stops inside the headers
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nab"},  // stops inside the body
    };
    for (const auto& pieces : stalls) {
        SCOPED_TRACE(pieces.empty() ? std::string("silent") : pieces[0]);
        // The connection stays open, so the client sees no end of stream and only its own deadline
        // can end the call.
        TestServer server(pieces, TestServer::After::Silent);
        ulk::HTTPRequest request(ulk::getIOService());
        EXPECT_EQ(request.getTimeout(), ulk::HTTPRequest::kDefaultTimeoutMs);
        request.setTimeout(300);
        auto t0 = Clock::now();
        EXPECT_FALSE(request.get(server.host(), "/"));
        double took = secondsSince(t0);
        // The lower bound, a little under the 300 ms set above, shows that the call really waited;
        // the upper one leaves room for a busy machine.
        EXPECT_GE(took, 0.25);
        EXPECT_LT(took, 2.0);
    }
}

TEST(HTTPRequestTest, EndlessReplyStopsAtTheCap) {
    struct Case {
        const char* name;
        std::string head;
        // Expected body size after the failure. With a Content-Length the body is kept up to the
        // cap; in the other rows nothing gets that far.
        std::size_t body;
    } cases[] = {
        {"endless body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", ulk::HTTPRequest::kMaxBodySize},
        {"endless chunked body", "HTTP/1.1 200 OK\r\n\r\n", 0},
        {"endless headers", "HTTP/1.1 200 OK\r\nX-Fill: ", 0},
        {"endless status line", "HTTP/1.1 200 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is all 'x' with no line end, so the chunk size line, the header line and the
        // status line in the last three rows never finish.
        TestServer server({c.head}, TestServer::After::Endless);
        ulk::HTTPRequest request(ulk::getIOService());
        auto t0 = Clock::now();
        EXPECT_FALSE(request.get(server.host(), "/"));
        EXPECT_LT(secondsSince(t0), 5.0);
        EXPECT_EQ(bodyOf(request).size(), c.body);
    }
}

TEST(HTTPRequestTest, RefusesUnsafeHostAndPathWithoutSending) {
    TestServer server(kOk);
    const std::string h = server.host();
    // A line break or space in the host or path would end that part of the request early and
    // change how the rest is read, so such input must be refused before a byte is sent.
    struct Case {
        const char* name;
        // The NUL row gives its length, 4, because a string built from the bare literal would stop
        // at the NUL.
        std::string host, path;
    } cases[] = {
        {"LF in path", h, "/a\nHost: evil"},
        {"CR LF in path", h, "/a\r\nX: y"},
        {"space in path", h, "/a HTTP/1.0"},
        {"tab in path", h, "/a\tb"},
        {"NUL in path", h, std::string("/a\0b", 4)},
        {"CR LF in host", h + "\r\nX: y", "/"},
        {"space in host", "127.0.0.1 " + std::to_string(server.port()), "/"},
        {"empty host", "", "/"},
        {"empty port", "127.0.0.1:", "/"},
        {"port 0", "127.0.0.1:0", "/"},
        {"port out of range", "127.0.0.1:65536", "/"},
        {"port not a number", "127.0.0.1:http", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ulk::HTTPRequest request(ulk::getIOService());
        EXPECT_FALSE(request.get(c.host, c.path));
        EXPECT_FALSE(request.post(c.host, c.path, "x"));
        // The missing file is not the reason for the refusal: with a good host and path such an
        // upload is sent with an empty part.
        EXPECT_FALSE(request.postFile(c.host, c.path, "f", "n", "/nonexistent"));
    }
    ulk::HTTPRequest request(ulk::getIOService());
    // Field and file names are placed between quotes in a part header, so a quote or a line break
    // in them is refused too.
    EXPECT_FALSE(request.postFile(h, "/up", "f\"; x=\"", "n", "/nonexistent"));
    EXPECT_FALSE(request.postFile(h, "/up", "f", "n\r\nX: y", "/nonexistent"));
    // handle() adds an entry even for a connection that closes without sending, so the empty list
    // speaks for connections as well as bytes.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPRequestTest, UnreachableServerFailsWithoutThrowing) {
    // A port that was just free: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but never put into listening state; closing the socket below frees the port, and a
    // connection to it is then refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    ulk::HTTPRequest request(ulk::getIOService());
    EXPECT_FALSE(request.get("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), "/"));
    EXPECT_EQ(request.getStatus(), 0);
}

TEST(HTTPRequestTest, ResolvesHostNames) {
    // "localhost" comes from the hosts file; it may give ::1 first, where
    // nothing listens, so the next address is tried.
    TestServer server(kOk);
    ulk::HTTPRequest request(ulk::getIOService());
    EXPECT_TRUE(request.get("localhost:" + std::to_string(server.port()), "/"));
    EXPECT_EQ(bodyOf(request), "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    // The Host header carries the name the caller gave, not the address it resolved to.
    EXPECT_NE(server.requests()[0].find("Host: localhost:"), std::string::npos);
}

// --- on a thread of its own ------------------------------------------------

bool waitDone(ulk::HTTPRequestAsync& a) {
    auto t0 = Clock::now();
    while (!a.isDone()) {
        // The limit turns a request that never finishes into a failed check instead of a hanging
        // test run.
        if (secondsSince(t0) > 5.0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(HTTPRequestAsyncTest, RunsTheMethodOnItsThread) {
    TestServer server(std::vector<std::string>{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\na\nb\n"});
    struct Case {
        const char* method;
        const char* requestLine;
    } cases[] = {
        {"get", "GET /g HTTP/1.1\r\n"},
        {"post", "POST /g HTTP/1.1\r\n"},
        {"postFile", "POST /g HTTP/1.1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ulk::HTTPRequestAsync a;
        EXPECT_FALSE(a.isDone());
        // The fields are filled in before start(), since the request runs from them on another
        // thread. Each row sets them all, although get needs no body or file names.
        a.method = c.method;
        a.host = server.host();
        a.path = "/g";
        a.body = "posted";
        a.fieldName = "f";
        a.fileName = "n";
        a.localPath = "/nonexistent";
        a.start();
        a.start();  // a second start does nothing
        ASSERT_TRUE(waitDone(a));
        // Status and body are read only after isDone(), when the request's thread has finished
        // with them.
        EXPECT_EQ(a.getStatus(), 200);
        std::string line, lines;
        while (std::getline(a.getBody(), line)) lines += line + "|";
        EXPECT_EQ(lines, "a|b|");
    }
    auto got = server.requests();
    // Three rows call start() twice each, so exactly three requests show that the second call sent
    // nothing.
    ASSERT_EQ(got.size(), 3u);
    // rfind with position 0 can match only at the very beginning, so it works as a prefix test.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].rfind(cases[i].requestLine, 0), 0u) << got[i];
    EXPECT_NE(got[1].find("\r\n\r\nposted"), std::string::npos);
    EXPECT_NE(got[2].find("name=\"f\"; filename=\"n\""), std::string::npos);
}

TEST(HTTPRequestAsyncTest, UnknownMethodSendsNothing) {
    TestServer server(kOk);
    ulk::HTTPRequestAsync a;
    a.method = "GET";  // methods are lower case
    a.host = server.host();
    a.path = "/";
    a.start();
    // An unknown method still ends in the done state, so a caller that polls does not wait for
    // ever.
    ASSERT_TRUE(waitDone(a));
    EXPECT_EQ(a.getStatus(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPRequestAsyncTest, DestructorReturnsWithinTheDeadline) {
    TestServer server(std::vector<std::string>{}, TestServer::After::Silent);
    auto t0 = Clock::now();
    {
        ulk::HTTPRequestAsync a;
        a.method = "get";
        a.host = server.host();
        a.path = "/";
        // Set before start() so that it applies to the request; it also limits how long the
        // destructor may have to wait.
        a.getRequest().setTimeout(300);
        a.start();
        // Gives the thread time to connect and wait for a reply, while staying well below the 300
        // ms deadline, so isDone() must still be false.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(a.isDone());
    }
    EXPECT_LT(secondsSince(t0), 2.0);
    // Never started: nothing to wait for.
    { ulk::HTTPRequestAsync idle; }
}

// Threads of this process whose affinity is the whole original CPU set.
int threadsOnAllCpus() {
    // Each entry in /proc/self/task is named after a thread id. A thread that ends between the
    // listing and the query makes sched_getaffinity fail and is left out. Only the number of CPUs
    // is compared, not which ones they are.
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        cpu_set_t set;
        CPU_ZERO(&set);
        pid_t tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        if (sched_getaffinity(tid, sizeof set, &set) == 0 && CPU_COUNT(&set) == platform::cpuCount()) ++n;
    }
    return n;
}

TEST(HTTPRequestAsyncTest, ThreadTakesBackTheProcessCpuSet) {
    // With one CPU a pinned thread and a free one have the same set, and the count below could not
    // tell them apart.
    if (platform::cpuCount() < 2) GTEST_SKIP() << "a single CPU cannot show it";
    // Threads inherit the pinning of the thread that starts them.
    platform::pinCurrentThread(0);
    {
        TestServer server(std::vector<std::string>{}, TestServer::After::Silent);
        // Taken while the server thread is already running, so that only threads started later
        // change the count. The server was built after the pinning and inherits it.
        const int before = threadsOnAllCpus();
        ulk::HTTPRequestAsync a;
        a.method = "get";
        a.host = server.host();
        a.path = "/";
        a.getRequest().setTimeout(1000);
        a.start();
        auto t0 = Clock::now();
        // Once the server has the request, the request's thread has started and sent it. The
        // silent server then holds it for up to the 1000 ms deadline, long enough to be counted.
        while (server.requests().empty() && secondsSince(t0) < 5.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(threadsOnAllCpus(), before + 1);  // the request's thread, waiting for the reply
    }
    // Undone after the scope has ended the request and the server; otherwise later tests, and the
    // threads they start, would stay on one CPU.
    platform::restoreThreadAffinity();
}

}  // namespace
