/*
 * Sets up the stage's drifting blocks and turning platforms, and the object that ties a platform
 * to four enemies. The constructors give size, spin and speed limits; the collision handlers pass
 * on to a shared response, and an ordinary destruction adds an impact effect. The block axes come
 * from the shared stage generator, so the number and order of draws are part of the behaviour.
 */
#include "zorvan/actors/RuleGrounds.h"

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {
namespace rule {

ZORVAN_REGISTER_OBJECT(MediumBlockGround, "class zorvan::rule::MediumBlockGround");
ZORVAN_REGISTER_OBJECT(LargeBlockGround, "class zorvan::rule::LargeBlockGround");
ZORVAN_REGISTER_OBJECT(MediumSpinningGround, "class zorvan::rule::MediumSpinningGround");
ZORVAN_REGISTER_OBJECT(LargeSpinningGround, "class zorvan::rule::LargeSpinningGround");
ZORVAN_REGISTER_OBJECT(Ground_Enemy4_Linkage, "class zorvan::rule::Ground_Enemy4_Linkage");

namespace {

// One [0, 1) draw of the shared stage generator; it counts the draw itself.
float drawStageUnit() {
    ulk::Random* r = getStageGenerator();
    if (!r) throw Error("MediumBlockGround::MediumBlockGround() : no stage generator");
    return static_cast<float>(r->genReal());
}

// Negates v and turns it by 180 degrees about n, which mirrors it at the surface: (3, -4, 0)
// against n = (0, 1, 0) is negated to (-3, 4, 0) and turned to (3, 4, 0). The length is unchanged.
ulk::vector4 reflect(const ulk::vector4& v, const ulk::vector4& n) {
    ulk::matrix44 m;
    m.rotate(180, n);
    return ulk::matrix44::transform(m, ulk::vector4(-v.x, -v.y, -v.z, 0));
}

// Platforms: only terrain moves them, and only terrain of more than
// minVolume.
void platformResponse(SpinningBlockAttrib<Ground>& ground, CollideMessage* message, float minVolume) {
    GameObject* partner = message->sender;
    Solid* solid = toSolid(partner);
    if (!solid) return;
    // The normal is brought into the parent's frame, because the position it is added to below is
    // relative to the parent.
    const ulk::vector4 n = ulk::matrix44::transform(ground.getParentInverseMatrix(), message->normal);
    ulk::vector4 v = ground.velocity;
    ulk::vector4 p = ground.getRelativePosition();
    if (isGround(partner) && solid->getVolume() > minVolume) {
        const float speed = v.length();
        const float limit = speed > ground.maxSpeed ? speed : ground.maxSpeed;
        const ulk::vector4 r = reflect(v, n);
        // The bounce keeps 80 % of the speed and drops the z part, and the position is pushed
        // along the normal to part the two bodies. A velocity of (2, -1, 0) against n = (0, 1, 0)
        // becomes (1.6, 0.8, 0) and p.y grows by 1.
        v = ulk::vector4(0.8f * r.x, 0.8f * r.y, 0, 0);
        p.x += n.x;
        p.y += n.y;
        p.z += n.z;
        if (v.length() > limit) {
            v.normalize();
            v = ulk::vector4(v.x * limit, v.y * limit, v.z * limit, 0);
        }
    }
    // Also reached for solids that may not move the platform; velocity and position then go back
    // unchanged.
    ground.setVel(v);
    ground.setPosition(p);
}

}  // namespace

// ---- block grounds

MediumBlockGround::MediumBlockGround() {
    setBox(ulk::Box(ulk::vector4(25, 25, 25, 1)));
    drawStageAxis();
    setRotateSpeed(1);
    setMaxSpeed(1.4f);
    setDeceleration(0.98f);
    setAccelScale(1);
}

void MediumBlockGround::drawStageAxis() {
    // Three separate statements fix the order of the draws, which C++ would leave open among
    // function arguments. Before normalizing, each component lies between -1.5 and 0.5: draws of
    // 0.5, 0.75 and 0.25 give (-1, 0, -0.5).
    const float r1 = drawStageUnit();
    const float r2 = drawStageUnit();
    const float r3 = drawStageUnit();
    setAxis(ulk::vector4(2 * r3 - 1.5f, 2 * r2 - 1.5f, 2 * r1 - 1.5f, 0));
}

void MediumBlockGround::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    // Other values remove the block without an impact. The call is virtual, so a large block gets
    // its bigger impact through this same handler.
    if (message->value == 0) spawnImpact();
}

void MediumBlockGround::onCollide(CollideMessage* message) { mediumBlockResponse(*this, message); }

void MediumBlockGround::spawnImpact() { createSmallImpact(getPosition()); }

LargeBlockGround::LargeBlockGround() {
    setBox(ulk::Box(ulk::vector4(40, 40, 40, 1)));
    // The base constructor has already drawn an axis that this one replaces. Leaving out either
    // set of draws would shift the numbers that later users of the shared generator receive.
    drawStageAxis();
    setRotateSpeed(0.3f);
    setMaxSpeed(1);
    setDeceleration(0.96f);
    setAccelScale(0.5f);
}

void LargeBlockGround::onCollide(CollideMessage* message) { largeBlockResponse(*this, message); }

void LargeBlockGround::spawnImpact() { createMediumImpact(getPosition()); }

// ---- platforms

MediumSpinningGround::MediumSpinningGround() {
    setBox(ulk::Box(ulk::vector4(50, 50, 30, 1)));
    setAxis(ulk::vector4(0, 0, 1, 0));
    setRotateSpeed(0.5f);
    setMaxSpeed(2.5f);
    setDeceleration(0.98f);
    setAccelScale(0.025f);
}

void MediumSpinningGround::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) createMediumImpact(getPosition());
}

// The limit of -1 lets terrain of any volume from 0 up move this platform.
void MediumSpinningGround::onCollide(CollideMessage* message) { platformResponse(*this, message, -1); }

// Integer division rounds down: a base count of 10 gives 2, and a count below 4 gives 0.
int32_t MediumSpinningGround::getFractionCount() { return Base::getFractionCount() / 4; }

LargeSpinningGround::LargeSpinningGround() {
    setBox(ulk::Box(ulk::vector4(80, 80, 45, 1)));
    setAxis(ulk::vector4(0, 0, 1, 0));
    setRotateSpeed(0.5f);
    setMaxSpeed(2);
    setDeceleration(0.98f);
    setAccelScale(0.01f);
}

void LargeSpinningGround::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) createMediumImpact(getPosition());
}

void LargeSpinningGround::onCollide(CollideMessage* message) { platformResponse(*this, message, getVolume() / 2); }

int32_t LargeSpinningGround::getFractionCount() { return Base::getFractionCount() / 5; }

// ---- linkage

Ground_Enemy4_Linkage::Ground_Enemy4_Linkage(IGround* g, IEnemy* e1, IEnemy* e2, IEnemy* e3, IEnemy* e4)
    : ground(g), enemies{e1, e2, e3, e4} {}

void Ground_Enemy4_Linkage::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(ground));
    for (const IEnemy* e : enemies) ulk::writeInt32(out, getObjectId(e));
}
Ground_Enemy4_Linkage::Ground_Enemy4_Linkage(ulk::bistream& in) : Base(in), ground(nullptr), enemies{} {
    // Five ids, the ground first and then the enemies, in the order that reconstructLinkage
    // resolves them.
    for (int i = 0; i < 5; ++i) readLinkageId(in);
    checkRead(in, "Ground_Enemy4_Linkage::Ground_Enemy4_Linkage()");
}

void Ground_Enemy4_Linkage::reconstructLinkage() {
    Base::reconstructLinkage();
    ground = ReconstructLinkage<IGround>();
    for (IEnemy*& e : enemies) e = ReconstructLinkage<IEnemy>();
}

void Ground_Enemy4_Linkage::onUpdate(UpdateMessage*) {
    if (ground && ground->isDead()) ground = nullptr;
    bool any = false;
    for (IEnemy*& e : enemies) {
        if (e && e->isDead()) e = nullptr;
        if (e) any = true;
    }
    if (ground) {
        if (any) return;
        // The value 0 marks an ordinary destruction, so a spinning platform also shows its impact.
        // An enemy slot that was null from the start counts as gone.
        getThreadSpecificMethod()->sendDestroyMessage(this, ground, 0);
    }
    getThreadSpecificMethod()->sendKillMessage(this, this);
}

}  // namespace rule
}  // namespace zorvan
