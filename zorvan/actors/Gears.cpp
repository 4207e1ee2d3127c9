/*
 * Turns pushes on gear teeth into rotation of the gear they hang from. A tooth compares a contact
 * normal or a push with its own tangent and passes a signed strength to pushGear, which checks the
 * gear's allowed direction; IGear then limits speed and angle, and each kind of gear damps its
 * spin on every update. LaserAmp is a part that glows up over time and then creates a laser. Parts
 * are saved as ids and have to be relinked in the order they were written.
 */
#include "zorvan/actors/Gears.h"

#include <cmath>

#include <GL/glew.h>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(GearParts, "class zorvan::GearParts");
ZORVAN_REGISTER_OBJECT(SmallGear, "class zorvan::SmallGear");
ZORVAN_REGISTER_OBJECT(LargeGear, "class zorvan::LargeGear");
ZORVAN_REGISTER_OBJECT(LaserAmp, "class zorvan::LaserAmp");
ZORVAN_REGISTER_OBJECT(LaserGear, "class zorvan::LaserGear");

namespace {

ulk::vector4 turnedAboutZ(const ulk::vector4& v, float degrees) {
    ulk::matrix44 m;
    m.rotate(degrees, ulk::vector4(0, 0, 1, 0));
    ulk::vector4 r = ulk::matrix44::transform(m, ulk::vector4(v.x, v.y, v.z, 0));
    r.w = 0;
    return r;
}

float dot3(const ulk::vector4& a, const ulk::vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void gearMaterial() {
    static const GLfloat ambient[4] = {0.1f, 0.1f, 0.3f, 1};
    static const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}

void damp(IGear& gear, float k) { gear.setRotateSpeed(gear.rotSpeed * k); }

// Parts that hang from owner and die only with it.
template <typename T, size_t N>
void relinkParts(const GameObject* owner, T* (&items)[N]) {
    for (T*& item : items) item = ReconstructPart<T>(owner);
}

template <typename T, size_t N>
void groupAll(T* (&items)[N], uint32_t group) {
    for (T* item : items)
        if (item) item->setGroup(group);
}

}  // namespace

// ---- IGear

IGear::IGear() : turnMode(kBothWays), maxSpeed(10), minAngle(-100000), maxAngle(100000), returnRate(0) {
    setAxis(ulk::vector4(0, 0, 1, 0));
}

void IGear::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, turnMode);
    ulk::writeInt32(out, maxSpeed);
    ulk::writeInt32(out, minAngle);
    ulk::writeInt32(out, maxAngle);
    ulk::writeInt32(out, returnRate);
}
IGear::IGear(ulk::bistream& in)
    : Base(in), turnMode(kBothWays), maxSpeed(10), minAngle(-100000), maxAngle(100000), returnRate(0) {
    ulk::readInt32(in, turnMode);
    ulk::readInt32(in, maxSpeed);
    ulk::readInt32(in, minAngle);
    ulk::readInt32(in, maxAngle);
    ulk::readInt32(in, returnRate);
    checkRead(in, "IGear::IGear()");
}

// Pushes, damping and the return pull all pass through this clamp: with maxSpeed 10, a speed of
// -12 becomes -10.
void IGear::setRotateSpeed(float s) {
    if (std::fabs(s) < maxSpeed)
        Base::setRotateSpeed(s);
    else
        Base::setRotateSpeed(s < 0 ? -maxSpeed : maxSpeed);
}

void IGear::rotate(float delta) {
    float a = rot + delta;
    if (a < minAngle) a = minAngle;
    if (a > maxAngle) a = maxAngle;
    // Reaching a stop ends the spin: with minAngle -30, a rot of -28 and a delta of -5 give -30
    // and speed 0. A step away from the stop keeps its speed.
    if (a == minAngle || a == maxAngle) setRotateSpeed(0);
    setRotate(a);
}

void IGear::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // A pull back to angle 0 that acts on the speed, not on the angle: at rot 5, speed 1 becomes
    // 0.9 with a returnRate of 0.1. Within 0.2 of zero nothing pulls, and the default rate of 0
    // turns it off.
    if (rot > 0.2f)
        setRotateSpeed(rotSpeed - returnRate);
    else if (rot < -0.2f)
        setRotateSpeed(rotSpeed + returnRate);
}

void IGear::setMaterial() { gearMaterial(); }

// ---- GearParts

GearParts::GearParts() : pushStrength(0) { bound = ulk::Box(ulk::vector4(2500, 2500, 2500, 1)); }

void GearParts::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, pushStrength);
}
GearParts::GearParts(ulk::bistream& in) : Base(in), pushStrength(0) {
    ulk::readInt32(in, pushStrength);
    checkRead(in, "GearParts::GearParts()");
}

// The line along which the tooth travels when its gear turns: its direction, carried through the
// parent's matrix and turned a quarter about z. w = 0 leaves out the translation.
ulk::vector4 GearParts::tangent() {
    const ulk::vector4 t =
        ulk::matrix44::transform(getParentMatrix(), ulk::vector4(direction.x, direction.y, direction.z, 0));
    return turnedAboutZ(t, 90);
}

void GearParts::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    float s = pushStrength;
    // Debris pushes with 2 % of the strength: 0.3 becomes 0.006.
    if (isFraction(message->sender)) s = s * 0.02f;
    const float d = dot3(message->normal, tangent());
    // For unit vectors, 0.5 means within 60 degrees of the tangent; hits closer to the tooth's own
    // direction do not turn the gear.
    if (d < -0.5f)
        pushGear(this, -s);
    else if (d > 0.5f)
        pushGear(this, s);
}

void GearParts::onAccel(AccelMessage* message) { shove(message->accel); }

void GearParts::shove(const ulk::vector4& push) {
    ulk::vector4 a(push.x, push.y, push.z, 0);
    // Measured before normalizing, since the whole length is applied and the angle only decides
    // the sign or drops the push.
    const float strength = a.length();
    a.normalize();
    const float d = dot3(tangent(), a);
    if (d < -0.5f)
        pushGear(this, -strength);
    else if (d > 0.5f)
        pushGear(this, strength);
}

void GearParts::setMaterial() { gearMaterial(); }

void pushGear(GearParts* tooth, float x) {
    IGear* gear = dynamic_cast<IGear*>(tooth->getParent());
    if (!gear) return;
    const ulk::vector4 q = ulk::matrix44::transform(tooth->getMatrix(), ulk::vector4(0, 0, 1, 1));
    // The sign is settled before turnMode is tested: 0.3 on a tooth whose local point (0, 0, 1)
    // lands at negative z becomes -0.3, which a kPositiveOnly gear ignores.
    if (q.z < 0) x = -x;
    if (gear->turnMode == IGear::kBothWays || (gear->turnMode == IGear::kPositiveOnly && x > 0) ||
        (gear->turnMode == IGear::kNegativeOnly && x < 0))
        gear->setRotateSpeed(gear->rotSpeed + x);
}

// ---- LaserAmp

LaserAmp::LaserAmp() : laser(nullptr), frame(0), wait(0), glow(0, 0, 0, 1) {}

void LaserAmp::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(laser));
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, wait);
    ulk::writeVector4(out, glow);
}
LaserAmp::LaserAmp(ulk::bistream& in) : Base(in), laser(nullptr), frame(0), wait(0), glow(0, 0, 0, 1) {
    readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, wait);
    ulk::readVector4(in, glow);
    checkRead(in, "LaserAmp::LaserAmp()");
}

void LaserAmp::reconstructLinkage() {
    Base::reconstructLinkage();
    laser = ReconstructLinkage<Laser>();
}

void LaserAmp::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (laser && laser->isDead()) laser = nullptr;
    // While waiting, the glow fades by 2 % an update and frame stands still, so the count towards
    // the laser is held up.
    if (wait > 0) {
        wait -= 1;
        glow.x -= glow.x * 0.02f;
        glow.y -= glow.y * 0.02f;
        glow.z -= glow.z * 0.02f;
        glow.w = 1;
        return;
    }
    // Closes 1 % of the gap to (0.5, 0.5, 1) each time: from black and without a wait, blue
    // reaches about 0.78 after 150 updates, when the laser is made.
    glow.x += (0.5f - glow.x) * 0.01f;
    glow.y += (0.5f - glow.y) * 0.01f;
    glow.z += (1.0f - glow.z) * 0.01f;
    glow.w = 1;
    frame += 1;
    // frame keeps counting past 150, so unless it is set back this holds once, and a laser that
    // dies later is not replaced here.
    if (frame == 150 && !laser) {
        laser = new Laser(this);
        laser->setParent(this);
        laser->step = 20;
        laser->damage = 0.5f;
        laser->growth = 10;
    }
}

void LaserAmp::draw() {
    const GLfloat emission[4] = {glow.x, glow.y, glow.z, glow.w};
    static const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    Base::draw();
    // The emission stays set in OpenGL, so it is put back to black for whatever is drawn next.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

void LaserAmp::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    if (GameObject* p = getParent())
        getThreadSpecificMethod()->sendCollideMessage(message->sender, p, message->position, message->normal,
                                                      message->depth);
}

void LaserAmp::setMaterial() { gearMaterial(); }

// ---- SmallGear

SmallGear::SmallGear() : teeth{} {
    maxSpeed = 15;
    setBox(ulk::Box(ulk::vector4(-9, -9, -15, 1), ulk::vector4(9, 9, 15, 1)));
    // Four teeth a quarter turn apart; each box starts at 9, where the hub's box ends. d is turned
    // after use, so the first tooth points along x.
    ulk::vector4 d(1, 0, 0, 0);
    for (GearParts*& t : teeth) {
        t = new GearParts();
        t->setParent(this);
        t->setGroup(getGroup());
        t->setBox(ulk::Box(ulk::vector4(9, -6, -10, 1), ulk::vector4(30, 6, 10, 1)));
        t->setDirection(d);
        t->pushStrength = 0.3f;
        d = turnedAboutZ(d, 90);
    }
}

void SmallGear::serialize(ulk::bostream& out) const {
    IGear::serialize(out);
    writeObjectIds(out, teeth);
}
SmallGear::SmallGear(ulk::bistream& in) : IGear(in), teeth{} {
    readObjectIds(in, 4);
    checkRead(in, "SmallGear::SmallGear()");
}

void SmallGear::reconstructLinkage() {
    IGear::reconstructLinkage();
    relinkParts(this, teeth);
}

void SmallGear::onUpdate(UpdateMessage* message) {
    IGear::onUpdate(message);
    // Applied after the base update, so the return pull is damped too. At 0.99 a free gear loses
    // half its speed in about 69 updates.
    damp(*this, 0.99f);
}

void SmallGear::setGroup(uint32_t group) {
    IGear::setGroup(group);
    groupAll(teeth, group);
}

// ---- LargeGear

void LargeGear::serialize(ulk::bostream& out) const {
    IGear::serialize(out);
    writeObjectIds(out, teeth);
}
LargeGear::LargeGear(ulk::bistream& in) : IGear(in), teeth{} {
    readObjectIds(in, 6);
    checkRead(in, "LargeGear::LargeGear()");
}

void LargeGear::reconstructLinkage() {
    IGear::reconstructLinkage();
    relinkParts(this, teeth);
}

void LargeGear::onUpdate(UpdateMessage* message) {
    IGear::onUpdate(message);
    // A longer run than the small gear's: half the speed is gone after about 173 updates.
    damp(*this, 0.996f);
}

void LargeGear::setGroup(uint32_t group) {
    IGear::setGroup(group);
    groupAll(teeth, group);
}

// ---- LaserGear

void LaserGear::serialize(ulk::bostream& out) const {
    IGear::serialize(out);
    writeObjectIds(out, teeth);
    writeObjectIds(out, amps);
}
LaserGear::LaserGear(ulk::bistream& in) : IGear(in), teeth{}, amps{} {
    readObjectIds(in, 6);
    checkRead(in, "LaserGear::LaserGear()");
}

void LaserGear::reconstructLinkage() {
    IGear::reconstructLinkage();
    // Teeth before amps, as serialize wrote them; the constructor reads the ids of both in one go.
    relinkParts(this, teeth);
    relinkParts(this, amps);
}

void LaserGear::onUpdate(UpdateMessage* message) {
    IGear::onUpdate(message);
    // The strongest damping of the three gears: half the speed goes in about 34 updates.
    damp(*this, 0.98f);
}

void LaserGear::setGroup(uint32_t group) {
    IGear::setGroup(group);
    groupAll(teeth, group);
    groupAll(amps, group);
}

}  // namespace zorvan
