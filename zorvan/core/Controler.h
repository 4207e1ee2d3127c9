#pragma once
#include <any>
#include <string>

#include "ulk/bstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HaveThreadSpecificMethod.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// The behaviour of a game object, kept apart from its body. The object owns
// one counted reference and hands it its messages; the controller holds a
// plain pointer back and never keeps its object alive.
class IControler : public RefCounter {
public:
    IControler() {}
    explicit IControler(ulk::bistream&) {}

    // The controlled object's id, then the behaviour class's own fields.
    virtual void serialize(ulk::bostream& out) const = 0;
    virtual void reconstructLinkage() = 0;
    // Binds the controller; an object of another class raises.
    virtual GameObject* setObject(GameObject* object) = 0;
    virtual void onAttach() {}
    virtual void onConstruct(ConstructMessage*) {}
    // The per-frame behaviour step.
    virtual void onUpdate(UpdateMessage*) {}
    virtual void onKill(KillMessage*) {}
    virtual void onDestroy(DestroyMessage*) {}
    virtual void onDamage(DamageMessage*) {}
    virtual void onCollide(CollideMessage*) {}
    virtual void onAccel(AccelMessage*) {}
    virtual void onCall(CallMessage*) {}
    virtual bool call(const std::string&, std::any*) { return false; }
};

// A controller over objects of class T.
template <typename T>
class TControler : public HaveThreadSpecificMethod<IControler> {
public:
    typedef HaveThreadSpecificMethod<IControler> Base;

    TControler() : object_(nullptr) {}
    // Unbound until the second pass: the object's id waits in the linkage queue.
    explicit TControler(ulk::bistream& in) : Base(in), object_(nullptr) { readLinkageId(in); }

    // object id, 4 bytes (0 when unbound)
    void serialize(ulk::bostream& out) const override { ulk::writeInt32(out, getObjectId(object_)); }

    void reconstructLinkage() override {
        object_ = ReconstructLinkage<T>();
        if (object_) setThreadSpecificMethod(object_->getThreadSpecificMethod());
    }

    T* setObject(GameObject* object) override {
        object_ = dynamic_cast<T*>(object);
        if (object && !object_) throw Error("TControler::setObject()");
        if (object_) setThreadSpecificMethod(object_->getThreadSpecificMethod());
        return object_;
    }

    T* getObject() const { return object_; }

private:
    T* object_;
};

}  // namespace zorvan
