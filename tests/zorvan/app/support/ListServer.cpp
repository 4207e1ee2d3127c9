/*
 * Answers HTTP requests on the loopback address from one background thread, a connection at a
 * time. The test thread changes the reply and reads the paths while serve() uses both, so lock_
 * guards them. Shutdown sets stop_, connects once to release the blocked accept, then joins.
 */
#include "zorvan/app/support/ListServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <istream>

namespace apptest {

using boost::asio::ip::tcp;

// Port 0 lets the system choose. The probe closes on return, so another process could take the
// port before the caller does.
uint16_t findFreePort() {
    boost::asio::io_context service;
    tcp::acceptor probe(service, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return probe.local_endpoint().port();
}

ListServer::ListServer()
    : acceptor_(service_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)), stop_(false) {
    port_ = acceptor_.local_endpoint().port();
    setBody("");
    // Started last, when the acceptor, port and reply are ready for serve().
    thread_ = std::thread([this] { serve(); });
}

ListServer::~ListServer() {
    // Must precede the connection, or serve() could go back to waiting.
    stop_ = true;
    // Wakes the blocked accept.
    boost::system::error_code ec;
    tcp::socket wake(service_);
    wake.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_), ec);
    thread_.join();
}

std::string ListServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

void ListServer::setReply(const std::string& reply) {
    std::lock_guard<std::mutex> guard(lock_);
    reply_ = reply;
}

void ListServer::setBody(const std::string& body) {
    setReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
             body);
}

std::vector<std::string> ListServer::paths() {
    std::lock_guard<std::mutex> guard(lock_);
    return paths_;
}

void ListServer::serve() {
    while (!stop_) {
        tcp::socket socket(service_);
        boost::system::error_code ec;
        acceptor_.accept(socket, ec);
        if (ec || stop_) break;
        boost::asio::streambuf request;
        boost::asio::read_until(socket, request, "\r\n\r\n", ec);
        if (ec) continue;
        std::istream in(&request);
        std::string method, path;
        in >> method >> path;
        std::string reply;
        {
            // The reply is copied so that the lock is not held while sending.
            std::lock_guard<std::mutex> guard(lock_);
            paths_.push_back(path);
            reply = reply_;
        }
        boost::asio::write(socket, boost::asio::buffer(reply), ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
    }
}

}  // namespace apptest
