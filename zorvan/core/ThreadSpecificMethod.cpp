/*
 * Builds messages from one pool per type and posts them to their receivers, and answers world
 * queries through a single reused iterator. Each send takes a message, fills it and hands it to
 * postMessage, the step where the two subclasses differ: the sync one queues it at once, while the
 * async one holds messages for objects other than its current one. Held messages are marked in use
 * only when flushDeferred or deliverBucket delivers them, and the pools are rewound after that.
 */
#include "zorvan/core/ThreadSpecificMethod.h"

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

namespace {
GameObject* alive(GameObject* object) { return object && !object->isDead() ? object : nullptr; }
bool dropped(GameObject* receiver) { return !receiver || receiver->isDead(); }
}  // namespace

// The iterator is bound to results_, which is declared before it and so already exists. The match
// is read once, here: an object made with no current match keeps answering queries with empty
// results.
ThreadSpecificMethod::ThreadSpecificMethod() : iterator_(results_), game_(getCurrentGame()) {}

IThreadSpecificMethod::ObjectIterator& ThreadSpecificMethod::iterate(ObjectList& list) {
    // Rebinds the one member iterator, so a reference returned by an earlier query now walks the
    // new list.
    iterator_ = ObjectListIterator(list);
    iterator_.reset();
    return iterator_;
}

IThreadSpecificMethod::ObjectIterator& ThreadSpecificMethod::getObjectsInSphere(const ulk::vector4& center,
                                                                                float radius) {
    // Cleared before the match is tested, so that without a match the caller gets an empty
    // iteration, not the last query's objects.
    results_.clear();
    if (game_) game_->getObjectsInSphere(results_, center, radius);
    return iterate(results_);
}

IThreadSpecificMethod::ObjectIterator& ThreadSpecificMethod::getObjectsInBox(const ulk::Box& box) {
    results_.clear();
    if (game_) game_->getObjectsInBox(results_, box);
    return iterate(results_);
}

IThreadSpecificMethod::ObjectIterator& ThreadSpecificMethod::getObjects() {
    if (!game_) {
        results_.clear();
        return iterate(results_);
    }
    // No copy is made: the caller walks the match's own list, and results_ keeps what the last
    // sphere or box query found.
    return iterate(game_->getObjects());
}

void ThreadSpecificMethod::sendConstructMessage(GameObject* sender, GameObject* receiver) {
    if (dropped(receiver)) return;
    ConstructMessage* m = getPool<ConstructMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendUpdateMessage(GameObject* sender, GameObject* receiver) {
    UpdateMessage* m = getPool<UpdateMessage>().takeMessage();
    m->sender = sender;
    m->receiver = receiver;
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendDamageMessage(GameObject* sender, GameObject* receiver, float amount,
                                             GameObject* source) {
    if (dropped(receiver)) return;
    DamageMessage* m = getPool<DamageMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    m->amount = amount;
    // Damage from a dead source still arrives, with the source null, so receivers must handle a
    // null source as well as a null sender.
    m->source = alive(source);
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendDestroyMessage(GameObject* sender, GameObject* receiver, uint32_t value) {
    if (dropped(receiver)) return;
    DestroyMessage* m = getPool<DestroyMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    m->value = value;
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendKillMessage(GameObject* sender, GameObject* receiver) {
    if (dropped(receiver)) return;
    KillMessage* m = getPool<KillMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendCollideMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& position,
                                              const ulk::vector4& normal, float depth) {
    if (dropped(receiver)) return;
    GameObject* from = alive(sender);
    // A dead or null sender becomes an empty party of kind 0. The receiver's kind is left at 0
    // because postCollide reads the kind of the sending side only.
    postCollide(CollideParty{from, static_cast<uint16_t>(from ? from->getKind() : 0), !from},
                CollideParty{receiver, 0, false}, position, normal, depth);
}

void IThreadSpecificMethod::sendCollidePair(const CollideParty& a, const CollideParty& b, const ulk::vector4& position,
                                            const ulk::vector4& normal, float depth) {
    // The fallback for method objects without their own version; it goes through
    // sendCollideMessage, which tests both objects again. A normal of (0, 1, 0) reaches b's
    // message as (0, -1, 0).
    sendCollideMessage(a.object, b.object, position, normal, depth);
    sendCollideMessage(b.object, a.object, position, ulk::vector4(-normal.x, -normal.y, -normal.z, normal.w), depth);
}

void ThreadSpecificMethod::sendCollidePair(const CollideParty& a, const CollideParty& b, const ulk::vector4& position,
                                           const ulk::vector4& normal, float depth) {
    postCollide(a, b, position, normal, depth);
    postCollide(b, a, position, ulk::vector4(-normal.x, -normal.y, -normal.z, normal.w), depth);
}

// sendCollideMessage with the parties' death and kind known.
void ThreadSpecificMethod::postCollide(const CollideParty& from, const CollideParty& to,
                                       const ulk::vector4& position, const ulk::vector4& normal, float depth) {
    // Each direction is judged separately: if only b is dead, a to b is dropped, while b to a is
    // still sent with a null sender and kind 0.
    if (!to.object || to.dead) return;
    CollideMessage* m = getPool<CollideMessage>().takeMessage();
    const bool sender = from.object && !from.dead;
    m->sender = sender ? from.object : nullptr;
    m->senderKind = sender ? from.kind : 0;
    m->receiver = to.object;
    m->position = position;
    // The normal is a direction, so its w is forced to 0 whatever the caller passed.
    m->normal = ulk::vector4(normal.x, normal.y, normal.z, 0);
    m->depth = depth;
    postMessage(to.object, m);
}

void ThreadSpecificMethod::sendAccelMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& accel) {
    if (dropped(receiver)) return;
    AccelMessage* m = getPool<AccelMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    m->accel = accel;
    postMessage(receiver, m);
}

void ThreadSpecificMethod::sendCallMessage(GameObject* sender, GameObject* receiver, const std::string& verb,
                                           const std::any& value) {
    if (dropped(receiver)) return;
    CallMessage* m = getPool<CallMessage>().takeMessage();
    m->sender = alive(sender);
    m->receiver = receiver;
    m->verb = verb;
    m->value = value;
    postMessage(receiver, m);
}

Message* ThreadSpecificMethod::deserializeMessage(ulk::bistream& in) {
    // The type id comes first because it selects the pool, and so the class whose deserialize
    // reads the body. An unknown id throws before any message is taken.
    int32_t type = 0;
    ulk::readInt32(in, type);
    checkRead(in, "ThreadSpecificMethod::deserializeMessage()");
    Message* m = nullptr;
    switch (type) {
        case Message::kConstruct: m = getPool<ConstructMessage>().takeMessage(); break;
        case Message::kUpdate: m = getPool<UpdateMessage>().takeMessage(); break;
        case Message::kKill: m = getPool<KillMessage>().takeMessage(); break;
        case Message::kDamage: m = getPool<DamageMessage>().takeMessage(); break;
        case Message::kDestroy: m = getPool<DestroyMessage>().takeMessage(); break;
        case Message::kCollide: m = getPool<CollideMessage>().takeMessage(); break;
        case Message::kAccel: m = getPool<AccelMessage>().takeMessage(); break;
        case Message::kCall: m = getPool<CallMessage>().takeMessage(); break;
        default:
            throw Error("ThreadSpecificMethod::deserializeMessage() : unknown type\n" + std::to_string(type));
    }
    m->deserialize(in);
    // Not yet posted: a message that failed here stays free in its pool.
    m->inUse = false;
    checkRead(in, "ThreadSpecificMethod::deserializeMessage()");
    return m;
}

void ThreadSpecificMethod::rewindPools() {
    std::apply([](auto&... pool) { (pool.rewind(), ...); }, pools_);
}

void ThreadSpecificMethodSync::postMessage(GameObject* receiver, Message* message) {
    message->inUse = true;
    receiver->pushMessage(message);
}

void ThreadSpecificMethodAsync::postMessage(GameObject* receiver, Message* message) {
    // Only the running object's own queue is touched during the phase, since other objects may
    // belong to tasks on other threads. With no current object, every message for a real receiver
    // is held.
    if (receiver == current_) {
        message->inUse = true;
        receiver->pushMessage(message);
    } else if (bucketed_) {
        buckets_[bucketOf(receiver)].push_back(message);
    } else {
        // Only the message is kept, not the receiver argument, so m->receiver must be set before
        // posting; delivery relies on it.
        deferred_.push_back(message);
    }
}

void ThreadSpecificMethodAsync::flushDeferred() {
    for (Message* m : deferred_) {
        m->inUse = true;
        m->receiver->pushMessage(m);
    }
    deferred_.clear();
    // Both stores are drained, so this works whether or not bucketing was on; buckets that hold
    // nothing cost only an empty loop.
    for (uint32_t b = 0; b < kBuckets; ++b) deliverBucket(b);
    // Rewinding must come last: until delivery the held messages are not marked in use, and a
    // search restarted from the first message could meet them.
    rewindPools();
}

void ThreadSpecificMethodAsync::deliverBucket(uint32_t bucket) {
    std::vector<Message*>& held = buckets_[bucket];
    // Each delivery reads the message, its receiver and the end of the
    // receiver's queue, anywhere in memory: ask for them ahead, one link per
    // stage.
    constexpr size_t kAheadMessage = 16;
    constexpr size_t kAheadReceiver = 8;
    constexpr size_t kAheadQueue = 4;
    const size_t n = held.size();
    Message* const* list = held.data();
    // With 20 messages, number 16 is prefetched at i = 0, its receiver's queue object at i = 8 and
    // the end of that queue at i = 12, and it is delivered at i = 16. Each stage reads what the
    // one before it fetched.
    for (size_t i = 0; i < n; ++i) {
        if (i + kAheadMessage < n) __builtin_prefetch(list[i + kAheadMessage]);
        if (i + kAheadReceiver < n) __builtin_prefetch(&list[i + kAheadReceiver]->receiver->getMessages());
        if (i + kAheadQueue < n) {
            const std::vector<Message*>& queue = list[i + kAheadQueue]->receiver->getMessages();
            // The 1 asks for the memory with intent to write, as pushMessage is about to append
            // there.
            __builtin_prefetch(queue.data() + queue.size(), 1);
        }
        Message* m = list[i];
        m->inUse = true;
        m->receiver->pushMessage(m);
    }
    // The pools are not rewound here, because other buckets may still hold messages from them;
    // endDelivery does that once every bucket is done.
    held.clear();
}

}  // namespace zorvan
