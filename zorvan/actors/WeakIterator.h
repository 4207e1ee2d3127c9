#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveSpinAttrib.h"

namespace zorvan {

class ChildRotLayer;
class RotLayer;

// A tumbling cube ringed by four guard bars on two turning layers. The
// players' beams and homing shots cannot hurt it; other damage to a guard
// reaches the body at 90 %.
class WeakIterator : public HaveSpinAttrib<HaveDirection<Enemy>> {
public:
    typedef HaveSpinAttrib<HaveDirection<Enemy>> Base;

    class Guard : public ChildEnemy {
    public:
        // Hangs on the ring and takes its owner's group.
        Guard(GameObject* ring, WeakIterator* owner);
        // base, owner id (4 bytes)
        void serialize(ulk::bostream& out) const override;
        explicit Guard(ulk::bistream& in);
        void reconstructLinkage() override;

        void draw() override;
        void onUpdate(UpdateMessage* message) override;
        // Never loses life: beams are absorbed, the rest is relayed at 0.9.
        void onDamage(DamageMessage* message) override;
        // Grinds a block that touches it.
        void onCollide(CollideMessage* message) override;
        float getDamage() const override;
        void drawLifeGauge() override {}

        WeakIterator* owner;
    };

    explicit WeakIterator(const boost::intrusive_ptr<IControler>& controler);

    // base, outer ring id, inner ring id, 4 guard ids (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit WeakIterator(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    // The base's (bound, controller, parent, spin), then the outer ring
    // follows the body.
    void onUpdate(UpdateMessage* message) override;
    void onKill(KillMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void onDamage(DamageMessage* message) override;
    void onCollide(CollideMessage* message) override;
    void setGroup(uint32_t group) override;
    void upgrade() override;

    RotLayer* outer;
    ChildRotLayer* inner;
    Guard* guards[4];
};

class WeakIterator_Controler : public EnemyControler<WeakIterator> {
public:
    WeakIterator_Controler() {}
    explicit WeakIterator_Controler(ulk::bistream& in) : EnemyControler<WeakIterator>(in) {}
    WeakIterator::Guard* getGuard(int i) const { return i >= 0 && i < 4 ? object()->guards[i] : nullptr; }
};

// Glides 1000 in, fires a fan of lasers at the nearest ship, glides 1000 on
// and vanishes.
class WeakIterator_Defense : public WeakIterator_Controler {
public:
    WeakIterator_Defense() : counter(0), movement(0, 0, 0, 1), phase(0) {}
    // object id, counter (4 bytes), movement (4 floats), phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit WeakIterator_Defense(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    int32_t counter;
    ulk::vector4 movement;
    int32_t phase;
};

}  // namespace zorvan
