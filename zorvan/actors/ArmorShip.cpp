/*
 * Runs a ship's core, its armour plates and its gun. Core and plates call destroyOnGroundContact
 * after the base's collision handling, and the core hands pushes on to its parent. The gun steps
 * once per UpdateMessage through cooling, aiming, charging and firing, sharing timer and glowLevel
 * between the states. Its directions are kept in the parent's frame and taken to world space for
 * comparing and drawing. Stream constructors must read fields in the order serialize writes them.
 */
#include "zorvan/actors/ArmorShip.h"

#include <cmath>

#include <GL/glew.h>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(ArmorShip::Core, "class zorvan::ArmorShip::Core");
ZORVAN_REGISTER_OBJECT(ArmorShip::Parts, "class zorvan::ArmorShip::Parts");
ZORVAN_REGISTER_OBJECT(ArmorShip::Fort, "class zorvan::ArmorShip::Fort");

namespace {

const float kPi = 3.14159265358979f;

float cosDegrees(float a) { return std::cos(a * kPi / 180.0f); }

float dot3(const ulk::vector4& a, const ulk::vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

ulk::vector4 turnedAboutZ(const ulk::vector4& v, float degrees) {
    ulk::matrix44 m;
    m.rotate(degrees, ulk::vector4(0, 0, 1, 0));
    ulk::vector4 r = ulk::matrix44::transform(m, ulk::vector4(v.x, v.y, v.z, 0));
    r.w = 0;
    return r;
}

// Emission is OpenGL material state that outlasts the call, so a draw that sets a glow sets black
// afterwards; otherwise later objects would glow too.
void setEmission(const ulk::vector4& c) {
    const GLfloat e[4] = {c.x, c.y, c.z, c.w};
    glMaterialfv(GL_FRONT, GL_EMISSION, e);
}

}  // namespace

// ---- Core

void ArmorShip::Core::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, glow);
}
ArmorShip::Core::Core(ulk::bistream& in) : Base(in), glow(0, 0, 0, 1) {
    ulk::readVector4(in, glow);
    checkRead(in, "ArmorShip::Core::Core()");
}

void ArmorShip::Core::draw() {
    setEmission(glow);
    Base::draw();
    setEmission(ulk::vector4(0, 0, 0, 1));
}

// Base::onAccel is not called, so the push lands on the parent alone, with its sender kept.
// Without a parent it is dropped.
void ArmorShip::Core::onAccel(AccelMessage* message) {
    if (GameObject* p = getParent()) getThreadSpecificMethod()->sendAccelMessage(message->sender, p, message->accel);
}

void ArmorShip::Core::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    destroyOnGroundContact(*this, *message);
}

// Zero marks an ordinary destruction, as sent by destroyOnGroundContact; other values skip the
// impact.
void ArmorShip::Core::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) createSmallImpact(getPosition());
}

// ---- Parts

void ArmorShip::Parts::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, glow);
}
ArmorShip::Parts::Parts(ulk::bistream& in) : Base(in), glow(0, 0, 0, 1) {
    ulk::readVector4(in, glow);
    checkRead(in, "ArmorShip::Parts::Parts()");
}

void ArmorShip::Parts::draw() {
    static const GLfloat ambient[4] = {0.1f, 0.1f, 0.3f, 1};
    static const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1};
    static const GLfloat defaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    static const GLfloat defaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    setEmission(glow);
    Base::draw();
    setEmission(ulk::vector4(0, 0, 0, 1));
    glMaterialfv(GL_FRONT, GL_DIFFUSE, defaultDiffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, defaultAmbient);
}

// The weapon is recognised by the damage's source, not its sender. A null source fails all three
// casts, so such damage reaches the base.
void ArmorShip::Parts::onDamage(DamageMessage* message) {
    GameObject* source = message->source;
    if (dynamic_cast<Laser*>(source) || dynamic_cast<GLaser*>(source) || dynamic_cast<Ray*>(source)) return;
    Base::onDamage(message);
}

void ArmorShip::Parts::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    destroyOnGroundContact(*this, *message);
}

// ---- Fort

ArmorShip::Fort::Fort()
    : laser(nullptr), group(0), aim(1, 0, 0, 0), timer(240), glowLevel(0), coneAngle(90), state(kCooling) {}

void ArmorShip::Fort::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(laser));
    ulk::writeInt32(out, group);
    ulk::writeVector4(out, aim);
    ulk::writeInt32(out, timer);
    ulk::writeInt32(out, glowLevel);
    ulk::writeInt32(out, coneAngle);
    ulk::writeInt32(out, state);
}
ArmorShip::Fort::Fort(ulk::bistream& in)
    : Base(in), laser(nullptr), group(0), aim(1, 0, 0, 0), timer(240), glowLevel(0), coneAngle(90), state(kCooling) {
    readLinkageId(in);
    ulk::readInt32(in, group);
    ulk::readVector4(in, aim);
    ulk::readInt32(in, timer);
    ulk::readInt32(in, glowLevel);
    ulk::readInt32(in, coneAngle);
    ulk::readInt32(in, state);
    checkRead(in, "ArmorShip::Fort::Fort()");
}

// ReconstructLinkage is given no id, so links are resolved in the order their ids were read: the
// base's first, then the laser's.
void ArmorShip::Fort::reconstructLinkage() {
    Base::reconstructLinkage();
    laser = ReconstructLinkage<Laser>();
}

void ArmorShip::Fort::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (laser && laser->isDead()) laser = nullptr;
    if (glowLevel < 0.2f) glowLevel += 0.001f;
    switch (state) {
        case kCooling: {
            const int32_t t = timer;
            timer -= 1;
            // After a shot the timer starts at 150, so the 90th cooling update sees 61 and
            // releases the laser; 60 updates later it reaches 0 and aiming begins.
            if (t == 61 && laser) {
                laser->released = true;
                glowLevel = 0;
            }
            if (timer <= 0) {
                state = kAiming;
                timer = 0;
            }
            break;
        }
        case kAiming:
            aimAtTarget();
            break;
        case kCharging: {
            const int32_t t = timer;
            timer += 1;
            // The timer enters at 0, so the 90th update sees 89 and the next one fires. The barrel
            // is not turned meanwhile.
            if (t == 89) state = kFiring;
            if (glowLevel < 1) glowLevel += 0.02f;
            break;
        }
        case kFiring:
            fire();
            break;
        default:
            break;
    }
}

void ArmorShip::Fort::aimAtTarget() {
    const ulk::matrix44 P = getParentMatrix();
    const ulk::vector4 from = getPosition();
    IPlayer* target = findNearestPlayer(from, team);
    if (!target) return;
    const ulk::vector4& to = target->getPosition();
    ulk::vector4 v(to.x - from.x, to.y - from.y, to.z - from.z, 0);
    v.normalize();
    const ulk::vector4 cone = ulk::matrix44::transform(P, ulk::vector4(aim.x, aim.y, aim.z, 0));
    // coneAngle runs from the axis to the edge of the cone: at 90 the cosine is about 0, so a
    // target anywhere in the front half passes.
    if (cosDegrees(coneAngle) > dot3(cone, v)) return;
    const ulk::vector4 b = ulk::matrix44::transform(P, ulk::vector4(direction.x, direction.y, direction.z, 0));
    // With v turned a quarter, the sign of c tells on which side of the target the barrel lies.
    // Zero also turns it, so a barrel pointing straight away does not get stuck.
    const float c = dot3(turnedAboutZ(v, 90), b);
    const ulk::vector4 turned = turnedAboutZ(b, c <= 0 ? 0.4f : -0.4f);
    ulk::vector4 local = ulk::matrix44::transform(getParentInverseMatrix(), turned);
    local.w = 0;
    setDirection(local);
    // The 0.4 degree step is smaller than the 0.8 degree tolerance, so a barrel turning in the
    // target's plane cannot step over it.
    if (dot3(turned, v) > cosDegrees(0.8f)) state = kCharging;
}

void ArmorShip::Fort::fire() {
    // While the previous laser lives the fort stays in kFiring and tries again at the next update.
    if (laser) return;
    GameObject* owner = getParent();
    Laser* l = new Laser(owner);
    if (!isSolid(owner)) l->group = group;
    l->setParent(this);
    l->setTeam(team);
    l->step = 30;
    l->damage = 1.0f;
    l->growth = 20;
    laser = l;
    timer = 150;
    state = kCooling;
}

// Shows the line of aim, 1000 units along the barrel, with glowLevel as its alpha: it brightens
// during charging and vanishes on release.
void ArmorShip::Fort::draw() {
    const ulk::vector4 b = ulk::matrix44::transform(getParentMatrix(), ulk::vector4(direction.x, direction.y, direction.z, 0));
    const ulk::vector4& p = getPosition();
    const bool ours = team && static_cast<ITeam*>(getLocalTeam()) == team;
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    if (ours)
        glColor4f(0, 0, 1, glowLevel);
    else
        glColor4f(1, 0, 0, glowLevel);
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(p.x + 1000 * b.x, p.y + 1000 * b.y, p.z + 1000 * b.z);
    glEnd();
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
}

// aim stays the fixed middle of the cone while aimAtTarget turns only the direction. A zero axis
// stays zero, as normalize leaves it.
void aimFort(const ulk::vector4& axis, ArmorShip::Fort* fort) {
    ulk::vector4 a(axis.x, axis.y, axis.z, 0);
    a.normalize();
    a.w = 0;
    fort->aim = a;
    fort->setDirection(a);
}

}  // namespace zorvan
