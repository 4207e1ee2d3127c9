#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// The enemy base's destruction, then "explosion2.wav" on channel 1: the
// destruction of the fighter, the egg and the shell.
void destroyWithExplosion2(BasicEnemy& enemy, DestroyMessage* message);

// A winged craft. Losing a wing ends its behaviour: it tumbles away,
// spinning toward the missing side.
class Fighter : public HaveVelocity<HaveDirection<Enemy>> {
public:
    typedef HaveVelocity<HaveDirection<Enemy>> Base;

    // A wing: anything solid it touches breaks it off.
    class Parts : public ChildEnemy {
    public:
        Parts() {}
        explicit Parts(ulk::bistream& in) : ChildEnemy(in) {}
        void onCollide(CollideMessage* message) override;
    };

    explicit Fighter(const boost::intrusive_ptr<IControler>& controler);

    // base, 2 wing ids, frame counter (4 bytes), spin (float)
    void serialize(ulk::bostream& out) const override;
    explicit Fighter(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override { destroyWithExplosion2(*this, message); }
    void onCollide(CollideMessage* message) override;
    float getDrawPriority() const override { return 1.1f; }
    void setGroup(uint32_t group) override;
    void upgrade() override;

    Parts* wings[2];
    int32_t frame;
    float spin;
};

typedef EnemyControler<Fighter> Fighter_Controler;

// Flies straight on at a fixed speed.
class Fighter_Straight : public Fighter_Controler {
public:
    explicit Fighter_Straight(float speed = 0, bool drift = false) : speed(speed), drift(drift) {}
    // object id, speed (float), drift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Fighter_Straight(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    float speed;
    bool drift;
};

// Slides out of its hatch, turns toward the nearest ship and accelerates.
class Fighter_Rush : public Fighter_Controler {
public:
    explicit Fighter_Rush(float distance = 0, bool drift = false)
        : counter(0), distance(distance), drift(drift), phase(0) {}
    // object id, counter (4 bytes), emerge distance (float), drift (1 byte),
    // phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit Fighter_Rush(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;

    int32_t counter;
    float distance;
    bool drift;
    int32_t phase;
};

}  // namespace zorvan
