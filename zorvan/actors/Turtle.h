#pragma once
#include <cstdint>

#include "ulk/vector.h"
#include "zorvan/actors/ArmorShip.h"
#include "zorvan/actors/EnemyControler.h"

namespace zorvan {

// An armour ship with a core, fourteen plates and four forts. When the core
// dies the plates heat up and the ship is destroyed 100 updates later.
class Turtle : public ArmorShip {
public:
    typedef ArmorShip Base;

    // Stages make none; an empty ship for tests and tools.
    Turtle();
    // base, core id, 14 plate ids, 4 fort ids, group, burnerFrame, wreckFrame
    void serialize(ulk::bostream& out) const override;
    explicit Turtle(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    // To the core and the plates; the forts keep theirs.
    void setGroup(uint32_t g);
    uint32_t getGroup() const { return static_cast<uint32_t>(group); }

    ArmorShip::Core* core;
    ArmorShip::Parts* plates[14];
    ArmorShip::Fort* forts[4];
    int32_t group;
    int32_t burnerFrame;
    int32_t wreckFrame;
};

typedef EnemyControler<Turtle> Turtle_Controler;

// Glides `distance` along its direction over 240 updates, then optionally
// follows the drift.
class Turtle_Wait : public Turtle_Controler {
public:
    Turtle_Wait(float distance = 0, bool followDrift = false)
        : offset(0, 0, 0, 1), frame(0), distance(distance), followDrift(followDrift) {}
    // object id, offset, frame, distance, followDrift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Turtle_Wait(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 offset;
    int32_t frame;
    float distance;
    bool followDrift;
};

// Slides 450 to one side over 300 updates, always carried by half the
// drift.
class Turtle_Sliding : public Turtle_Controler {
public:
    explicit Turtle_Sliding(bool leftSide = false) : offset(0, 0, 0, 1), frame(0), leftSide(leftSide) {}
    // object id, offset, frame, leftSide (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Turtle_Sliding(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 offset;
    int32_t frame;
    bool leftSide;
};

// One update k of an eased slide over n: sin(k x (1/n) x 90°) - the same at k - 1.
float armorSlideStep(int32_t k, int32_t n);

}  // namespace zorvan
