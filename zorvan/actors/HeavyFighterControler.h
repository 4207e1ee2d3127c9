#pragma once
#include <cstdint>

#include "ulk/vector.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/actors/HeavyFighter.h"

namespace zorvan {

// The flight plans of a heavy fighter, with its launch routines. Every
// launch asks for its part or arm first and skips a missing one.
class HeavyFighter_Controler : public EnemyControler<HeavyFighter> {
public:
    HeavyFighter_Controler() {}
    explicit HeavyFighter_Controler(ulk::bistream& in) : EnemyControler<HeavyFighter>(in) {}

    float getRoll() const { return object()->roll; }
    HeavyFighter::Parts* getPart(int i) const { return i >= 0 && i < 3 ? object()->parts[i] : nullptr; }
    HeavyFighter::Arm* getArm(int i) const { return i >= 0 && i < 2 ? object()->arms[i] : nullptr; }
    void setRoll(float angle) const {
        object()->roll = angle;
        object()->matrixDirty = true;
    }
    void extendArms() const { object()->armState = 2; }
    void retractArms() const { object()->armState = 0; }

protected:
    // Burst mines from parts 1 and 2, thrown backwards at 4.
    void dropMines() const;
    // A burst missile from the nose of part i (1 or 2).
    void fireHullMissile(int i, bool drift) const;
    // A burst missile from the centre of arm j, gliding k out to its side.
    void fireArmMissile(int j, float k, bool drift) const;
    // speed += step, then that far along the direction.
    void exitStep(float& speed, float step) const;
    // A smooth half turn of startDirection over frames 1 to 150.
    void turnAbout(const ulk::vector4& startDirection, int32_t k) const;
    // The point offset on the ship, in its parent's frame.
    ulk::vector4 onShip(const ulk::vector4& offset) const;
};

// Glides 500 in, then cruises ever faster, dropping mines at 300, 500, 700.
class HeavyFighter_Straight : public HeavyFighter_Controler {
public:
    HeavyFighter_Straight() : start(0, 0, 0, 1), target(0, 0, 0, 1), speed(0), frame(0) {}
    // object id, start, target (4 floats each), speed (float), frame (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit HeavyFighter_Straight(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    ulk::vector4 start;
    ulk::vector4 target;
    float speed;
    int32_t frame;
};

// Swings out 900 with spread arms, drops mines, turns about, releases arm
// missiles and leaves. Only read back from saved states.
class HeavyFighter_PutMines : public HeavyFighter_Controler {
public:
    // object id, frame (4 bytes), exitSpeed (float), start, travel,
    // startDirection (4 floats each), phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit HeavyFighter_PutMines(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    int32_t frame;
    float exitSpeed;
    ulk::vector4 start;
    ulk::vector4 travel;
    ulk::vector4 startDirection;
    int32_t phase;
};

// Glides 400 in, fires four volleys while turning about, leaves. Only read
// back from saved states.
class HeavyFighter_Missiles : public HeavyFighter_Controler {
public:
    // object id, frame (4 bytes), speed (float), travel, startDirection
    // (4 floats each), followDrift (1 byte), phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit HeavyFighter_Missiles(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;

    int32_t frame;
    float speed;
    ulk::vector4 travel;
    ulk::vector4 startDirection;
    bool followDrift;
    int32_t phase;

protected:
    void glide();
    void fireVolley() const;
};

// As the above, with an aim at the nearest ship before the volleys.
class HeavyFighter_Missiles2 : public HeavyFighter_Missiles {
public:
    explicit HeavyFighter_Missiles2(ulk::bistream& in) : HeavyFighter_Missiles(in) {}
    void onUpdate(UpdateMessage* message) override;
};

}  // namespace zorvan
