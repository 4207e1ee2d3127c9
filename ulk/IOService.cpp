/*
 * Holds one I/O context, built thread-safely on the first call.
 */
#include "ulk/IOService.h"

namespace ulk {

boost::asio::io_context& getIOService() {
    static boost::asio::io_context service;
    return service;
}

}  // namespace ulk
