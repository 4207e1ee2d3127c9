/*
 * Runs an armoured ship and the two controllers that move it. Turtle keeps plain pointers to its
 * parts, drops those that have died, and takes a missing core as the start of a burn-out that ends
 * in a destroy message to itself. A controller fixes an offset in onConstruct, which has to come
 * before its updates, and then adds a share of it per update through armorSlideStep. Links between
 * objects are read as ids first and become pointers in reconstructLinkage.
 */
#include "zorvan/actors/Turtle.h"

#include <cmath>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Turtle, "class zorvan::Turtle");
ZORVAN_REGISTER_CONTROLER(Turtle_Wait, "class zorvan::Turtle_Wait");
ZORVAN_REGISTER_CONTROLER(Turtle_Sliding, "class zorvan::Turtle_Sliding");

namespace {

// Burner places in the ship's own frame. Entry i goes with plates[i], so only the first four
// plates carry a burner.
const ulk::vector4 kBurners[4] = {
    ulk::vector4(120, 100, -35, 1),
    ulk::vector4(120, -100, -35, 1),
    ulk::vector4(-120, 100, -35, 1),
    ulk::vector4(-120, -100, -35, 1),
};

template <typename T>
void forgetDead(T*& p) {
    if (p && p->isDead()) p = nullptr;
}

}  // namespace

float armorSlideStep(int32_t k, int32_t n) {
    // The steps telescope: over k = 1 to n they add up to sin 90° - sin 0° = 1, so adding offset x
    // step each time covers the whole offset, fast at first and slowing to the end. With n = 240,
    // step 1 is about 0.0065 and step 240 about 0.00002. n must not be 0.
    const float quarter = 90.0f * 3.14159265358979f / 180.0f;
    const float step = 1.0f / static_cast<float>(n);
    return std::sin(static_cast<float>(k) * step * quarter) - std::sin(static_cast<float>(k - 1) * step * quarter);
}

// ---- Turtle

Turtle::Turtle() : core(nullptr), plates{}, forts{}, group(0), burnerFrame(0), wreckFrame(0) {}

void Turtle::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(core));
    writeObjectIds(out, plates);
    writeObjectIds(out, forts);
    ulk::writeInt32(out, group);
    ulk::writeInt32(out, burnerFrame);
    ulk::writeInt32(out, wreckFrame);
}
Turtle::Turtle(ulk::bistream& in)
    : Base(in), core(nullptr), plates{}, forts{}, group(0), burnerFrame(0), wreckFrame(0) {
    // These are 19 ids in the order serialize wrote them; the pointers stay null until
    // reconstructLinkage.
    readObjectIds(in, 1 + 14 + 4);
    ulk::readInt32(in, group);
    ulk::readInt32(in, burnerFrame);
    ulk::readInt32(in, wreckFrame);
    checkRead(in, "Turtle::Turtle()");
}

void Turtle::reconstructLinkage() {
    Base::reconstructLinkage();
    // The order must match the written ids: core, plates, forts. Any other order would pair a
    // pointer with another part's id.
    core = ReconstructPart<ArmorShip::Core>(this, true);
    for (ArmorShip::Parts*& p : plates) p = ReconstructPart<ArmorShip::Parts>(this, true);
    for (ArmorShip::Fort*& f : forts) f = ReconstructPart<ArmorShip::Fort>(this, true);
}

void Turtle::draw() {
    // The flame size swings between 64 and 76; at 34° per update one swing takes about 10.6
    // updates.
    const float s = 70 + 6 * std::sin(static_cast<float>(burnerFrame) * 34.0f * 3.14159265f / 180.0f);
    for (int i = 0; i < 4; ++i) {
        if (!plates[i]) continue;
        drawSpritePlane(ulk::matrix44::transform(getMatrix(), kBurners[i]), "burner.png", ulk::vector4(s, s, s, 1), 1);
    }
}

void Turtle::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // Cleared before the wreck test below, which reads a null core as a dead one.
    forgetDead(core);
    for (ArmorShip::Parts*& p : plates) forgetDead(p);
    for (ArmorShip::Fort*& f : forts) forgetDead(f);
    burnerFrame += 1;
    if (!core) {
        // Counts the updates without a core. The glow grows with it, from (0.012, 0.005, 0) at 1
        // to (1.2, 0.5, 0) at 100. Testing for exactly 100 sends the message once, though the
        // count runs on.
        wreckFrame += 1;
        const float w = static_cast<float>(wreckFrame);
        for (ArmorShip::Parts* p : plates)
            if (p) p->glow = ulk::vector4(0.012f * w, 0.005f * w, 0, 1);
        if (wreckFrame == 100) getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
    }
    const ulk::vector4& p = getRelativePosition();
    setPosition(ulk::vector4(p.x + velocity.x, p.y + velocity.y, p.z + velocity.z, 1));
}

void Turtle::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    // Only value 0 brings the explosion; other values skip it.
    if (message->value == 0) createBigImpact(getPosition());
}

void Turtle::setGroup(uint32_t g) {
    group = static_cast<int32_t>(g);
    if (core) core->setGroup(g);
    for (ArmorShip::Parts* p : plates)
        if (p) p->setGroup(g);
}

// ---- Turtle_Wait

void Turtle_Wait::serialize(ulk::bostream& out) const {
    Turtle_Controler::serialize(out);
    ulk::writeVector4(out, offset);
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, distance);
    ulk::writeBool(out, followDrift);
}
Turtle_Wait::Turtle_Wait(ulk::bistream& in)
    : Turtle_Controler(in), offset(0, 0, 0, 1), frame(0), distance(0), followDrift(false) {
    ulk::readVector4(in, offset);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, distance);
    ulk::readBool(in, followDrift);
    checkRead(in, "Turtle_Wait::Turtle_Wait()");
}

// The glide is fixed from the direction held now; a later turn does not bend it.
void Turtle_Wait::onConstruct(ConstructMessage*) { offset = scaled(getDirection(), distance, 1); }

void Turtle_Wait::onUpdate(UpdateMessage*) {
    const int32_t n = ++frame;
    if (n <= 240) {
        // Only this update's share is added to the current position, so the ship's velocity and
        // the drift add to the glide instead of being overwritten.
        const float f = armorSlideStep(n, 240);
        const ulk::vector4& p = getRelativePosition();
        setPosition(ulk::vector4(p.x + offset.x * f, p.y + offset.y * f, p.z + offset.z * f, 1));
    }
    // Outside the test above, so the drift acts during the glide as well as after it.
    if (followDrift) driftStep();
}

// ---- Turtle_Sliding

void Turtle_Sliding::serialize(ulk::bostream& out) const {
    Turtle_Controler::serialize(out);
    ulk::writeVector4(out, offset);
    ulk::writeInt32(out, frame);
    ulk::writeBool(out, leftSide);
}
Turtle_Sliding::Turtle_Sliding(ulk::bistream& in)
    : Turtle_Controler(in), offset(0, 0, 0, 1), frame(0), leftSide(false) {
    ulk::readVector4(in, offset);
    ulk::readInt32(in, frame);
    ulk::readBool(in, leftSide);
    checkRead(in, "Turtle_Sliding::Turtle_Sliding()");
}

void Turtle_Sliding::onConstruct(ConstructMessage*) {
    setDirection(ulk::vector4(0, 1, 0, 0));
    // The slide runs along x, not along the direction just set. Its first step of 300 is about
    // 2.4.
    offset = leftSide ? ulk::vector4(-450, 0, 0, 1) : ulk::vector4(450, 0, 0, 1);
}

void Turtle_Sliding::onUpdate(UpdateMessage*) {
    const int32_t n = ++frame;
    if (n <= 300) {
        const float f = armorSlideStep(n, 300);
        const ulk::vector4& p = getRelativePosition();
        setPosition(ulk::vector4(p.x + offset.x * f, p.y + offset.y * f, p.z + offset.z * f, 1));
    }
    // Half the drift passes through the parent's inverse matrix, because the position it is added
    // to is relative to the parent.
    const ulk::vector4& g = getGlobalsVector();
    const ulk::vector4 d = turnAsPoint(getParentInverseMatrix(), ulk::vector4(g.x * 0.5f, g.y * 0.5f, g.z * 0.5f, 1));
    const ulk::vector4& p = getRelativePosition();
    setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, 1));
}

}  // namespace zorvan
