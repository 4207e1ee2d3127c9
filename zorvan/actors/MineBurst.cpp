/*
 * Hurts the solids inside a sphere on each update until its duration runs out, then fades and asks
 * to be destroyed. The frame counter drives all of it: damage or fade, the alpha of the sprite and
 * the end of the object.
 */
#include "zorvan/actors/MineBurst.h"

#include <GL/glew.h>

#include <cmath>

#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/streamio.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(MineBurst, "class zorvan::MineBurst");

MineBurst::MineBurst() : frame(0), duration(60), radius(30), damage(0.5f) { getCurrentGame()->addObject(this); }

void MineBurst::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, duration);
    ulk::writeValue(out, radius);
    ulk::writeValue(out, damage);
}
MineBurst::MineBurst(ulk::bistream& in) : Base(in), frame(0), duration(60), radius(30), damage(0.5f) {
    ulk::readInt32(in, frame);
    ulk::readInt32(in, duration);
    ulk::readValue(in, radius);
    ulk::readValue(in, damage);
    checkRead(in, "MineBurst::MineBurst()");
}

void MineBurst::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    frame += 1;
    // With a duration of 60, frames 1 to 59 do damage, one pass fewer than the duration. From 60
    // on nothing is hurt, and at 65 the destroy message goes out.
    if (frame < duration) damagePass();
    // At or past the end, so that a frame read beyond it still ends the burst.
    if (static_cast<int64_t>(frame) >= static_cast<int64_t>(duration) + 5)
        getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
}

void MineBurst::damagePass() {
    ulk::PointCollision sphere;
    sphere.setPosition(getPosition());
    sphere.setRadius(radius);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ulk::CollisionDetector detector;
    // The box query is a coarse filter; the sphere test in the loop decides, so an object in a
    // corner of the box goes unhurt.
    IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(sphere.getBoundingBox());
    while (it.hasNext()) {
        GameObject* object = it.next();
        if (isFraction(object)) continue;
        Solid* solid = toSolid(object);
        if (!solid) continue;
        const ulk::ICollision* shape = solid->getCollision();
        if (!shape || !detector.detect(sphere, *shape)) continue;
        method->sendDamageMessage(nullptr, object, isPlayer(object) ? damage * 3 : damage, this);
    }
}

void MineBurst::draw() {
    // The 64-bit difference cannot overflow for an extreme duration. At duration 60, frame 62
    // gives 1 - 2 * 0.2 = 0.6, and frame 65 reaches 0.
    const float alpha = frame < duration ? 1.0f : 1.0f - static_cast<float>(static_cast<int64_t>(frame) - duration) * 0.2f;
    // For a radius of 30 the scale swings around 45 by 6 at most, so between 39 and 51.
    const float s = std::sin(78.0f * static_cast<float>(frame)) * radius / 5 + radius * 1.5f;
    glColor4f(1, 1, 1, alpha);
    drawSpritePlane(getPosition(), "burnerb.png", ulk::vector4(s, s, s, 1), 0);
    glColor4f(1, 1, 1, 1);
}

}  // namespace zorvan
