/*
 * Queues events and offers each one to the subscribers of its type, front of the list first, then
 * to the application, before deleting it. One recursive mutex guards the queue, the lists and the
 * raise list, so a handler may post, subscribe or unsubscribe on the dispatching thread. Changes
 * that would upset the walk wait for its end: leaving clients are blanked and compacted later, and
 * raised windows move once the event has been offered round.
 */
#include "ovo/EventDispatcher.h"

#include <algorithm>

#include "ovo/App.h"
#include "ovo/EventClient.h"
#include "ovo/Panel.h"
#include "ovo/Window.h"

namespace ovo {

EventDispatcher::EventDispatcher() : dispatching_(false), needsCompaction_(false) {}

EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::subscribe(EventClient* client, int type) {
    if (!client) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::list<EventClient*>& clients = subscriptions_[type];
    // A client added by a handler goes in front of the walk's position, so it does not receive the
    // current event.
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) clients.push_front(client);
}

void EventDispatcher::unsubscribeAll(EventClient* client) {
    if (!client) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& entry : subscriptions_) {
        std::list<EventClient*>& clients = entry.second;
        if (dispatching_) {
            // Erasing here could invalidate the iterator that dispatch() is holding, so the entry
            // becomes null and compact() removes it later.
            for (EventClient*& c : clients) {
                if (c == client) {
                    c = nullptr;
                    needsCompaction_ = true;
                }
            }
        } else {
            clients.remove(client);
        }
    }
    raiseList_.remove(client);
    // The event being dispatched has already left the queue, so a handler that destroys its client
    // does not delete that event here.
    for (auto it = queue_.begin(); it != queue_.end();) {
        Event* e = *it;
        if (static_cast<EventClient*>(e->source) == client || static_cast<EventClient*>(e->destination) == client) {
            it = queue_.erase(it);
            delete e;
        } else {
            ++it;
        }
    }
}

void EventDispatcher::post(Event* event) {
    if (!event) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    queue_.push_back(event);
}

void EventDispatcher::compact() {
    if (!needsCompaction_) return;
    for (auto& entry : subscriptions_) entry.second.remove(nullptr);
    needsCompaction_ = false;
}

void EventDispatcher::dispatch() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A handler that dispatches again would walk lists under its own feet.
    if (dispatching_) return;
    while (!queue_.empty()) {
        Event* event = queue_.front();
        queue_.pop_front();

        dispatching_ = true;
        std::list<EventClient*>& clients = subscriptions_[event->type];
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            EventClient* client = *it;
            if (!client) continue;
            // A true result does not end the walk; it raises a count, and the remaining clients
            // still receive the event.
            if (client->handleEvent(event)) {
                if (dynamic_cast<Panel*>(client)) {
                    ++event->panelHandledCount;
                } else {
                    ++event->handledCount;
                }
            }
        }
        dispatching_ = false;
        compact();

        // Raised windows go to the front of every list, in raise order.
        for (EventClient* client : raiseList_) {
            // If A was raised before B, each list ends up starting with B, A, so the window raised
            // last hears events first.
            for (auto& entry : subscriptions_) {
                entry.second.remove(client);
                entry.second.push_front(client);
            }
        }
        raiseList_.clear();

        // The application comes last, when the clients have finished adding to the handled counts.
        if (App* app = getApp()) app->handleEvent(event);
        delete event;
    }
}

void EventDispatcher::clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    while (!queue_.empty()) {
        Event* e = queue_.front();
        queue_.pop_front();
        delete e;
    }
}

void EventDispatcher::raise(Window* window) {
    if (!window) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    EventClient* client = window;
    // Removing first keeps one entry per window, so a repeated raise counts from its latest call.
    raiseList_.remove(client);
    raiseList_.push_back(client);
}

Event* EventDispatcher::takeFront() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (queue_.empty()) return nullptr;
    Event* e = queue_.front();
    queue_.pop_front();
    return e;
}

size_t EventDispatcher::getQueueSize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return queue_.size();
}

std::list<EventClient*> EventDispatcher::getSubscribers(int type) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::list<EventClient*> result;
    auto found = subscriptions_.find(type);
    if (found == subscriptions_.end()) return result;
    for (EventClient* c : found->second) {
        // A call from inside a handler can meet entries that are blanked but not yet compacted.
        if (c) result.push_back(c);
    }
    return result;
}

}  // namespace ovo
