#pragma once
#include <boost/asio/io_context.hpp>

namespace ulk {

// The program's one I/O service; sockets of the HTTP client and the network
// code are opened on it. Created on first use, lives until exit.
boost::asio::io_context& getIOService();

}  // namespace ulk
