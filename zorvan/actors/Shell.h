#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveMarunageAttrib.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A gunship whose two hull halves part to uncover its core when it fires.
// Each half carries a front piece that hands every hit to its half.
class Shell : public HaveVelocity<HaveDirection<Enemy>> {
public:
    typedef HaveVelocity<HaveDirection<Enemy>> Base;

    // A hull half (and, through HaveMarunageAttrib, a front piece).
    class Parts : public ChildEnemy {
    public:
        Parts() {}
        explicit Parts(ulk::bistream& in) : ChildEnemy(in) {}
        void onCollide(CollideMessage* message) override;
    };
    typedef HaveMarunageAttrib<Parts> Front;

    explicit Shell(const boost::intrusive_ptr<IControler>& controler);

    // base, 2 half ids, 2 front-piece ids, frame counter, shell state
    // (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Shell(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override;
    float getDrawPriority() const override { return 1.1f; }
    void setGroup(uint32_t group) override;
    void upgrade() override;

    Parts* halves[2];
    Front* fronts[2];
    int32_t frame;
    // 0 still, 1 opening, 2 closing.
    int32_t shellState;
};

typedef EnemyControler<Shell> Shell_Controler;

// Slows down, opens and fires Blaster shots every 80 frames; only read
// back from streams.
class Shell_Blaster : public Shell_Controler {
public:
    explicit Shell_Blaster(int32_t shots = 4) : counter(0), shots(shots) {}
    // object id, counter, shots left (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Shell_Blaster(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    int32_t counter;
    int32_t shots;
};

// Emerges, aims at the nearest ship, opens, fires (twice when upgraded),
// closes, turns away and leaves.
class Shell_Launcher : public Shell_Controler {
public:
    explicit Shell_Launcher(float distance = 0, bool drift = false)
        : counter(0), distance(distance), escape(0, 0, 0, 1), drift(drift), phase(0) {}
    // object id, counter (4 bytes), emerge distance (float), escape vector
    // (4 floats), drift (1 byte), phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit Shell_Launcher(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    virtual void fire() = 0;

    int32_t counter;
    float distance;
    ulk::vector4 escape;
    bool drift;
    int32_t phase;
};

class Shell_BurstMissile : public Shell_Launcher {
public:
    explicit Shell_BurstMissile(float distance = 0, bool drift = false) : Shell_Launcher(distance, drift) {}
    explicit Shell_BurstMissile(ulk::bistream& in) : Shell_Launcher(in) {}
    void fire() override;
};

class Shell_GravityMissile : public Shell_Launcher {
public:
    explicit Shell_GravityMissile(float distance = 0, bool drift = false) : Shell_Launcher(distance, drift) {}
    explicit Shell_GravityMissile(ulk::bistream& in) : Shell_Launcher(in) {}
    void fire() override;
};

}  // namespace zorvan
