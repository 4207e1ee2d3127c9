/*
 * Builds the carrier from a hull box, six hatches and five extra boxes, and steers it with one of
 * two controllers. The carrier stays invincible while one of its hatch pointers is still set;
 * onUpdate clears those of dead hatches and lifts the protection when none is left. A controller's
 * onConstruct gives the hatches their own generators with staggered waits, and its onUpdate then
 * moves the ship frame by frame. Hatches and boxes are children of the carrier, saved as ids and
 * linked again in reconstructLinkage in the order they were written.
 */
#include "zorvan/actors/LargeCarrier.h"

#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(LargeCarrier, "class zorvan::LargeCarrier");
ZORVAN_REGISTER_CONTROLER(LargeCarrier_GenFighter, "class zorvan::LargeCarrier_GenFighter");
ZORVAN_REGISTER_CONTROLER(LargeCarrier_GenMissileShell, "class zorvan::LargeCarrier_GenMissileShell");

namespace {

// Mounting point and facing of one hatch, relative to the carrier.
struct HatchSpec {
    ulk::vector4 position;
    ulk::vector4 direction;
};
// The index matters: hatches i and i + 3 sit at the same x on opposite sides, and the wait tables
// of both controllers rely on this order.
const HatchSpec kHatches[6] = {
    {ulk::vector4(105, 5, 0, 1), ulk::vector4(0, 1, 0, 0)},   {ulk::vector4(0, 5, 0, 1), ulk::vector4(0, 1, 0, 0)},
    {ulk::vector4(-105, 5, 0, 1), ulk::vector4(0, 1, 0, 0)},  {ulk::vector4(105, -5, 0, 1), ulk::vector4(0, -1, 0, 0)},
    {ulk::vector4(0, -5, 0, 1), ulk::vector4(0, -1, 0, 0)},   {ulk::vector4(-105, -5, 0, 1), ulk::vector4(0, -1, 0, 0)},
};
// Hull pieces in the carrier's own space: one long slab, a tail piece and three cross pieces. They
// only add shape; the box set in the constructor is separate.
const ulk::Box kParts[5] = {
    ulk::Box(ulk::vector4(-155, -40, -30, 1), ulk::vector4(205, 40, -15, 1)),
    ulk::Box(ulk::vector4(-180, -80, -40, 1), ulk::vector4(-140, 80, -10, 1)),
    ulk::Box(ulk::vector4(130, -120, -30, 1), ulk::vector4(170, 120, -10, 1)),
    ulk::Box(ulk::vector4(30, -120, -30, 1), ulk::vector4(70, 120, -10, 1)),
    ulk::Box(ulk::vector4(-70, -120, -30, 1), ulk::vector4(-30, 120, -10, 1)),
};
const ulk::vector4 kBurners[2] = {ulk::vector4(-195, 60, -25, 1), ulk::vector4(-195, -60, -25, 1)};

// sin(n/300 x 90°) in single precision, in this order on every machine.
float glide(int32_t n) {
    // Fast at first, then slowing to a stop: n = 150 gives sin 45° = 0.707, n = 300 gives 1.
    float a = static_cast<float>(n) * (1.0f / 300.0f);
    a = a * 90.0f;
    a = a * (3.14159265f / 180.0f);
    return std::sin(a);
}

}  // namespace

LargeCarrier::LargeCarrier(const boost::intrusive_ptr<IControler>& controler)
    : hatches{}, parts{}, burnerFrame(0), reserved(0) {
    invincible = true;
    glowColor = ulk::vector4(0, 0, 0, 1);
    setControler(controler);
    setBox(ulk::Box(ulk::vector4(165, -50, -30, 1), ulk::vector4(245, 50, 30, 1)));
    setLife(70);
    chargeBonus = 100;
    bound = ulk::Box(ulk::vector4(1500, 1500, 1500, 1));
    for (int i = 0; i < 6; ++i) {
        // Made without a controller; the carrier's controller supplies one in its onConstruct.
        LargeHatch* h = new LargeHatch(boost::intrusive_ptr<IControler>());
        h->setParent(this);
        h->setGroup(getGroup());
        h->setPosition(kHatches[i].position);
        h->setDirection(kHatches[i].direction);
        hatches[i] = h;
    }
    for (int i = 0; i < 5; ++i) {
        BoxModel* p = new BoxModel();
        p->setParent(this);
        p->setBox(kParts[i]);
        parts[i] = p;
    }
    // One group for hull and hatches, so they never collide with each other.
    const uint32_t group = nextGroupId();
    // Has to come after the loop: the override hands the number on to the hatches and replaces the
    // one they were given there.
    setGroup(group);
}

void LargeCarrier::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeObjectIds(out, hatches);
    writeObjectIds(out, parts);
    ulk::writeInt32(out, burnerFrame);
    ulk::writeValue(out, reserved);
}
LargeCarrier::LargeCarrier(ulk::bistream& in) : Base(in), hatches{}, parts{}, burnerFrame(0), reserved(0) {
    // Six hatches and five parts. The count must match what serialize writes, or the fields behind
    // are read from the wrong place.
    readObjectIds(in, 11);
    ulk::readInt32(in, burnerFrame);
    ulk::readValue(in, reserved);
    checkRead(in, "LargeCarrier::LargeCarrier()");
}

void LargeCarrier::reconstructLinkage() {
    Base::reconstructLinkage();
    // Hatches before parts, the order in which their ids were stored.
    for (LargeHatch*& h : hatches) h = ReconstructPart<LargeHatch>(this, true);
    for (BoxModel*& p : parts) p = ReconstructPart<BoxModel>(this);
}

void LargeCarrier::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    burnerFrame += 1;
    bool any = false;
    for (LargeHatch*& h : hatches) {
        // Dropped as soon as it is dead, so setGroup, upgrade and the controllers do not touch it
        // later; they all test for null.
        if (h && h->isDead()) h = nullptr;
        if (h) any = true;
    }
    // Runs once: with invincible cleared, later updates pass over it.
    if (invincible && !any) {
        flash(false);
        invincible = false;
    }
}

void LargeCarrier::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    for (BoxModel* p : parts) {
        if (!p) continue;
        // The part's matrix is applied first and the carrier's second, so the explosions follow
        // the ship's position and heading.
        spawnExplodesInBox(p->box, ulk::matrix44::multiply(getMatrix(), p->getMatrix()), 20, 1.5f);
    }
    if (message->value == 0) createBigImpact(getCenter());
}

void LargeCarrier::draw() {
    Base::draw();
    // The size swings between 55 and 65. At 43 degrees a frame a full swing takes a little over 8
    // frames, which reads as flicker.
    const float s = 60 + 5 * std::sin(static_cast<float>(burnerFrame) * 43.0f * 3.14159265f / 180.0f);
    for (const ulk::vector4& b : kBurners)
        drawSpritePlane(ulk::matrix44::transform(getMatrix(), b), "burner.png", ulk::vector4(s, s, s, 1), 0);
}

void LargeCarrier::drawBox() {
    Base::drawBox();
    if (invincible) {
        // Emission is lasting GL state, so it is cleared here before the hull pieces are drawn;
        // they show no glow during the protection.
        static const GLfloat none[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT, GL_EMISSION, none);
    }
    for (BoxModel* p : parts)
        if (p && !p->isDead()) p->draw();
}

void LargeCarrier::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (LargeHatch* h : hatches)
        if (h) h->setGroup(group);
}

void LargeCarrier::upgrade() {
    Base::upgrade();
    for (LargeHatch* h : hatches)
        if (h) h->upgrade();
}

// ---- controllers

void LargeCarrier_GenFighter::serialize(ulk::bostream& out) const {
    LargeCarrier_Controler::serialize(out);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, target);
    ulk::writeValue(out, speed);
    ulk::writeInt32(out, frame);
}
LargeCarrier_GenFighter::LargeCarrier_GenFighter(ulk::bistream& in)
    : LargeCarrier_Controler(in), start(0, 0, 0, 1), target(0, 0, 0, 1), speed(0), frame(0) {
    ulk::readVector4(in, start);
    ulk::readVector4(in, target);
    ulk::readValue(in, speed);
    ulk::readInt32(in, frame);
    checkRead(in, "LargeCarrier_GenFighter::LargeCarrier_GenFighter()");
}

void LargeCarrier_GenFighter::onConstruct(ConstructMessage*) {
    // Pairs at the same x share a wait, so the hatches start from x = 105 and work towards x =
    // -105, 50 frames apart.
    static const int32_t waits[6] = {200, 250, 300, 200, 250, 300};
    for (int32_t i = 0; i < getHatchCount(); ++i) {
        LargeHatch* h = getHatch(i);
        if (!h) continue;
        Hatch_GenRushFighter* c = new Hatch_GenRushFighter();
        c->wait = waits[i];
        h->setControler(c);
    }
    // Start and target are fixed once here; onUpdate interpolates between them instead of adding
    // up steps.
    start = getRelativePosition();
    target = start + scaled(getDirection(), 500, 0);
    target.w = 1;
}

void LargeCarrier_GenFighter::onUpdate(UpdateMessage*) {
    const int32_t n = frame + 1;
    frame = n;
    ulk::vector4 p;
    // At n = 299 the glide is within 0.01 of the target, so the cruise can go on from wherever the
    // ship stands without a visible jump.
    if (n < 300) {
        const float e = glide(n);
        p = ulk::vector4(start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e,
                         start.z + (target.z - start.z) * e, 1);
    } else {
        // Speed starts at 0, reaches 0.7 after about 140 frames and holds there. From frame 1200
        // it climbs again and settles near 1.5 after about 270 more. The test precedes the
        // addition, so it may end a fraction of a step above the limit.
        if (n < 1200) {
            if (speed < 0.7f) speed += 0.005f;
        } else {
            if (speed < 1.5f) speed += 0.003f;
        }
        const ulk::vector4& r = getRelativePosition();
        const ulk::vector4& d = getDirection();
        p = ulk::vector4(r.x + d.x * speed, r.y + d.y * speed, r.z + d.z * speed, 1);
    }
    setPosition(p);
}

void LargeCarrier_GenMissileShell::serialize(ulk::bostream& out) const {
    LargeCarrier_Controler::serialize(out);
    ulk::writeVector4(out, offset);
    ulk::writeInt32(out, frame);
    ulk::writeBool(out, leftSide);
}
LargeCarrier_GenMissileShell::LargeCarrier_GenMissileShell(ulk::bistream& in)
    : LargeCarrier_Controler(in), offset(0, 0, 0, 1), frame(0), leftSide(false) {
    ulk::readVector4(in, offset);
    ulk::readInt32(in, frame);
    ulk::readBool(in, leftSide);
    checkRead(in, "LargeCarrier_GenMissileShell::LargeCarrier_GenMissileShell()");
}

void LargeCarrier_GenMissileShell::onConstruct(ConstructMessage*) {
    static const int32_t waits[6] = {0, 80, 160, 0, 80, 160};
    for (int32_t i = 0; i < getHatchCount(); ++i) {
        LargeHatch* h = getHatch(i);
        if (!h) continue;
        Hatch_GenMissileShell* c = new Hatch_GenMissileShell();
        c->wait = waits[i];
        h->setControler(c);
    }
    setDirection(ulk::vector4(0, 1, 0, 0));
    // Only the sign depends on the side: the slide goes towards negative x when leftSide is set.
    offset = leftSide ? ulk::vector4(-450, 0, 0, 1) : ulk::vector4(450, 0, 0, 1);
}

void LargeCarrier_GenMissileShell::onUpdate(UpdateMessage*) {
    const int32_t n = frame + 1;
    frame = n;
    if (n <= 300) {
        // Adds just this frame's share of the slide, because the scroll below moves the ship too
        // and an absolute position would wipe that out. The shares add up to glide(300) - glide(0)
        // = 1, so the whole 450 is covered; the first frame moves about 2.4.
        const float f = glide(n) - glide(n - 1);
        const ulk::vector4& r = getRelativePosition();
        setPosition(ulk::vector4(r.x + offset.x * f, r.y + offset.y * f, r.z + offset.z * f, 1));
    }
    // Half the stage's scroll, as a point, so the inverse's translation counts.
    const ulk::vector4 v = scaled(getGlobalsVector(), 0.5f, 1);
    // Positions are relative to the parent, so the scroll is brought into its space before it is
    // added.
    const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), v);
    // Read again, since the slide above may have just changed it.
    const ulk::vector4& r = getRelativePosition();
    setPosition(ulk::vector4(r.x + d.x, r.y + d.y, r.z + d.z, 1));
}

}  // namespace zorvan
