#pragma once
#include <SDL.h>

#include <cstdint>

namespace ovo {

class Window;

// An SDL timer whose expiry becomes a TimerEvent for its owner.
struct TimerRecord {
    SDL_TimerID id = nullptr;
    Window* owner = nullptr;
    bool repeat = false;
    // Names the record to the timer thread, which never dereferences a record
    // it has not found live under the dispatcher's lock.
    uint64_t token = 0;
};

// Starts the timer (removing one that is pending). False when SDL refuses.
bool startTimer(TimerRecord& record, uint32_t interval);
// The SDL callback, run on the timer thread: posts a TimerEvent to the
// record's owner and, unless the record repeats, removes the timer.
uint32_t onTimer(uint32_t interval, void* param);
// Removes a pending timer; nothing when there is none. Once this returns no
// event for the record can be posted any more.
void removeTimer(TimerRecord& record);

// Two tick values, begin and end.
struct TickRange {
    uint32_t begin = 0;
    uint32_t end = 0;
};

// begin <= SDL_GetTicks() < end.
bool isTimeWithin(const TickRange& range);

}  // namespace ovo
