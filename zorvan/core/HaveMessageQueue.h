#pragma once
#include <vector>

#include "ulk/bstream.h"
#include "zorvan/core/HaveThreadSpecificMethod.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Object.h"

namespace zorvan {

// The messages posted to an object and not yet handled (not owned: each
// belongs to the pool of the method object that sent it).
template <typename B>
class HaveMessageQueue : public B {
public:
    HaveMessageQueue() {}
    // Reads the queued messages through the current match's main-thread
    // method object; each read message is in use again, so no pool hands it
    // out while it waits here.
    explicit HaveMessageQueue(ulk::bistream& in);
    // Gives every queued message back to its pool.
    ~HaveMessageQueue() override;

    // Relinks every queued message, in queue order.
    void reconstructLinkage() override;
    // base, then the message count and each message (type id, body)
    void serialize(ulk::bostream& out) const override;

    // Handles the whole queue; only the first DestroyMessage of a pass is
    // dispatched, and a handler that clears the queue ends the pass.
    virtual void processMessages();
    virtual void dispatch(Message* message);
    virtual void onConstruct(ConstructMessage*) {}
    virtual void onUpdate(UpdateMessage*) {}
    virtual void onKill(KillMessage*) {}
    virtual void onDestroy(DestroyMessage*) {}
    virtual void onDamage(DamageMessage*) {}
    virtual void onCollide(CollideMessage*) {}
    virtual void onAccel(AccelMessage*) {}
    virtual void onCall(CallMessage*) {}

    // Marks every queued message free, then empties the queue.
    void clearMessages();
    // Posting, by the method objects: they set the in-use flag first.
    void pushMessage(Message* message) { queue_.push_back(message); }
    const std::vector<Message*>& getMessages() const { return queue_; }

private:
    std::vector<Message*> queue_;
};

extern template class HaveMessageQueue<HaveThreadSpecificMethod<Object>>;

}  // namespace zorvan
