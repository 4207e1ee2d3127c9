/*
 * Passes calls on to the running application's dispatcher; without an application, subscribing
 * does nothing, a posted event is deleted, and the default handler declines every event.
 */
#include "ovo/EventClient.h"

#include "ovo/App.h"
#include "ovo/EventDispatcher.h"

namespace ovo {

EventClient::~EventClient() {
    if (App* app = getApp()) app->getDispatcher()->unsubscribeAll(this);
}

void EventClient::subscribe(int type) {
    if (App* app = getApp()) app->getDispatcher()->subscribe(this, type);
}

void EventClient::postEvent(Event* event) {
    if (App* app = getApp()) {
        app->getDispatcher()->post(event);
    } else {
        delete event;
    }
}

bool EventClient::handleEvent(Event*) { return false; }

}  // namespace ovo
