/*
 * Moves a homing ribbon shot and the launcher that fires fifteen of them in a fan. The launcher
 * eases to its destination, rests for 30 frames, fires away from the target and destroys itself;
 * the shots curve back during their first 60 frames and then gain speed in a straight line.
 * setPosition keeps a shot's ribbon and collision shape together, so movement has to go through
 * it. Loading takes two steps: the stream constructors read object ids, and reconstructLinkage
 * turns them into pointers in the same order.
 */
#include "zorvan/actors/RedRay.h"

#include <GL/glew.h>

#include <cmath>

#include "zorvan/actors/HaveTexture.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/TurnMath.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(RedRay, "class zorvan::RedRay");
ZORVAN_REGISTER_OBJECT(RedRayBit, "class zorvan::RedRayBit");

namespace {
constexpr float kRadius = 3.0f;
constexpr float kDegree = 3.14159265358979f / 180.0f;

void setRibbon(RedRay& ray) {
    ray.maxPoints = 20;
    ray.width = 25.0f;
    ray.setTexture(findActorTexture("rray.png"));
}
}  // namespace

// RedRay

RedRay::RedRay(GameObject* o) : owner(o), deflector(nullptr), age(0), life(5) {
    setRibbon(*this);
    collision.setRadius(kRadius);
    collision.setPosition(getPosition());
    // Registration comes last, once the ribbon and the shape are set up. RedRayBit::fire relies on
    // it and keeps no pointer to the ray.
    getCurrentGame()->addObject(this);
}

void RedRay::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, getObjectId(deflector));
    collision.serialize(out);
    ulk::writeInt32(out, age);
    ulk::writeValue(out, life);
}
RedRay::RedRay(ulk::bistream& in) : Base(in), owner(nullptr), deflector(nullptr), age(0), life(5) {
    readLinkageId(in);
    readLinkageId(in);
    // A shape that fails to load marks the stream as failed before checkRead looks at it.
    if (!collision.deserialize(in)) in.markFailed();
    ulk::readInt32(in, age);
    ulk::readValue(in, life);
    checkRead(in, "RedRay::RedRay()");
    setTexture(findActorTexture("rray.png"));
}

void RedRay::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<GameObject>();
    deflector = ReconstructLinkage<IPlayer>();
}

// With the radius of 3 this is 4/3 x pi x 27, about 113.
float RedRay::getVolume() const {
    const float r = collision.getRadius();
    return 4.0f / 3.0f * 3.14159265358979f * r * r * r;
}

void RedRay::setPosition(const ulk::vector4& p) {
    Base::setPosition(p);
    collision.setPosition(p);
}

void RedRay::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ++age;
    if (deflector && deflector->isDead()) deflector = nullptr;
    if (owner && owner->isDead()) {
        // Clearing the owner keeps this branch from running again next frame; the rest of this
        // update still moves the ray.
        owner = nullptr;
        method->sendDestroyMessage(nullptr, this, 0);
    }

    const ulk::vector4 here = getPosition();
    ulk::vector4 v;
    if (age <= 60) {
        const ulk::vector4 p = getTargetPosition(here);
        ulk::vector4 u(p.x - here.x, p.y - here.y, p.z - here.z, 0);
        u.normalize();
        // The new velocity is 95 % of the old plus 0.6 towards the target. A ray flying straight
        // at its target tends to speed 12, where the 5 % lost equals the 0.6 gained; one fired at
        // 15 straight away from it first slows to 0.95 x 15 - 0.6 = 13.65.
        const ulk::vector4 blend(0.95f * velocity.x + 0.6f * u.x, 0.95f * velocity.y + 0.6f * u.y,
                                 0.95f * velocity.z + 0.6f * u.z, 0);
        ulk::vector4 n = normalize(blend);
        n.w = 0;
        const ulk::vector4 side(-u.y, u.x, 0, 0);  // towards p, turned by +90 degrees
        // The sign of the dot product tells on which side of the target direction the heading
        // lies, and picks the way of the extra quarter-degree turn. The blend's length is put back
        // afterwards, so the turn changes the heading alone.
        const ulk::vector4 turned = turnAboutZ(n, dot(side, n) > 0 ? -0.25f : 0.25f);
        const float speed = blend.length();
        v = ulk::vector4(turned.x * speed, turned.y * speed, turned.z * speed, 0);
    } else {
        const ulk::vector4 n = normalize(velocity);
        v = ulk::vector4(velocity.x + 0.05f * n.x, velocity.y + 0.05f * n.y, velocity.z + 0.05f * n.z, 0);
    }
    setVel(v);
    setPosition(ulk::vector4(here.x + velocity.x, here.y + velocity.y, here.z + velocity.z, 1));
    if (!getGlobalsBox1().contains(getPosition())) method->sendKillMessage(nullptr, this);
}

void RedRay::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    GameObject* partner = message->sender;
    // A ray starts with 5 life and each counted contact costs 1, whatever the partner. The fifth
    // returns before the damage and the bounce below, and this guard then ignores further
    // contacts.
    if (life <= 0 || isFraction(partner)) return;
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    life -= 1;
    if (life <= 0) {
        method->sendDestroyMessage(nullptr, this, 0);
        return;
    }
    spawnFlash(getPosition(), 40);
    if (isPlayer(partner)) {
        method->sendDamageMessage(this, partner, 3.0f, nullptr);
        method->sendDestroyMessage(nullptr, this, 0);
    } else if (isGround(partner) && !dynamic_cast<RedRay*>(partner)) {
        // Reflected at the surface with 98 % of its speed.
        const ulk::vector4 axis(message->normal.x, message->normal.y, message->normal.z, 0);
        // A half turn about the normal, negated, is a mirror reflection: (3, -4, 0) against the
        // normal (0, 1, 0) turns to (-3, -4, 0) and leaves as (2.94, 3.92, 0).
        const ulk::vector4 r = turnAbout(velocity, 180.0f, axis);
        setVel(ulk::vector4(-0.98f * r.x, -0.98f * r.y, -0.98f * r.z, 0));
    }
}

void RedRay::onAccel(AccelMessage* message) {
    accel(ulk::vector4(2 * message->accel.x, 2 * message->accel.y, 2 * message->accel.z, 0));
    if (IPlayer* ship = toPlayer(message->sender)) {
        // The fresh id takes the ray out of the group that fire() copied from the launcher's
        // owner.
        setGroup(nextGroupId());
        deflector = ship;
    }
}

void RedRay::draw() {
    glDisable(GL_DEPTH_TEST);
    drawPoints();
    glEnable(GL_DEPTH_TEST);
}

// RedRayBit

void RedRayBit::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, age);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, destination);
    ulk::writeInt32(out, duration);
}
RedRayBit::RedRayBit(ulk::bistream& in)
    : Base(in), owner(nullptr), age(0), start(0, 0, 0, 1), destination(0, 0, 0, 1), duration(20) {
    readLinkageId(in);
    ulk::readInt32(in, age);
    ulk::readVector4(in, start);
    ulk::readVector4(in, destination);
    ulk::readInt32(in, duration);
    checkRead(in, "RedRayBit::RedRayBit()");
    // onUpdate divides by duration, so zero and negative values are refused on loading.
    if (duration <= 0) throw Error("RedRayBit::RedRayBit() : bad duration");
}

void RedRayBit::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<Solid>();
}

void RedRayBit::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ++age;
    if (age == 1) start = getPosition();
    if (age <= duration) {
        // A sine ease that starts fast and slows into the destination: with a duration of 20, age
        // 10 gives sin 45 degrees, 0.71 of the way, and age 20 the whole way. Firing follows at
        // age 50.
        const float t = std::sin(static_cast<float>(age) / static_cast<float>(duration) * 90.0f * kDegree);
        setPosition(ulk::vector4(start.x + (destination.x - start.x) * t, start.y + (destination.y - start.y) * t,
                                 start.z + (destination.z - start.z) * t, 1));
    }
    if (age == duration + 30) {
        fire();
        spawnSmallRedRing(getPosition());
        method->sendDestroyMessage(nullptr, this, 0);
    }
    if (owner) {
        IEnemy* enemy = toEnemy(owner);
        if (owner->isDead() || (enemy && enemy->getLife() < 0)) method->sendDestroyMessage(nullptr, this, 0);
    }
}

void RedRayBit::fire() {
    const ulk::vector4 here = getPosition();
    const ulk::vector4 p = getTargetPosition(here);
    ulk::vector4 d(p.x - here.x, p.y - here.y, p.z - here.z, 0);
    d.normalize();
    ulk::vector4 v(-15 * d.x, -15 * d.y, -15 * d.z, 0);
    for (int i = 0; i < 15; ++i) {
        RedRay* ray = new RedRay(owner);
        ray->setPosition(here);
        ray->setVel(v);
        if (owner) ray->setGroup(owner->getGroup());
        // The fan: 0, -10, +10, -20, +20, ... degrees from straight away.
        if (i % 2 == 0) v = turnAboutZ(v, 10.0f);
        // The half turn about d flips the velocity to the other side of the axis when d lies in
        // the xy plane. After the first ray 0 becomes 10 and flips to -10; after the second it
        // only flips, to +10; after the third it becomes 20 and flips to -20. The last ray leaves
        // at +70.
        v = turnAbout(v, 180.0f, d);
    }
}

void RedRayBit::draw() {
    glDisable(GL_DEPTH_TEST);
    const float s = 35.0f + 6.0f * std::sin(static_cast<float>(age) * 23.0f * kDegree);
    drawSpritePlane(getPosition(), "burner.png", ulk::vector4(s, s, s, 1), 0.0f);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace zorvan
