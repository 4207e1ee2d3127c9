#include "platform/Sleep.h"

#include <sched.h>

#include <cerrno>
#include <ctime>

namespace platform {

void sleepMilliseconds(uint32_t milliseconds) {
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    timespec wanted;
    wanted.tv_sec = static_cast<time_t>(milliseconds / 1000);
    wanted.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    timespec left;
    // A signal cuts nanosleep short; sleep out the remainder.
    while (::nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

}  // namespace platform
