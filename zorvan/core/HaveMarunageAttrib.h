#pragma once
#include "zorvan/core/Message.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// An enemy part that takes no hits of its own: every hit goes on to the
// object it hangs on, and it flashes whenever that object is hit. T is an
// enemy part class; T::EnemyBase names the enemy base whose damage it shows.
template <typename T>
class HaveMarunageAttrib : public T {
public:
    HaveMarunageAttrib() {}
    // No fields of its own: the body is the base's.
    explicit HaveMarunageAttrib(ulk::bistream& in) : T(in) {}

    // Loses no life and tells no controller; without a parent the hit is
    // dropped.
    void onDamage(DamageMessage* message) override {
        if (GameObject* parent = this->getParent())
            this->getThreadSpecificMethod()->sendDamageMessage(message->sender, parent, message->amount, nullptr);
    }

    // The parent's damage of this frame, so that the part flashes with it.
    float getDamage() const override {
        // A chain of such parts that loops (a hostile snapshot) gives 0
        // instead of running the stack out.
        thread_local int depth = 0;
        if (depth > kMaxChain) return 0;
        const typename T::EnemyBase* parent = dynamic_cast<const typename T::EnemyBase*>(this->getParent());
        if (!parent) return 0;
        ++depth;
        const float d = parent->getDamage();
        --depth;
        return d;
    }

    // Never shows a gauge.
    void drawLifeGauge() override {}

private:
    static constexpr int kMaxChain = 64;
};

}  // namespace zorvan
