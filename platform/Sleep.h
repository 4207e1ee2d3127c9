#pragma once
#include <cstdint>

namespace platform {

// Sleeps at least the given number of milliseconds. Zero gives the processor
// to another ready thread (sched_yield) and returns at once.
void sleepMilliseconds(uint32_t milliseconds);

}  // namespace platform
