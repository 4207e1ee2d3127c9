#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/core/HaveDirection.h"

namespace zorvan {

// A small core carrying three hull parts and two swinging arms; the parts
// hold most of its life and launch its mines and missiles. With all five
// gone the core destroys itself.
class HeavyFighter : public HaveDirection<Enemy> {
public:
    typedef HaveDirection<Enemy> Base;

    // Broken at once by a very large solid, else worn by 0.1 a contact.
    class Parts : public ChildEnemy {
    public:
        Parts() {}
        explicit Parts(ulk::bistream& in) : ChildEnemy(in) {}
        void onCollide(CollideMessage* message) override;
    };

    // A part on a spring: pushed aside, it coasts back to its hinge.
    class Arm : public Parts {
    public:
        Arm() : velocity(0, 0, 0, 1) {}
        // base, velocity (4 floats)
        void serialize(ulk::bostream& out) const override;
        explicit Arm(ulk::bistream& in);

        void onUpdate(UpdateMessage* message) override;

        ulk::vector4 velocity;
    };

    explicit HeavyFighter(const boost::intrusive_ptr<IControler>& controler);

    // base, 3 part ids, 2 arm ids (4 bytes each), burnerAngle, roll,
    // armSpread (floats), armState (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit HeavyFighter(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    // The direction, then the roll about the ship's own x axis.
    void updateMatrix(ulk::matrix44& m) override;
    void draw() override;
    void setGroup(uint32_t group) override;
    // The core keeps life 20; its bonus still doubles.
    void upgrade() override;

    // Arm 0 to +y x, arm 1 to -y x.
    void setArmSpread(float x);

    Parts* parts[3];
    Arm* arms[2];
    float burnerAngle;
    float roll;
    float armSpread;
    // 0 folding, 1 folded, 2 spreading, 3 spread.
    int32_t armState;
};

}  // namespace zorvan
