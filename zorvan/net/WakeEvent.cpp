/*
 * Wraps a non-blocking eventfd: signals add up in its counter, so several before a wake count as
 * one, and a single read resets it.
 */
#include "zorvan/net/WakeEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zorvan {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
    if (fd_ >= 0) ::close(fd_);
}

void WakeEvent::signal() {
    if (fd_ < 0) return;
    const uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof(one));
}

void WakeEvent::clear() {
    if (fd_ < 0) return;
    uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof(count));
}

}  // namespace zorvan
