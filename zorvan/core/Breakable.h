#pragma once
#include <any>
#include <string>

#include "ulk/streamio.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// A life, the damage taken in the current frame and the player who hit last
// in it; damage that takes the life to zero destroys the object once,
// credited to that player (or to whatever dealt the blow). I is a solid
// interface (enemy or player ship), which gives the kind.
template <typename I>
class Breakable : public I {
public:
    Breakable() : damageThisFrame(0), life(1.0f), lastAttacker(nullptr) {}

    void serialize(ulk::bostream& out) const override {
        I::serialize(out);
        ulk::writeInt32(out, damageThisFrame);
        ulk::writeInt32(out, life);
        ulk::writeInt32(out, getObjectId(lastAttacker));
    }
    explicit Breakable(ulk::bistream& in) : I(in), damageThisFrame(0), life(1.0f), lastAttacker(nullptr) {
        uint32_t attackerId = 0;
        ulk::readInt32(in, damageThisFrame);
        ulk::readInt32(in, life);
        ulk::readInt32(in, attackerId);
        checkRead(in, "Breakable::Breakable()");
        pushLinkageId(attackerId);
    }

    // Any object may have dealt the damage; one gone since gives none.
    void reconstructLinkage() override {
        I::reconstructLinkage();
        lastAttacker = lookupLinkageObject();
    }

    virtual float getLife() const { return life; }
    virtual bool isDamaged() const { return getDamage() > 0; }
    virtual float getDamage() const { return damageThisFrame; }
    virtual void setDamage(float d) { damageThisFrame = d; }
    virtual void setLife(float l) { life = l; }
    // Only positive amounts count.
    virtual void damage(float amount) {
        if (amount > 0) {
            damageThisFrame += amount;
            life -= amount;
        }
    }
    virtual void destroy(GameObject* killer) {
        this->getThreadSpecificMethod()->sendDestroyMessage(killer, this, 0);
    }

    // Once per frame: this frame's damage and attacker only, the last player
    // hit in the queue winning, then the queue.
    void step() override {
        damageThisFrame = 0;
        lastAttacker = nullptr;
        for (Message* m : this->getMessages())
            if (m->getType() == Message::kDamage && isPlayer(m->sender)) lastAttacker = m->sender;
        this->processMessages();
    }

    // Only the blow that takes the life to zero or below destroys.
    void onDamage(DamageMessage* m) override {
        if (life <= 0) return;
        damage(m->amount);
        if (life <= 0) destroy(lastAttacker ? lastAttacker : m->sender);
    }

    // Both by reference: another value type raises the any-cast error.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setLife") {
            if (!value) throw std::bad_any_cast();
            setLife(std::any_cast<float&>(*value));
            return true;
        }
        if (verb == "setGroup") {
            if (!value) throw std::bad_any_cast();
            this->setGroup(std::any_cast<unsigned int&>(*value));
            return true;
        }
        return false;
    }

    std::string describe() const override { return I::describe() + formatText("  life: %.2f\n", getLife()); }

    float damageThisFrame;
    float life;
    GameObject* lastAttacker;
};

}  // namespace zorvan
