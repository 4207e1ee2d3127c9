/*
 * Keeps the messages waiting for an object, handles them in posting order and carries them through
 * a snapshot. The queue holds bare pointers, so letting go of a message means clearing its inUse
 * flag, never deleting it. After a restore, reconstructLinkage must run before processMessages,
 * since it relinks the messages and checks that each is addressed to this object.
 */
#include "zorvan/core/HaveMessageQueue.h"

#include <cstdint>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

namespace {
// Smallest message record: type id, sender, receiver, in use.
constexpr int64_t kMinMessageBytes = 4 + 4 + 4 + 1;
}  // namespace

template <typename B>
HaveMessageQueue<B>::HaveMessageQueue(ulk::bistream& in) : B(in) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "HaveMessageQueue::HaveMessageQueue()");
    // Precedes the reserve, so a rejected count allocates nothing. At 13 bytes a record, 100
    // messages need at least 1300 bytes.
    if (!ulk::checkCount(in, count, kMinMessageBytes))
        throw Error("HaveMessageQueue::HaveMessageQueue() : bad message count " + std::to_string(count));
    queue_.reserve(count);
    try {
        for (uint32_t i = 0; i < count; ++i) {
            Message* m = deserializeMessage(in);
            // The byte on the stream says nothing trustworthy: what waits in
            // a queue is in use, whatever a peer wrote.
            m->inUse = true;
            // Cannot reallocate after the reserve, so a message marked in use is sure to reach the
            // queue, where clearMessages finds it.
            queue_.push_back(m);
        }
    } catch (...) {
        // The destructor does not run for a half-built layer.
        clearMessages();
        throw;
    }
}

template <typename B>
HaveMessageQueue<B>::~HaveMessageQueue() {
    clearMessages();
}

template <typename B>
void HaveMessageQueue<B>::reconstructLinkage() {
    B::reconstructLinkage();
    for (Message* m : queue_) {
        m->reconstructLinkage();
        if (m->receiver != this)
            throw Error("HaveMessageQueue::reconstructLinkage() : message for another object");
    }
}

template <typename B>
void HaveMessageQueue<B>::serialize(ulk::bostream& out) const {
    B::serialize(out);
    ulk::writeInt32(out, static_cast<uint32_t>(queue_.size()));
    for (const Message* m : queue_) serializeMessage(out, *m);
}

template <typename B>
void HaveMessageQueue<B>::processMessages() {
    bool destroyMet = false;
    // The length is read again each time: handlers may post to this object.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // A copy of the pointer, because a handler that posts may reallocate the vector and one
        // that clears it removes the entry.
        Message* m = queue_[i];
        if (m->getType() == Message::kDestroy) {
            // Update, Destroy, Kill, Destroy dispatches the first three; the second Destroy is
            // only released.
            if (!destroyMet) {
                destroyMet = true;
                dispatch(m);
            }
        } else {
            dispatch(m);
        }
        // Released after its handler returns, so that a pool cannot reuse it during the handling.
        m->inUse = false;
    }
    queue_.clear();
}

template <typename B>
void HaveMessageQueue<B>::dispatch(Message* m) {
    switch (m->getType()) {
        case Message::kConstruct: onConstruct(static_cast<ConstructMessage*>(m)); break;
        case Message::kUpdate: onUpdate(static_cast<UpdateMessage*>(m)); break;
        case Message::kKill: onKill(static_cast<KillMessage*>(m)); break;
        case Message::kDamage: onDamage(static_cast<DamageMessage*>(m)); break;
        case Message::kDestroy: onDestroy(static_cast<DestroyMessage*>(m)); break;
        case Message::kCollide: onCollide(static_cast<CollideMessage*>(m)); break;
        case Message::kAccel: onAccel(static_cast<AccelMessage*>(m)); break;
        case Message::kCall: onCall(static_cast<CallMessage*>(m)); break;
        default: throw Error("HaveMessageQueue::dispatch() : unknown type");
    }
}

template <typename B>
void HaveMessageQueue<B>::clearMessages() {
    for (Message* m : queue_) m->inUse = false;
    queue_.clear();
}

// The bodies are visible only here, so another base needs its own instantiation line.
template class HaveMessageQueue<HaveThreadSpecificMethod<Object>>;

}  // namespace zorvan
