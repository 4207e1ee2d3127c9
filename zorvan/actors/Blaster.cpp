/*
 * Moves an accelerating shot and applies its contacts. Each update advances the position first,
 * then asks for objects near the new place, narrows them with an exact sphere test and answers by
 * kind: debris is pushed, ground ends the shot, other solids take damage. The scan goes on after a
 * hit, so one update can affect several solids.
 */
#include "zorvan/actors/Blaster.h"

#include <cmath>

#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IFraction.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Blaster, "class zorvan::Blaster");

namespace {
constexpr float kHitRadius = 15.0f;
constexpr float kDegree = 3.14159265358979f / 180.0f;
}  // namespace

Blaster::Blaster(const ulk::vector4& d, GameObject* o)
    : owner(o), direction(d), speed(0), acceleration(0.02f), age(0) {
    getCurrentGame()->addObject(this);
}

void Blaster::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeVector4(out, direction);
    ulk::writeValue(out, speed);
    ulk::writeValue(out, acceleration);
    ulk::writeInt32(out, age);
}
Blaster::Blaster(ulk::bistream& in)
    : Base(in), owner(nullptr), direction(1, 0, 0, 1), speed(0), acceleration(0.02f), age(0) {
    readLinkageId(in);
    ulk::readVector4(in, direction);
    ulk::readValue(in, speed);
    ulk::readValue(in, acceleration);
    ulk::readInt32(in, age);
    checkRead(in, "Blaster::Blaster()");
}

void Blaster::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<GameObject>();
}

void Blaster::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    ++age;
    // A dead owner is dropped before the group test and the damage message below use it.
    if (owner && owner->isDead()) owner = nullptr;

    // Speed grows before the move. From rest with 0.02 and a unit direction, ten updates give
    // speed 0.2 and 1.1 units travelled; a longer direction moves the shot proportionally faster.
    speed += acceleration;
    const ulk::vector4& p = getPosition();
    setPosition(ulk::vector4(p.x + direction.x * speed, p.y + direction.y * speed, p.z + direction.z * speed, 1));

    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ulk::PointCollision sphere;
    sphere.setPosition(getPosition());
    sphere.setRadius(kHitRadius);
    const Solid* ownerSolid = toSolid(owner);
    ulk::CollisionDetector detector;
    // The box query only gathers candidates; detect decides on real contact after the owner and
    // its group are skipped.
    IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(sphere.getBoundingBox());
    while (it.hasNext()) {
        GameObject* object = it.next();
        Solid* solid = toSolid(object);
        if (!solid || object == owner) continue;
        if (ownerSolid && solid->getGroup() == ownerSolid->getGroup()) continue;
        const ulk::ICollision* shape = solid->getCollision();
        if (!shape || !detector.detect(sphere, *shape)) continue;
        if (IFraction* piece = toFraction(solid)) {
            // Debris is shoved aside within the play plane, never damaged.
            ulk::vector4 n = detector.getNormal();
            // A normal straight along z becomes zero here, and normalize leaves it zero, so the
            // debris gets no push.
            n.z = 0;
            n.normalize();
            const ulk::vector4& v = piece->getVel();
            piece->setVel(ulk::vector4(v.x + 0.2f * n.x, v.y + 0.2f * n.y, v.z + 0.2f * n.z, v.w));
        } else if (isGround(solid))
            method->sendDestroyMessage(nullptr, this, 0);
        else
            method->sendDamageMessage(owner, solid, 1.0f, this);
    }

    if (age % 5 == 0) spawnCubeExplode(getPosition());
    // Leaving the play box sends a KillMessage, not the DestroyMessage that onDestroy answers with
    // its three bursts.
    if (!getGlobalsBox1().contains(getPosition())) method->sendKillMessage(nullptr, this);
}

void Blaster::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    for (int i = 0; i < 3; ++i) spawnCubeExplode(getPosition());
}

void Blaster::draw() {
    // The size swings between 25 and 31, advancing 34 degrees per update, so one pulse takes about
    // 10.6 updates.
    const float s = 28.0f + 3.0f * std::sin(static_cast<float>(age) * 34.0f * kDegree);
    drawSpritePlane(getPosition(), "flare.png", ulk::vector4(s, s, s, 1), 0.0f);
}

}  // namespace zorvan
