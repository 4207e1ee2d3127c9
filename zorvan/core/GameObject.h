#pragma once
#include <cstdint>

#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/core/HaveMessageQueue.h"
#include "zorvan/core/HaveThreadSpecificMethod.h"
#include "zorvan/core/Object.h"

namespace zorvan {

// Base of every simulated thing: the two life flags and the default
// handling of each message.
class GameObject : public HaveMessageQueue<HaveThreadSpecificMethod<Object>> {
public:
    typedef HaveMessageQueue<HaveThreadSpecificMethod<Object>> Base;

    // Takes the current match's main-thread method object and sends itself
    // its ConstructMessage. The concrete class then calls IGame::addObject.
    GameObject();
    // No ConstructMessage: the object goes on from the state it was written in.
    explicit GameObject(ulk::bistream& in);

    // base, killed (1 byte), destroyed (1 byte)
    void serialize(ulk::bostream& out) const override;

    void step() override;
    void draw() override {}

    // Sets killed and drops everything still queued.
    void onKill(KillMessage* message) override;
    // Sets destroyed and sends itself a KillMessage from the destroyer.
    void onDestroy(DestroyMessage* message) override;
    // call() with the message's verb and value; the answer is dropped.
    void onCall(CallMessage* message) override;

    // Work done on a worker thread (debris moves itself here).
    virtual void asyncUpdate() {}
    // Whether step() would now touch nothing but this object and its own
    // queue, so that a worker may run it (and post the frame's update message
    // first) while the main thread waits. Asked on that worker.
    virtual bool canStepOnWorker() const { return false; }
    virtual bool isDead() const { return killed_; }
    virtual float getDrawPriority() const { return 1.0f; }
    virtual GameObject* getParent() const { return nullptr; }
    // Forgets the parent without telling it: the parent is being released
    // (see Game::step), so nothing of it may be read again.
    virtual void letGoOfParent() {}
    virtual const ulk::vector4& getPosition() const = 0;
    virtual const ulk::matrix44& getMatrix() = 0;
    virtual uint16_t getKind() const { return 0; }

    bool isDestroyed() const { return destroyed_; }

    // Through this object's current method object, like every send.
    void sendDamage(GameObject* from, GameObject* to, float amount, GameObject* source);

private:
    bool killed_;
    bool destroyed_;
};

// Every walk up a parent chain stops after this many steps: a chain that
// long is taken as a loop (a snapshot with one is refused, but a named call
// can still make one at run time).
constexpr int kMaxParentDepth = 1024;

// 0 for null.
inline uint32_t getObjectId(const GameObject* object) { return object ? object->getId() : 0; }

}  // namespace zorvan
