#pragma once
#include "ulk/PointCollision.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/actors/BatchDrawer.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSpinAttrib2.h"
#include "zorvan/core/IFraction.h"

namespace zorvan {

class IPlayer;

// One debris cube. Pooled; moves and answers its collisions on a worker
// thread (asyncUpdate), where everything it does to other objects goes
// through the task's deferring method object; drawn only by
// Fraction::Drawer. Fast means |vel| > 5.
class Fraction : public SpinningCube<HavePosition<IFraction>> {
public:
    typedef SpinningCube<HavePosition<IFraction>> Base;
    class Drawer;

    // Six draws of the match's generator (the tumble axes); registers with
    // the Game and joins the drawer. The creator places it.
    Fraction();

    // base, pusher id, destroyer id, collision, vel, accel, glow,
    // drawMatrix, pendingPosition, hasPendingPosition
    void serialize(ulk::bostream& out) const override;
    // Queues the two ids; does not join the drawer (its record lists it).
    explicit Fraction(ulk::bistream& in);
    void reconstructLinkage() override;

    void release() override;
    void step() override;
    // Alive, not destroyed and inside the play box: the step then only
    // places the collision sphere and the draw matrix.
    bool canStepOnWorker() const override;
    void draw() override;
    // "setVel" and "accel" with a vector4; nothing goes to the base.
    bool call(const std::string& verb, std::any* value) override;

    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void onDamage(DamageMessage* message) override;
    void onAccel(AccelMessage* message) override;
    void onCollide(CollideMessage*) override {}
    void asyncUpdate() override;

    float getDrawPriority() const override { return -1.0f; }
    ulk::ICollision* getCollision() override { return &collision; }
    float getVolume() const override;
    float getLife() const override { return isFast() ? 100.0f : 1.0f; }

    ulk::vector4& getVel() override { return vel; }
    const ulk::vector4& getVel() const override { return vel; }
    void setVel(const ulk::vector4& v) override { vel = v; }
    void setAccel(const ulk::vector4& a) override { accel = a; }

    // vel += v; a piece made fast by it stops colliding as a sphere.
    void accelerate(const ulk::vector4& v);
    virtual void drawCube();

    bool isFast() const { return vel.length() > 5.0f; }

    IPlayer* pusher;
    IPlayer* destroyer;
    ulk::PointCollision collision;
    ulk::vector4 vel;
    ulk::vector4 accel;
    float glow;
    ulk::matrix44 drawMatrix;
    ulk::vector4 pendingPosition;
    bool hasPendingPosition;

private:
    void respondToCollisions();
};

// Damage a fast piece deals per hit, by level 0 to 4.
float fractionHitDamage(int32_t level);

class Fraction::Drawer : public BatchDrawer<Fraction> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : BatchDrawer<Fraction>(in) {}
    float getDrawPriority() const override { return 1.0f; }
    // Flat shading, no blending, the "cube" buffer bound once for all.
    void draw() override;
};

}  // namespace zorvan
