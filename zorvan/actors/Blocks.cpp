/*
 * Defines the drifting and terrain blocks and how they react to collisions. Medium and large
 * blocks each have one response template, reached through overloads for enemy and ground versions.
 * A response works on copies of velocity and relative position and writes both back at the end.
 * Destruction with value 0 leads to an impact sized to the block.
 */
#include "zorvan/actors/Blocks.h"

#include <GL/glew.h>

#include "ulk/matrix.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/MatchRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(MediumBlock, "class zorvan::MediumBlock");
ZORVAN_REGISTER_OBJECT(LargeBlock, "class zorvan::LargeBlock");
ZORVAN_REGISTER_OBJECT(CrashGround, "class zorvan::CrashGround");
ZORVAN_REGISTER_OBJECT(BigCrashGround, "class zorvan::BigCrashGround");
ZORVAN_REGISTER_OBJECT(CoverGround, "class zorvan::CoverGround");

namespace {

// Turning -v by 180 degrees about n flips only the part of v along n: (1, -1, 0) against (0, 1, 0)
// gives (1, 1, 0). The w of v is restored afterwards.
ulk::vector4 reflect(const ulk::vector4& v, const ulk::vector4& n) {
    ulk::matrix44 m;
    m.rotate(180, n);
    ulk::vector4 r = ulk::matrix44::transform(m, ulk::vector4(-v.x, -v.y, -v.z, 0));
    r.w = v.w;
    return r;
}

template <typename T>
void mediumResponse(T& block, CollideMessage* message) {
    GameObject* partner = message->sender;
    if (!isSolid(partner)) return;
    // The block's velocity and relative position are in its parent's frame, so the normal is
    // brought there too.
    const ulk::vector4 n = ulk::matrix44::transform(block.getParentInverseMatrix(), message->normal);
    ulk::vector4 v = block.velocity;
    ulk::vector4 p = block.getRelativePosition();
    const float speed = v.length();
    // A block well over its limit breaks on impact and hurts the partner: with a maxSpeed of 1.4
    // that means faster than 3.4. Debris does not trigger it.
    if (!isFraction(partner) && speed > block.maxSpeed + 2) {
        block.getThreadSpecificMethod()->sendDamageMessage(partner, partner, 50, &block);
        block.getThreadSpecificMethod()->sendDestroyMessage(partner, &block, 0);
        return;
    }
    // A contact may not speed the block up beyond the larger of its entry speed and maxSpeed: with
    // 1.4, entering at 1 caps it at 1.4, entering at 2.5 at 2.5.
    const float limit = speed > block.maxSpeed ? speed : block.maxSpeed;
    if (isGround(partner)) {
        v = reflect(v, n);
        v.x += 0.2f * n.x;
        v.y += 0.2f * n.y;
        p.x += n.x;
        p.y += n.y;
        p.z += n.z;
        v.z = 0;
    } else if (isFraction(partner)) {
        v.x += 0.003f * n.x;
        v.y += 0.003f * n.y;
        v.z = 0;
    } else if (isEnemy(partner)) {
        // The block is moved back by its speed plus 0.5, more than one step at that speed, to get
        // clear of the enemy.
        const float k = v.length() + 0.5f;
        p.x += k * n.x;
        p.y += k * n.y;
        p.z += k * n.z;
        v.x += 0.8f * n.x;
        v.y += 0.8f * n.y;
        v.z = 0;
    }
    if (v.length() > limit) {
        v.normalize();
        v = ulk::vector4(v.x * limit, v.y * limit, v.z * limit, 1);
    }
    block.setVel(v);
    block.setPosition(p);
}

template <typename T>
void largeResponse(T& block, CollideMessage* message) {
    GameObject* partner = message->sender;
    Solid* solid = toSolid(partner);
    if (!solid) return;
    const ulk::vector4 n = ulk::matrix44::transform(block.getParentInverseMatrix(), message->normal);
    ulk::vector4 v = block.velocity;
    ulk::vector4 p = block.getRelativePosition();
    const IEnemy* enemy = isFraction(partner) ? nullptr : toEnemy(partner);
    // The block bounces off ground, off solids at least its own size and off enemies with more
    // than 100 life. The volume test is strict, so two equal blocks both bounce. Smaller, weaker
    // enemies leave its course unchanged.
    if (isGround(partner) || !(block.getVolume() > solid->getVolume()) || (enemy && enemy->getLife() > 100)) {
        v = reflect(v, n);
        p.x += 2 * n.x;
        p.y += 2 * n.y;
        p.z += 2 * n.z;
        v.z = 0;
    } else if (isFraction(partner)) {
        v.x += 0.001f * n.x;
        v.y += 0.001f * n.y;
        v.z = 0;
    }
    block.setVel(v);
    block.setPosition(p);
}

}  // namespace

void mediumBlockResponse(SpinningBlockAttrib<Enemy>& block, CollideMessage* message) { mediumResponse(block, message); }
void mediumBlockResponse(SpinningBlockAttrib<Ground>& block, CollideMessage* message) {
    mediumResponse(block, message);
}
void largeBlockResponse(SpinningBlockAttrib<Enemy>& block, CollideMessage* message) { largeResponse(block, message); }
void largeBlockResponse(SpinningBlockAttrib<Ground>& block, CollideMessage* message) { largeResponse(block, message); }

// The value 0 makes this an ordinary destruction, so the onDestroy handlers that test for it still
// create their impact.
void destroyOnGroundContact(GameObject& self, const CollideMessage& message) {
    if (isGround(message.sender)) self.getThreadSpecificMethod()->sendDestroyMessage(message.sender, &self, 0);
}

// ---- MediumBlock, LargeBlock

MediumBlock::MediumBlock() : Base(NoAxisDraw()) {
    setLife(50);
    chargeBonus = 30;
    setBox(ulk::Box(ulk::vector4(25, 25, 25, 1)));
    drawAxis();
    setRotateSpeed(1);
    setMaxSpeed(1.4f);
    setDeceleration(0.98f);
}

void MediumBlock::drawAxis() {
    // Three separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in any order, and the same random sequence could give different axes.
    const float r1 = drawMatchRandom("MediumBlock::MediumBlock()");
    const float r2 = drawMatchRandom("MediumBlock::MediumBlock()");
    const float r3 = drawMatchRandom("MediumBlock::MediumBlock()");
    setAxis(ulk::vector4(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f, 0));
}

void MediumBlock::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) spawnImpact();
}

void MediumBlock::spawnImpact() { createSmallImpact(getPosition()); }

LargeBlock::LargeBlock() {
    setLife(100);
    chargeBonus = 60;
    setBox(ulk::Box(ulk::vector4(40, 40, 40, 1)));
    drawAxis();
    setRotateSpeed(0.3f);
    setMaxSpeed(1);
    setDeceleration(0.96f);
    setAccelScale(0.5f);
}

void LargeBlock::spawnImpact() { createMediumImpact(getPosition()); }

// ---- terrain blocks

void CrashGround::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) spawnImpact();
}

void CrashGround::spawnImpact() { createSmallImpact(getPosition()); }

void BigCrashGround::spawnImpact() { createMediumImpact(getPosition()); }

void CoverGround::onCollide(CollideMessage* message) {
    Ground::onCollide(message);
    destroyOnGroundContact(*this, *message);
}

void CoverGround::setMaterial() {
    static const GLfloat ambient[4] = {0.1f, 0.1f, 0.3f, 1};
    static const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}

}  // namespace zorvan
