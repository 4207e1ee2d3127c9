#pragma once
#include <cstdint>

#include "ulk/vector.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveSpinAttrib.h"

namespace zorvan {

class Laser;

// Terrain that turns about its own z axis when its teeth are struck.
class IGear : public HaveSpinAttrib<ChildGround> {
public:
    typedef HaveSpinAttrib<ChildGround> Base;

    enum { kBothWays = 0, kPositiveOnly = 1, kNegativeOnly = 2 };

    // The spin base's draws, then the axis (0, 0, 1).
    IGear();
    // base, turnMode, maxSpeed, minAngle, maxAngle, returnRate
    void serialize(ulk::bostream& out) const override;
    explicit IGear(ulk::bistream& in);

    // At most maxSpeed either way.
    void setRotateSpeed(float s) override;
    // Clamped between the stops; a stop halts the gear.
    void rotate(float delta) override;
    // The spin base's update, then the pull toward angle 0.
    void onUpdate(UpdateMessage* message) override;
    void setMaterial() override;
    int32_t getFractionCount() override { return 0; }

    int32_t turnMode;
    float maxSpeed;
    float minAngle;
    float maxAngle;
    float returnRate;  // speed change per update toward angle 0
};

// A tooth: blows on it turn its gear.
class GearParts : public HaveDirection<ChildGround> {
public:
    typedef HaveDirection<ChildGround> Base;

    GearParts();
    // base, pushStrength
    void serialize(ulk::bostream& out) const override;
    explicit GearParts(ulk::bistream& in);

    void onCollide(CollideMessage* message) override;
    void onAccel(AccelMessage* message) override;
    virtual void shove(const ulk::vector4& push);
    void setMaterial() override;
    int32_t getFractionCount() override { return 0; }

    float pushStrength;

private:
    // The direction of rotation at the tooth, in world space.
    ulk::vector4 tangent();
};

// Adds x (sign flipped for a tooth mirrored in z) to the speed of the
// tooth's gear, as its turn mode allows.
void pushGear(GearParts* tooth, float x);

// An emitter on a gear: it glows up and fires one laser 150 updates after
// its wait has run out.
class LaserAmp : public HaveDirection<ChildGround> {
public:
    typedef HaveDirection<ChildGround> Base;

    LaserAmp();
    // base, laser id, frame, wait, glow
    void serialize(ulk::bostream& out) const override;
    explicit LaserAmp(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    // Hits on the emitter go to its gear.
    void onCollide(CollideMessage* message) override;
    void setMaterial() override;

    Laser* laser;
    int32_t frame;
    int32_t wait;
    ulk::vector4 glow;
};

class SmallGear : public IGear {
public:
    // Maximum speed 15 and four teeth along +x, +y, -x, -y.
    SmallGear();
    // base, 4 tooth ids
    void serialize(ulk::bostream& out) const override;
    explicit SmallGear(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void setGroup(uint32_t group) override;

    GearParts* teeth[4];
};

// Only read back from streams.
class LargeGear : public IGear {
public:
    // base, 6 tooth ids
    void serialize(ulk::bostream& out) const override;
    explicit LargeGear(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void setGroup(uint32_t group) override;

    GearParts* teeth[6];
};

// Only read back from streams.
class LaserGear : public IGear {
public:
    // base, 3 tooth ids, 3 emitter ids
    void serialize(ulk::bostream& out) const override;
    explicit LaserGear(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void setGroup(uint32_t group) override;

    GearParts* teeth[3];
    LaserAmp* amps[3];
};

}  // namespace zorvan
