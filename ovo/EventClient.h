#pragma once
#include "ovo/Event.h"
#include "ovo/Object.h"

namespace ovo {

// Anything that subscribes to event codes and receives them. Reaches the
// dispatcher through the application's global pointer.
class EventClient : public Object {
public:
    EventClient() {}
    // Leaves every subscriber list and discards queued events naming it.
    ~EventClient() override;

    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    virtual void subscribe(int type);
    // Callable from any thread. Without an application the event is deleted.
    virtual void postEvent(Event* event);
    // True when the client acted on the event.
    virtual bool handleEvent(Event* event);
};

}  // namespace ovo
