/*
 * Pulls solid objects toward a centre for a limited number of updates and draws the effect as a
 * fading, turning sprite. Each update collects nearby objects, sends an acceleration message to
 * those in range and counts framesLeft down; once it reaches zero, the well sends itself a
 * DestroyMessage. Drawing takes opacity and angle from the same streamed counter, so a reloaded
 * well goes on at the same stage.
 */
#include "zorvan/actors/Gravity.h"

#include <GL/glew.h>

#include <algorithm>

#include "ulk/streamio.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Gravity, "class zorvan::Gravity");

Gravity::Gravity() : enabled(true), strength(0.035f), radius(300), framesLeft(360) {
    getCurrentGame()->addObject(this);
}

void Gravity::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeBool(out, enabled);
    ulk::writeValue(out, strength);
    ulk::writeValue(out, radius);
    ulk::writeInt32(out, framesLeft);
}
Gravity::Gravity(ulk::bistream& in) : Base(in), enabled(true), strength(0.035f), radius(300), framesLeft(360) {
    ulk::readBool(in, enabled);
    ulk::readValue(in, strength);
    ulk::readValue(in, radius);
    ulk::readInt32(in, framesLeft);
    checkRead(in, "Gravity::Gravity()");
}

void Gravity::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    const ulk::vector4 center = getPosition();
    IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInSphere(center, radius);
    while (it.hasNext()) {
        GameObject* object = it.next();
        if (!isSolid(object)) continue;
        ulk::vector4 u = object->getPosition();
        u -= center;
        // Distance is measured in all three axes, so z counts for being in range although it
        // receives no pull.
        if (u.length() > radius) continue;
        u.normalize();
        // z is dropped after normalising, so an object off the plane is pulled less: u = (0.6, 0,
        // 0.8) gives 0.6 * 0.035 = 0.021 along -x.
        method->sendAccelMessage(nullptr, object, ulk::vector4(-u.x * strength, -u.y * strength, 0, 1));
    }
    framesLeft -= 1;
    if (framesLeft <= 0) method->sendDestroyMessage(nullptr, this, 0);
}

void Gravity::draw() {
    glDisable(GL_DEPTH_TEST);
    const float fade = std::min(static_cast<float>(framesLeft) / 60.0f, 1.0f);
    // Alpha stays at 0.3 until 60 frames are left; at 30 frames fade is 0.5 and alpha 0.15.
    glColor4f(1, 1, 1, fade * 0.3f);
    drawSpritePlane(getPosition(), "gravity.png", ulk::vector4(radius, radius, radius, 1),
                    -3.0f * static_cast<float>(framesLeft));
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace zorvan
