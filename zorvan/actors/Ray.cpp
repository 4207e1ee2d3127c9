/*
 * Flies a homing shot that chases one target and ends on a hit, on old age or outside the world
 * box. Each update picks a new target if needed, bends the velocity toward it, moves, tests for a
 * hit and then checks the ending conditions. The ray never deletes itself here: it sends destroy
 * or kill messages, and the update that sends one still runs to its end.
 */
#include "zorvan/actors/Ray.h"

#include <vector>

#include "ulk/CollisionDetector.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/HaveTexture.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/TurnMath.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Ray, "class zorvan::Ray");

namespace {
constexpr float kRayRadius = 5.0f;
constexpr int32_t kMaxAge = 240;

void setRibbon(Ray& ray) {
    ray.maxPoints = 20;
    ray.width = 15.0f;
    ray.setTexture(findActorTexture("ray.png"));
}
}  // namespace

// Needs a current game, which the ray joins last, once its shape and position are set.
Ray::Ray(const ulk::vector4& position, GameObject* o, const ulk::vector4& v, Solid* t)
    : owner(o), target(t), age(0), life(2.0f), velocity(v) {
    setRibbon(*this);
    collision.setRadius(kRayRadius);
    setPosition(position);
    getCurrentGame()->addObject(this);
}

void Ray::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, getObjectId(target));
    collision.serialize(out);
    ulk::writeInt32(out, age);
    ulk::writeValue(out, life);
    ulk::writeVector4(out, velocity);
}
// Reads in the order serialize() writes. Owner and target stay null until reconstructLinkage()
// turns their ids into pointers.
Ray::Ray(ulk::bistream& in) : Base(in), owner(nullptr), target(nullptr), age(0), life(2.0f), velocity(0, 0, 0, 1) {
    readLinkageId(in);
    readLinkageId(in);
    if (!collision.deserialize(in)) in.markFailed();
    ulk::readInt32(in, age);
    ulk::readValue(in, life);
    ulk::readVector4(in, velocity);
    checkRead(in, "Ray::Ray()");
    setTexture(findActorTexture("ray.png"));
}

void Ray::reconstructLinkage() {
    Base::reconstructLinkage();
    // The calls name no id, so their order must match the stream: base first, then owner, then
    // target.
    owner = ReconstructLinkage<GameObject>();
    target = ReconstructLinkage<Solid>();
}

// Moves the collision sphere along with the ray, since hitTest() looks only at the sphere.
void Ray::setPosition(const ulk::vector4& p) {
    Base::setPosition(p);
    collision.setPosition(p);
}

// Searches in widening spheres and returns the nearest enemy of the first one that yields any.
// With enemies 250 and 400 away, radius 100 finds none and radius 300 settles on the first.
// Returns null if all three are empty.
Solid* Ray::findTarget() {
    static const float kRadii[] = {100.0f, 300.0f, 500.0f};
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    const ulk::vector4 here = getPosition();
    for (float radius : kRadii) {
        Solid* best = nullptr;
        float bestDistance = 0;
        IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInSphere(here, radius);
        while (it.hasNext()) {
            GameObject* object = it.next();
            // One killed this frame is still listed: never a new target.
            if (!isEnemy(object) || object->isDead()) continue;
            Solid* solid = toSolid(object);
            if (!solid) continue;
            ulk::vector4 d = solid->getPosition();
            d -= here;
            const float distance = d.length();
            if (!best || distance < bestDistance) {
                best = solid;
                bestDistance = distance;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void Ray::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ++age;
    // The owner is later named as the sender of damage, so a dead one is dropped before that.
    if (owner && owner->isDead()) owner = nullptr;

    if (!target || target->isDead()) {
        target = findTarget();
        if (!target) method->sendDestroyMessage(nullptr, this, 0);
    }

    if (target && !target->isDead()) {
        const ulk::vector4 here = getPosition();
        ulk::vector4 u = target->getCenter();
        u -= here;
        u.normalize();
        // Keeps 7/8 of the velocity and adds a pull of 1.5 toward the target's centre. In straight
        // pursuit the speed settles at 12, where 10.5 + 1.5 = 12; from 4 it rises to 5.
        const ulk::vector4 v(0.875f * velocity.x + 1.5f * u.x, 0.875f * velocity.y + 1.5f * u.y,
                             0.875f * velocity.z + 1.5f * u.z, 1);
        ulk::vector4 t = target->getPosition();
        t -= here;
        t.normalize();
        ulk::vector4 n = normalize(v);
        n.w = 0;
        const ulk::vector4 side(-t.y, t.x, 0, 0);  // t turned by +90 degrees
        // A positive dot product means the heading lies to the left of the target, so it is turned
        // one degree right, otherwise one degree left. For t = (1, 0) and n = (0.8, 0.6), side is
        // (0, 1), the product is 0.6 and the turn is -1.
        const float turn = dot(side, n) > 0 ? -1.0f : 1.0f;
        const ulk::vector4 turned = turnAboutZ(n, turn);
        const float speed = v.length();
        velocity = ulk::vector4(turned.x * speed, turned.y * speed, turned.z * speed, 1);
    }

    const ulk::vector4 here = getPosition();
    setPosition(ulk::vector4(here.x + velocity.x, here.y + velocity.y, here.z + velocity.z, 1));
    hitTest();

    // Age was raised above, so the 241st update is the one that expires the ray. Leaving the box
    // is checked only for a ray that has not expired.
    if (life <= 0 || age > kMaxAge)
        method->sendDestroyMessage(nullptr, this, 0);
    else if (!getGlobalsBox1().contains(getPosition()))
        method->sendKillMessage(nullptr, this);
    BlueBlur::getInstance()->add(this);
}

// Takes the first overlapping solid in the box's listing, not the nearest, and lets ships pass.
void Ray::hitTest() {
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ulk::CollisionDetector detector;
    IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(collision.getBoundingBox());
    Solid* hit = nullptr;
    while (it.hasNext()) {
        GameObject* object = it.next();
        Solid* solid = toSolid(object);
        if (!solid || isPlayer(solid)) continue;
        const ulk::ICollision* shape = solid->getCollision();
        if (shape && detector.detect(collision, *shape)) {
            hit = solid;
            break;
        }
    }
    if (!hit) return;

    // Moving to the contact point first puts the flash there too.
    setPosition(detector.getPosition());
    spawnFlash(getPosition(), 40);
    method->sendDamageMessage(owner, hit, 1.0f, this);
    IEnemy* piece = isFraction(hit) ? dynamic_cast<IEnemy*>(hit) : nullptr;
    // A fraction with 1 life or less costs the ray only 1 of its 2 lives, so it can fly on through
    // one such piece and ends at the second. Anything else ends it at once.
    if (piece && piece->getLife() <= 1)
        method->sendDamageMessage(hit, this, 1.0f, nullptr);
    else
        method->sendDestroyMessage(hit, this, 0);
}

void Ray::onDamage(DamageMessage* message) {
    Base::onDamage(message);
    life -= message->amount;
    if (life <= 0) getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
}

void Ray::onKill(KillMessage* message) {
    // With life at 0, any further update takes the destroy branch instead of sending another kill.
    life = 0;
    Base::onKill(message);
}

}  // namespace zorvan
