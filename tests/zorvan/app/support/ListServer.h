#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

namespace apptest {

// A port on 127.0.0.1 that nothing listened on a moment ago.
uint16_t findFreePort();

// A small HTTP server on 127.0.0.1 that answers every request with one
// fixed reply and keeps the paths asked for.
class ListServer {
public:
    ListServer();
    ~ListServer();

    // "127.0.0.1:<port>", as the server-list setting names a host.
    std::string host() const;
    // The whole reply, status line included.
    void setReply(const std::string& reply);
    // A 200 reply with this body.
    void setBody(const std::string& body);
    std::vector<std::string> paths();

private:
    void serve();

    boost::asio::io_context service_;
    boost::asio::ip::tcp::acceptor acceptor_;
    uint16_t port_;
    std::mutex lock_;
    std::string reply_;
    std::vector<std::string> paths_;
    std::atomic<bool> stop_;
    std::thread thread_;
};

}  // namespace apptest
