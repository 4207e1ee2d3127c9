#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "ulk/Box.h"
#include "ulk/Iterator.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

class GameObject;
class IGame;

// Everything an object sends and every world query it makes goes through
// the method object it holds: the main thread's delivers at once, a worker
// task's holds messages for other objects until its phase ends.
class IThreadSpecificMethod : public RefCounter {
public:
    typedef ulk::IIterator<GameObject*> ObjectIterator;

    // The iterator and its result list are overwritten by the next query.
    virtual ObjectIterator& getObjectsInSphere(const ulk::vector4& center, float radius) = 0;
    virtual ObjectIterator& getObjectsInBox(const ulk::Box& box) = 0;
    // Over the match's object list itself.
    virtual ObjectIterator& getObjects() = 0;

    // A null or dead receiver drops the message; a dead sender or source
    // becomes null.
    virtual void sendConstructMessage(GameObject* sender, GameObject* receiver) = 0;
    // Posted as given, without any test (the match's per-frame update).
    virtual void sendUpdateMessage(GameObject* sender, GameObject* receiver) = 0;
    virtual void sendDamageMessage(GameObject* sender, GameObject* receiver, float amount, GameObject* source) = 0;
    virtual void sendDestroyMessage(GameObject* sender, GameObject* receiver, uint32_t value) = 0;
    virtual void sendKillMessage(GameObject* sender, GameObject* receiver) = 0;
    virtual void sendCollideMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& position,
                                    const ulk::vector4& normal, float depth) = 0;
    virtual void sendAccelMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& accel) = 0;
    virtual void sendCallMessage(GameObject* sender, GameObject* receiver, const std::string& verb,
                                 const std::any& value) = 0;

    // One side of a touching pair, as read earlier in the same phase (when
    // nothing can die or change kind).
    struct CollideParty {
        GameObject* object;
        uint16_t kind;
        bool dead;
    };
    // The pair's two messages, a to b with the normal, then b to a with it
    // reversed: the same as two sendCollideMessage calls, but without
    // reading either object again.
    virtual void sendCollidePair(const CollideParty& a, const CollideParty& b, const ulk::vector4& position,
                                 const ulk::vector4& normal, float depth);

    // Reads one queued message (type id, body) into a message of this
    // method object's pools.
    virtual Message* deserializeMessage(ulk::bistream& in) = 0;
    virtual void postMessage(GameObject* receiver, Message* message) = 0;
};

class ThreadSpecificMethod : public IThreadSpecificMethod {
public:
    // Takes the current match.
    ThreadSpecificMethod();

    ObjectIterator& getObjectsInSphere(const ulk::vector4& center, float radius) override;
    ObjectIterator& getObjectsInBox(const ulk::Box& box) override;
    ObjectIterator& getObjects() override;

    void sendConstructMessage(GameObject* sender, GameObject* receiver) override;
    void sendUpdateMessage(GameObject* sender, GameObject* receiver) override;
    void sendDamageMessage(GameObject* sender, GameObject* receiver, float amount, GameObject* source) override;
    void sendDestroyMessage(GameObject* sender, GameObject* receiver, uint32_t value) override;
    void sendKillMessage(GameObject* sender, GameObject* receiver) override;
    void sendCollideMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& position,
                            const ulk::vector4& normal, float depth) override;
    void sendAccelMessage(GameObject* sender, GameObject* receiver, const ulk::vector4& accel) override;
    void sendCallMessage(GameObject* sender, GameObject* receiver, const std::string& verb,
                         const std::any& value) override;
    void sendCollidePair(const CollideParty& a, const CollideParty& b, const ulk::vector4& position,
                         const ulk::vector4& normal, float depth) override;

    Message* deserializeMessage(ulk::bistream& in) override;

    // Searches of all eight pools start at their first message again.
    void rewindPools();

    template <typename M>
    MessagePool<M>& getPool() {
        return std::get<MessagePool<M>>(pools_);
    }
    IGame* getGame() const { return game_; }

private:
    typedef std::vector<GameObject*> ObjectList;
    typedef ulk::ContainerIterator<ObjectList> ObjectListIterator;

    ObjectIterator& iterate(ObjectList& list);
    void postCollide(const CollideParty& from, const CollideParty& to, const ulk::vector4& position,
                     const ulk::vector4& normal, float depth);

    std::tuple<MessagePool<ConstructMessage>, MessagePool<UpdateMessage>, MessagePool<DamageMessage>,
               MessagePool<DestroyMessage>, MessagePool<KillMessage>, MessagePool<CollideMessage>,
               MessagePool<AccelMessage>, MessagePool<CallMessage>>
        pools_;
    ObjectList results_;
    ObjectListIterator iterator_;
    IGame* game_;
};

// The main thread's: a message goes straight into its receiver's queue.
class ThreadSpecificMethodSync : public ThreadSpecificMethod {
public:
    void postMessage(GameObject* receiver, Message* message) override;
};

// A worker task's: only messages to the object the task is running go into
// a queue at once; the others wait, in sending order, for flushDeferred.
class ThreadSpecificMethodAsync : public ThreadSpecificMethod {
public:
    // Held messages can be sorted by receiver into this many buckets, so that
    // several threads deliver them at once, one bucket each.
    static constexpr uint32_t kBucketBits = 6;
    static constexpr uint32_t kBuckets = 1u << kBucketBits;

    ThreadSpecificMethodAsync() : current_(nullptr), bucketed_(false) {}

    void postMessage(GameObject* receiver, Message* message) override;
    // After the phase, with no task running: delivers the held messages in
    // order and rewinds the pools.
    void flushDeferred();

    // While set, held messages wait in the buckets instead of getDeferred.
    // A receiver's messages all fall into one bucket, in sending order, so
    // delivering bucket by bucket fills every queue exactly as flushDeferred
    // would. Changed only while nothing is held.
    void setBucketed(bool bucketed) { bucketed_ = bucketed; }
    // With no task of this method running: delivers one bucket's messages
    // in order. Different buckets may be delivered on different threads.
    void deliverBucket(uint32_t bucket);
    // After every bucket has been delivered.
    void endDelivery() { rewindPools(); }
    size_t getBucketSize(uint32_t bucket) const { return buckets_[bucket].size(); }
    // The bucket of a receiver: from its address, which picks only the
    // delivering thread, never an order.
    static uint32_t bucketOf(const GameObject* receiver) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(receiver) >> 4;
        return static_cast<uint32_t>((a * 0x9E3779B97F4A7C15ull) >> (64 - kBucketBits));
    }

    // Null for tasks that run no object (collision).
    void setCurrentObject(GameObject* object) { current_ = object; }
    GameObject* getCurrentObject() const { return current_; }
    const std::vector<Message*>& getDeferred() const { return deferred_; }

private:
    std::vector<Message*> deferred_;
    std::vector<Message*> buckets_[kBuckets];
    GameObject* current_;
    bool bucketed_;
};

}  // namespace zorvan
