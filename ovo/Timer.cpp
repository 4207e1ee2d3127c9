#include "ovo/Timer.h"

#include <map>
#include <mutex>

#include "ovo/App.h"
#include "ovo/EventDispatcher.h"

namespace ovo {

namespace {

// Live records by token, guarded by the dispatcher's lock. The timer thread
// takes that lock before it looks a record up, so a record removed on the
// main thread (and then perhaps deleted) is never touched.
std::map<uint64_t, TimerRecord*> liveRecords;
uint64_t nextToken = 1;

void removeLocked(TimerRecord& record) {
    if (record.token) {
        liveRecords.erase(record.token);
        record.token = 0;
    }
    if (record.id) {
        SDL_RemoveTimer(record.id);
        record.id = nullptr;
    }
}

}  // namespace

bool startTimer(TimerRecord& record, uint32_t interval) {
    App* app = getApp();
    if (!app) return false;
    std::lock_guard<std::recursive_mutex> lock(app->getDispatcher()->getMutex());
    removeLocked(record);
    record.token = nextToken++;
    liveRecords[record.token] = &record;
    record.id = SDL_AddTimer(interval, onTimer, reinterpret_cast<void*>(static_cast<uintptr_t>(record.token)));
    if (!record.id) {
        liveRecords.erase(record.token);
        record.token = 0;
        return false;
    }
    return true;
}

uint32_t onTimer(uint32_t interval, void* param) {
    App* app = getApp();
    if (!app) return 0;
    EventDispatcher* dispatcher = app->getDispatcher();
    std::lock_guard<std::recursive_mutex> lock(dispatcher->getMutex());
    auto found = liveRecords.find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param)));
    // Removed meanwhile: SDL has already dropped it or drops it now.
    if (found == liveRecords.end()) return 0;
    TimerRecord& record = *found->second;
    dispatcher->post(new TimerEvent(record.owner));
    if (!record.repeat) removeLocked(record);
    return interval;
}

void removeTimer(TimerRecord& record) {
    App* app = getApp();
    if (!app) return;
    std::lock_guard<std::recursive_mutex> lock(app->getDispatcher()->getMutex());
    removeLocked(record);
}

bool isTimeWithin(const TickRange& range) {
    const uint32_t now = SDL_GetTicks();
    return range.begin <= now && now < range.end;
}

}  // namespace ovo
