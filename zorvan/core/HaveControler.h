#pragma once
#include <any>
#include <boost/intrusive_ptr.hpp>
#include <string>
#include <typeinfo>

#include "zorvan/core/Controler.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// Owns the object's behaviour (one counted reference) and hands it every
// message after the object's own handling, and the verbs that no layer of
// the object answers. The controller is dropped when the object is killed.
// Each handler holds the controller while it runs, so a controller that
// replaces itself is not deleted under its own feet.
template <typename B>
class HaveControler : public B {
public:
    HaveControler() {}
    // Gives the controller up before the base's destructor runs.
    ~HaveControler() override { controler.reset(); }

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        SerializeControler(out, controler);
    }
    // The controller's own record queued the id of its object; it is bound
    // again when the second pass relinks it, without setObject.
    explicit HaveControler(ulk::bistream& in) : B(in) { controler = DeserializeControler(in); }

    void reconstructLinkage() override {
        B::reconstructLinkage();
        if (controler) controler->reconstructLinkage();
    }

    // A controller of the wrong class raises before anything changes.
    virtual void setControler(const boost::intrusive_ptr<IControler>& c) {
        if (c) c->setObject(this);
        controler = c;
    }
    boost::intrusive_ptr<IControler> getControler() const { return controler; }

    void onConstruct(ConstructMessage* m) override {
        B::onConstruct(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onConstruct(m);
    }
    // The base's update first (a layer follows its parent), then the AI step.
    void onUpdate(UpdateMessage* m) override {
        B::onUpdate(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onUpdate(m);
    }
    // The controller reacts, is dropped, then the object dies.
    void onKill(KillMessage* m) override {
        if (boost::intrusive_ptr<IControler> c = controler) {
            c->onKill(m);
            controler.reset();
        }
        B::onKill(m);
    }
    // Destroyed flag and the KillMessage from the destroyer first.
    void onDestroy(DestroyMessage* m) override {
        B::onDestroy(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onDestroy(m);
    }
    // After the object's life handling.
    void onDamage(DamageMessage* m) override {
        B::onDamage(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onDamage(m);
    }
    void onCollide(CollideMessage* m) override {
        B::onCollide(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onCollide(m);
    }
    void onAccel(AccelMessage* m) override {
        B::onAccel(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onAccel(m);
    }
    // The object's own call first (which passes an unhandled verb to the
    // controller's call), so the controller sees the object already changed.
    void onCall(CallMessage* m) override {
        B::onCall(m);
        if (boost::intrusive_ptr<IControler> c = controler) c->onCall(m);
    }

    bool call(const std::string& verb, std::any* value) override {
        if (B::call(verb, value)) return true;
        if (boost::intrusive_ptr<IControler> c = controler) return c->call(verb, value);
        return false;
    }

    std::string describe() const override {
        if (!controler) return B::describe() + "  controler: none\n";
        const IControler& c = *controler;
        return B::describe() + formatText("  controler: %s\n", getTypeName(typeid(c)).c_str());
    }

    boost::intrusive_ptr<IControler> controler;
};

}  // namespace zorvan
