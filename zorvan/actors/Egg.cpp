/*
 * Runs an enemy core enclosed by two sliding halves that carry three plates each, together with
 * the controllers that fly it and fire from it. While plates remain they shield the core from
 * collisions; when the last is gone the core is destroyed. Egg_Mine holds the whole timetable:
 * arrive spinning, open and attack, close, then back away and be killed. The missile and laser
 * controllers shown here supply their own attack(). Shots depend on the plates, so damage to the
 * shell also reduces the firepower.
 */
#include "zorvan/actors/Egg.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// Each row gives an index into Egg::halves and a box in that half's frame. The order matters:
// attack() tests rows 0 and 3, the middle plates, and streams store the plates by index.
const PodPlate kPodPlates[6] = {
    {0, ulk::vector4(-15, 10, -25, 1), ulk::vector4(15, 40, 25, 1)},
    {0, ulk::vector4(10, 0, -15, 1), ulk::vector4(30, 30, 15, 1)},
    {0, ulk::vector4(-30, 0, -15, 1), ulk::vector4(-10, 30, 15, 1)},
    {1, ulk::vector4(-15, -40, -25, 1), ulk::vector4(15, -10, 25, 1)},
    {1, ulk::vector4(10, -30, -15, 1), ulk::vector4(30, 0, 15, 1)},
    {1, ulk::vector4(-30, -30, -15, 1), ulk::vector4(-10, 0, 15, 1)},
};

void setHalfY(ChildLayer* half, float y) {
    const ulk::vector4& r = half->getRelativePosition();
    half->setPosition(ulk::vector4(r.x, y, r.z, r.w));
}

ZORVAN_REGISTER_OBJECT(Egg, "class zorvan::Egg");
ZORVAN_REGISTER_OBJECT(Egg::Parts, "class zorvan::Egg::Parts");
ZORVAN_REGISTER_CONTROLER(Egg_Mine, "class zorvan::Egg_Mine");
ZORVAN_REGISTER_CONTROLER(Egg_Missile, "class zorvan::Egg_Missile");
ZORVAN_REGISTER_CONTROLER(Egg_Laser, "class zorvan::Egg_Laser");


void Egg::Parts::onCollide(CollideMessage* message) {
    ChildEnemy::onCollide(message);
    const Solid* solid = toSolid(message->sender);
    // A very large solid destroys the plate at once, in that solid's name; other contacts pass on
    // collision damage with a factor of 0.1, against 1 for the bare core.
    if (solid && solid->getVolume() >= 1000000)
        getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
    else
        takeCollisionDamage(*message, *this, 0.1f);
}

Egg::Egg(const boost::intrusive_ptr<IControler>& controler)
    : halves{nullptr, nullptr}, plates{}, frame(0), shellState(0) {
    setLife(5);
    chargeBonus = 25;
    setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
    setAccelScale(0.5f);
    for (ChildLayer*& h : halves) {
        h = new ChildLayer();
        h->setParent(this);
        // Held by the Egg, so a half outlives its plates until it lets go.
        h->attachChild();
    }
    for (int i = 0; i < 6; ++i) {
        Parts* p = new Parts();
        p->setLife(5);
        p->chargeBonus = 0;
        p->setParent(halves[kPodPlates[i].half]);
        p->setGroup(getGroup());
        p->setBox(ulk::Box(kPodPlates[i].min, kPodPlates[i].max));
        plates[i] = p;
    }
    setControler(controler);
}

void Egg::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    for (const ChildLayer* h : halves) ulk::writeInt32(out, getObjectId(h));
    for (const Parts* p : plates) ulk::writeInt32(out, getObjectId(p));
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, shellState);
}
Egg::Egg(ulk::bistream& in) : Base(in), halves{nullptr, nullptr}, plates{}, frame(0), shellState(0) {
    // Eight ids: the two halves, then the six plates. serialize() and reconstructLinkage() keep
    // the same order, and a change to one must be made in all three.
    for (int i = 0; i < 8; ++i) readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, shellState);
    checkRead(in, "Egg::Egg()");
}

void Egg::reconstructLinkage() {
    Base::reconstructLinkage();
    for (ChildLayer*& h : halves) h = ReconstructPart<ChildLayer>(this);
    for (Parts*& p : plates) p = ReconstructPart<Parts>(this, true);
}

void Egg::draw() {
    static const GLfloat red[4] = {1, 0.2f, 0.2f, 1};
    static const GLfloat blue[4] = {0.2f, 0.2f, 1, 1};
    static const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, upgraded ? red : blue);
    HitFlashLayer::draw();
    // Emission is GL state that outlasts this draw, so it is put back to black or later objects
    // would glow too.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

void Egg::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    bool any = false;
    for (Parts*& p : plates) {
        // Dead plates are dropped here, and the null pointers are what onCollide(), setGroup() and
        // upgrade() go by.
        if (p && p->isDead()) p = nullptr;
        if (p) any = true;
    }
    if (!any) {
        // Without plates the core goes with no sender named, and the shell movement below is
        // skipped.
        getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
        return;
    }
    ++frame;
    // Opening moves each half 1 unit per update, so it takes 25 updates from closed. The state is
    // tested only on entry: when the first half clears it, the second still makes its step in the
    // same update.
    if (shellState == 1) {
        if (ChildLayer* h = halves[0]) {
            const float y = h->getRelativePosition().y + 1;
            setHalfY(h, y);
            if (std::fabs(y) >= 25) shellState = 0;
        }
        if (ChildLayer* h = halves[1]) {
            const float y = h->getRelativePosition().y - 1;
            setHalfY(h, y);
            if (std::fabs(y) >= 25) shellState = 0;
        }
    } else if (shellState == 2) {
        if (ChildLayer* h = halves[0]) {
            // The clamp makes the last step land on exactly 0, which the equality test below
            // relies on.
            const float y = std::max(h->getRelativePosition().y - 1, 0.0f);
            setHalfY(h, y);
            if (y == 0) shellState = 0;
        }
        if (ChildLayer* h = halves[1]) {
            const float y = std::min(h->getRelativePosition().y + 1, 0.0f);
            setHalfY(h, y);
            if (y == 0) shellState = 0;
        }
    }
}

void Egg::onKill(KillMessage* message) {
    // Checked before the base handles the message, so that a further kill message to a dead Egg
    // does not release the halves a second time.
    if (!isDead()) {
        for (ChildLayer* h : halves)
            if (h) h->detachChild();
    }
    Base::onKill(message);
}

void Egg::onDestroy(DestroyMessage* message) { destroyWithExplosion2(*this, message); }

void Egg::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    // One remaining plate is enough to protect the core. A plate that has died since the last
    // update still counts until onUpdate() clears its pointer.
    for (const Parts* p : plates)
        if (p) return;
    takeCollisionDamage(*message, *this, 1);
}

void Egg::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Parts* p : plates)
        if (p) p->setGroup(group);
}

void Egg::upgrade() {
    Base::upgrade();
    // Life is set back to 5, so an upgrade also undoes damage already taken by the core.
    setLife(5);
    setAccelScale(0.3f);
    for (Parts* p : plates)
        if (p) p->upgrade();
}

// ---- controllers

void Egg_Mine::serialize(ulk::bostream& out) const {
    Egg_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeValue(out, distance);
    ulk::writeVector4(out, movement);
    ulk::writeVector4(out, startDirection);
    ulk::writeBool(out, drift);
    ulk::writeInt32(out, phase);
}
Egg_Mine::Egg_Mine(ulk::bistream& in)
    : Egg_Controler(in),
      counter(0),
      distance(0),
      movement(0, 0, 0, 1),
      startDirection(0, 0, 0, 1),
      drift(false),
      phase(0) {
    ulk::readInt32(in, counter);
    ulk::readValue(in, distance);
    ulk::readVector4(in, movement);
    ulk::readVector4(in, startDirection);
    ulk::readBool(in, drift);
    ulk::readInt32(in, phase);
    checkRead(in, "Egg_Mine::Egg_Mine()");
}

void Egg_Mine::onConstruct(ConstructMessage*) {
    movement = scaled(getDirection(), distance);
    // Kept so that the spin is worked out from a fixed direction in each update and rounding
    // errors do not build up.
    startDirection = getDirection();
}

void Egg_Mine::onUpdate(UpdateMessage*) {
    switch (phase) {
        case 0: {
            const int32_t k = ++counter;
            moveBy(movement, easeOut(k, 180), easeOut(k - 1, 180));
            // 720 degrees is two full turns, so a completed ease leaves the Egg facing its
            // starting direction.
            setDirection(rotatedAboutZ(startDirection, 720 * easeOut(k, 180)));
            if (k == 180) {
                phase = 1;
                counter = 0;
            }
            break;
        }
        case 1:
            // Counts from 1: the shell opens and the attack is made on the first update, closing
            // starts at 120 and the retreat is set up at 220. The 100 updates between leave ample
            // time for the 25 that closing takes.
            ++counter;
            if (counter == 1) {
                openShell();
                attack();
            }
            if (counter == 120) closeShell();
            if (counter == 220) {
                // The negative length moves the Egg 300 units backwards along its direction,
                // without turning it.
                movement = scaled(getDirection(), -300);
                phase = 2;
                counter = 0;
            }
            break;
        case 2: {
            const int32_t k = ++counter;
            moveBy(movement, easeIn(k, 120), easeIn(k - 1, 120));
            // A kill message rather than a destroy message, so leaving does not go through the
            // explosion in onDestroy(). An undamaged Egg gets here after 180 + 220 + 120 = 520
            // updates.
            if (k == 120) object()->getThreadSpecificMethod()->sendKillMessage(nullptr, object());
            break;
        }
        default:
            break;
    }
    if (drift) driftStep();
}

ulk::vector4 Egg_Mine::muzzle(const ulk::vector4& offset) const {
    // The parent's inverse takes the parent's share out of the Egg's matrix, which leaves the
    // offset in the parent's frame, where the shots are placed. The offset follows the Egg's
    // rotation.
    const ulk::matrix44 m = ulk::matrix44::multiply(getParentInverseMatrix(), getMatrix());
    return turnAsPoint(m, offset);
}

void Egg_Mine::attack() {
    const ulk::vector4 offsets[2] = {ulk::vector4(0, 25, 0, 1), ulk::vector4(0, -25, 0, 1)};
    const int plates[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        // A half that has lost its middle plate does not fire; with both gone the attack does
        // nothing.
        if (!getPart(plates[i])) continue;
        MiniBurstMine* mine = new MiniBurstMine();
        mine->setParent(getParentLayer(getParent()));
        mine->setPosition(muzzle(offsets[i]));
        mine->setGroup(getGroup());
    }
}

void Egg_Missile::attack() {
    const ulk::vector4 offsets[2] = {ulk::vector4(-15, 25, 0, 1), ulk::vector4(-15, -25, 0, 1)};
    const int plates[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        if (!getPart(plates[i])) continue;
        BurstMissile* missile = new BurstMissile(drift);
        missile->setParent(getParentLayer(getParent()));
        missile->setPosition(muzzle(offsets[i]));
        missile->setDirection(getDirection());
        missile->setGroup(getGroup());
    }
}

void Egg_Laser::attack() {
    const ulk::vector4 offsets[2] = {ulk::vector4(-15, 25, 0, 1), ulk::vector4(-15, -25, 0, 1)};
    const int plates[2] = {0, 3};
    // The extra beams of an upgraded Egg turn 70 degrees to opposite sides. With both middle
    // plates it creates four bits, otherwise at most two.
    const float fan[2] = {70, -70};
    const ulk::vector4& d = getDirection();
    for (int i = 0; i < 2; ++i) {
        if (!getPart(plates[i])) continue;
        const ulk::vector4 start = muzzle(offsets[i]);
        // The bit is placed 60 units ahead of the muzzle along its beam, while the muzzle itself
        // is passed on as the start.
        createLaserBit(start + scaled(d, 60, 0), object(), start, d, 40);
        if (isUpgraded()) createLaserBit(start + scaled(rotatedAboutZ(d, fan[i]), 60, 0), object(), start, d, 40);
    }
}

}  // namespace zorvan
