/*
 * Runs a winged craft as a body with two separate wing objects, steered by a replaceable
 * controller. The controllers set velocity and direction or shift the position directly, while
 * Fighter::onUpdate adds the velocity to the position once per frame. Once a wing is found dead
 * the controller is dropped and the body drifts and spins by itself. Body and wings share one
 * contact rule, and group changes and upgrades are passed from the body to the wings still
 * present.
 */
#include "zorvan/actors/Fighter.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Fighter, "class zorvan::Fighter");
ZORVAN_REGISTER_OBJECT(Fighter::Parts, "class zorvan::Fighter::Parts");
ZORVAN_REGISTER_CONTROLER(Fighter_Rush, "class zorvan::Fighter_Rush");
ZORVAN_REGISTER_CONTROLER(Fighter_Straight, "class zorvan::Fighter_Straight");

namespace {

// Index 0 is the wing on the +y side and index 1 its mirror on -y. The wings array, kBurner and
// the spin direction in onUpdate rely on the same order.
const ulk::vector4 kWingBox[2][2] = {
    {ulk::vector4(-30, 2, -12.5f, 1), ulk::vector4(5, 25, 5, 1)},
    {ulk::vector4(-30, -25, -12.5f, 1), ulk::vector4(5, -2, 5, 1)},
};
const ulk::vector4 kBurner[2] = {ulk::vector4(-35, 13.5f, 0, 1), ulk::vector4(-35, -13.5f, 0, 1)};

// Deals 2 to a solid that is not debris and breaks in its name.
void ram(GameObject& self, CollideMessage* message) {
    GameObject* partner = message->sender;
    if (!isSolid(partner) || isFraction(partner)) return;
    self.getThreadSpecificMethod()->sendDamageMessage(&self, partner, 2, nullptr);
    // The partner is the sender, so a player who is rammed is paid the chargeBonus. The value 0
    // makes BasicEnemy::onDestroy leave debris.
    self.getThreadSpecificMethod()->sendDestroyMessage(partner, &self, 0);
}

}  // namespace

void destroyWithExplosion2(BasicEnemy& enemy, DestroyMessage* message) {
    // The qualified call bypasses virtual dispatch. A plain enemy.onDestroy(message) on a Fighter
    // would come back to this function and recurse without end.
    enemy.BasicEnemy::onDestroy(message);
    if (IResource* resource = getActorResource())
        if (boost::intrusive_ptr<ISound> sound = resource->getSound("explosion2.wav")) sound->play(1, 0);
}

void Fighter::Parts::onCollide(CollideMessage* message) {
    ChildEnemy::onCollide(message);
    ram(*this, message);
}

Fighter::Fighter(const boost::intrusive_ptr<IControler>& controler) : wings{nullptr, nullptr}, frame(0), spin(0) {
    setLife(5);
    chargeBonus = 15;
    setBox(ulk::Box(ulk::vector4(-5, -12.5f, -12.5f, 1), ulk::vector4(20, 12.5f, 12.5f, 1)));
    for (int i = 0; i < 2; ++i) {
        Parts* w = new Parts();
        w->setLife(2);
        // Breaking a wing pays nothing; only the body carries a reward.
        w->chargeBonus = 0;
        w->setParent(this);
        w->setGroup(getGroup());
        w->setBox(ulk::Box(kWingBox[i][0], kWingBox[i][1]));
        wings[i] = w;
    }
    // Attached last, when the box, the reward and both wings are already in place.
    setControler(controler);
}

void Fighter::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    for (const Parts* w : wings) ulk::writeInt32(out, getObjectId(w));
    ulk::writeInt32(out, frame);
    ulk::writeValue(out, spin);
}
// The two wing ids are only noted here, so the wings stay null until reconstructLinkage fills them
// in the same order, wing 0 first.
Fighter::Fighter(ulk::bistream& in) : Base(in), wings{nullptr, nullptr}, frame(0), spin(0) {
    readLinkageId(in);
    readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readValue(in, spin);
    checkRead(in, "Fighter::Fighter()");
}

void Fighter::reconstructLinkage() {
    Base::reconstructLinkage();
    for (Parts*& w : wings) w = ReconstructPart<Parts>(this, true);
}

void Fighter::draw() {
    BasicEnemy::draw();
    // The flame size swings between 24.5 and 29.5. The angle advances 53 degrees a frame, so frame
    // 0 gives 27 and frame 1 about 29, which reads as a flicker.
    const float s = 27 + 2.5f * std::sin(static_cast<float>(frame) * 53.0f * 3.14159265f / 180.0f);
    for (int i = 0; i < 2; ++i) {
        if (!wings[i]) continue;
        drawSpritePlane(ulk::matrix44::transform(getMatrix(), kBurner[i]), "burner.png", ulk::vector4(s, s, s, 1), 1);
    }
}

void Fighter::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    ++frame;
    // Dead wings are cleared before anything below tests the pointers; draw, setGroup and upgrade
    // also count on null meaning a lost wing.
    for (Parts*& w : wings)
        if (w && w->isDead()) w = nullptr;
    // One lost wing is enough. The block below then takes over in this same frame.
    if (controler && (!wings[0] || !wings[1])) setControler(nullptr);
    if (!controler) {
        const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), getDriftVelocity());
        // The drift goes into the velocity itself on each frame without a controller, whereas
        // driftStep shifts only the position.
        setVel(ulk::vector4(velocity.x + d.x, velocity.y + d.y, velocity.z + d.z, 0));
        // Spin is in degrees per frame and changes by 0.1 a frame, so it takes about 30 frames to
        // reach the limit of 3. With both wings gone neither branch runs and the last spin is
        // kept.
        if (!wings[0] && wings[1])
            spin = std::min(spin + 0.1f, 3.0f);
        else if (!wings[1] && wings[0])
            spin = std::max(spin - 0.1f, -3.0f);
        setDirection(rotatedAboutZ(direction, spin));
    }
    const ulk::vector4& r = getRelativePosition();
    setPosition(ulk::vector4(r.x + velocity.x, r.y + velocity.y, r.z + velocity.z, 1));
}

void Fighter::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    ram(*this, message);
}

void Fighter::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Parts* w : wings)
        if (w) w->setGroup(group);
}

void Fighter::upgrade() {
    // A fresh body goes from life 5 to 12.5 and from a reward of 15 to 30. Each wing goes from
    // life 2 to 5, and its reward stays 0.
    Base::upgrade();
    setAccelScale(0.5f);
    for (Parts* w : wings)
        if (w) w->upgrade();
}

// ---- controllers

void Fighter_Straight::serialize(ulk::bostream& out) const {
    Fighter_Controler::serialize(out);
    ulk::writeValue(out, speed);
    ulk::writeBool(out, drift);
}
Fighter_Straight::Fighter_Straight(ulk::bistream& in) : Fighter_Controler(in), speed(0), drift(false) {
    ulk::readValue(in, speed);
    ulk::readBool(in, drift);
    checkRead(in, "Fighter_Straight::Fighter_Straight()");
}

// The velocity is set once, with w = 0 as a direction. After that Fighter::onUpdate carries the
// craft on, and this controller adds just the optional drift.
void Fighter_Straight::onConstruct(ConstructMessage*) { setVel(scaled(getDirection(), speed, 0)); }

void Fighter_Straight::onUpdate(UpdateMessage*) {
    if (drift) driftStep();
}

void Fighter_Rush::serialize(ulk::bostream& out) const {
    Fighter_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeValue(out, distance);
    ulk::writeBool(out, drift);
    ulk::writeInt32(out, phase);
}
Fighter_Rush::Fighter_Rush(ulk::bistream& in) : Fighter_Controler(in), counter(0), distance(0), drift(false), phase(0) {
    ulk::readInt32(in, counter);
    ulk::readValue(in, distance);
    ulk::readBool(in, drift);
    ulk::readInt32(in, phase);
    checkRead(in, "Fighter_Rush::Fighter_Rush()");
}

// Phase 0 slides out, phase 1 turns and phase 2 accelerates. The counter restarts at each change,
// and both are saved so that a loaded fighter resumes mid-phase.
void Fighter_Rush::onUpdate(UpdateMessage*) {
    switch (phase) {
        case 0: {
            const int32_t k = ++counter;
            // Below 3 there is no frame to move in: the slide is skipped.
            const int32_t n = static_cast<int32_t>(distance / 3);
            // Distance 90 gives 30 frames: the first step covers about 4.7 and the last about
            // 0.12, and together they add up to 90.
            if (n > 0) moveBy(scaled(getDirection(), distance), easeOut(k, n), easeOut(k - 1, n));
            if (k >= n) {
                phase = 1;
                counter = 0;
                // Fighter::setGroup hands the new group to the wings too, so the craft stays in
                // one group.
                setGroup(nextGroupId());
            }
            break;
        }
        case 1: {
            ++counter;
            const ulk::vector4& p = getPosition();
            // The target is looked up again on each of the 40 frames, so a moving one is followed
            // until the phase ends. Phase 2 leaves the direction alone.
            ulk::vector4 v = getTargetPosition(p) - p;
            v.normalize();
            v = turnAsPoint(getParentInverseMatrix(), v);
            const ulk::vector4& d = getDirection();
            setDirection(ulk::vector4(d.x + 0.1f * v.x, d.y + 0.1f * v.y, d.z + 0.1f * v.z, 0));
            if (counter == 40) {
                phase = 2;
                counter = 0;
            }
            break;
        }
        case 2: {
            const ulk::vector4& v = getVelocity();
            // The limit is tested before the step, so the last step may pass it slightly. With a
            // unit direction and a start from rest, 5 takes about 50 frames and 8 about 80.
            if (v.length() < (isUpgraded() ? 8.0f : 5.0f)) {
                const ulk::vector4& d = getDirection();
                setVel(ulk::vector4(v.x + 0.1f * d.x, v.y + 0.1f * d.y, v.z + 0.1f * d.z, 0));
            }
            break;
        }
        default:
            break;
    }
    // Applied in every phase, on top of the slide or the velocity.
    if (drift) driftStep();
}

}  // namespace zorvan
