#pragma once
#include <deque>
#include <list>
#include <map>
#include <mutex>

#include "ovo/Event.h"

namespace ovo {

class EventClient;
class Window;

// Subscriptions, the event queue and the lock that guards both. Owned by
// the application; posted events belong to it.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Puts the client at the front of the code's list, once.
    void subscribe(EventClient* client, int type);
    // Out of every list and the raise list; queued events whose source or
    // destination is the client are deleted unseen.
    void unsubscribeAll(EventClient* client);
    // Any thread.
    void post(Event* event);
    // Drains the queue, events posted meanwhile included (main thread).
    void dispatch();
    // Deletes every queued event.
    void clear();
    // Moves the window to the end of the raise list, applied after the
    // event being dispatched.
    void raise(Window* window);
    // Removes and returns the oldest queued event, null when empty (the
    // caller owns it).
    Event* takeFront();

    // Held for a whole dispatch pass; the timer thread takes it too.
    std::recursive_mutex& getMutex() { return mutex_; }

    size_t getQueueSize();
    // The clients of one code, front first (for inspection).
    std::list<EventClient*> getSubscribers(int type);

private:
    void compact();

    std::map<int, std::list<EventClient*>> subscriptions_;
    // Windows, held as clients so that a destructor can still find itself.
    std::list<EventClient*> raiseList_;
    std::deque<Event*> queue_;
    std::recursive_mutex mutex_;
    // While a pass walks a list, leaving clients are blanked, not erased,
    // and the lists are compacted after the event.
    bool dispatching_;
    bool needsCompaction_;
};

}  // namespace ovo
