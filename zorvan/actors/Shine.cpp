/*
 * Draws a faint triangle of light that starts at the effect's position and widens along a fixed
 * random direction, longer and brighter with the updates until its length stops growing.
 */
#include "zorvan/actors/Shine.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Shine, "class zorvan::Shine");

Shine::Shine(GameObject* parent) : direction(1, 0, 0, 0), length(0), alpha(0) {
    getCurrentGame()->addObject(this);
    setParent(parent);
    // Looks only: the look generator, not the match's.
    const float a = getRandomFloat();
    const float b = getRandomFloat();
    const float c = getRandomFloat();
    direction = ulk::vector4(2 * a - 1, 2 * b - 1, 0, 0);
    direction.normalize();
    // The tilt is added after x and y are made unit length, so z stays within 0.6 of a flat length
    // of 1. At c = 1 the final z is 0.6 / 1.166, about 0.51, so rays stay nearer the xy plane than
    // the z axis.
    direction.z = 1.2f * c - 0.6f;
    direction.normalize();
}

void Shine::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, direction);
    ulk::writeValue(out, length);
    ulk::writeValue(out, alpha);
}
Shine::Shine(ulk::bistream& in) : Base(in), direction(1, 0, 0, 0), length(0), alpha(0) {
    ulk::readVector4(in, direction);
    ulk::readValue(in, length);
    ulk::readValue(in, alpha);
    checkRead(in, "Shine::Shine()");
}

void Shine::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    alpha += 0.005f;
    // The test comes before the step, so growth ends at 402 after 134 updates, while alpha needs
    // 200 to reach 1.
    if (length < 400) length += 3;
}

void Shine::draw() {
    const ulk::vector4& q = getPosition();
    const float w = 0.05f * length;
    const float px = q.x + length * direction.x;
    const float py = q.y + length * direction.y;
    const float pz = q.z + length * direction.z;
    // The direction turned by -90 and by +90 degrees about z: the two
    // corners lie on either side of the ray's end.
    const float rx = direction.y, ry = -direction.x;
    // Depth writes are off so that the glow hides nothing drawn later; the states changed here are
    // set back after glEnd.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_TRIANGLES);
    glColor4f(1, 1, 1, alpha);
    glVertex3f(q.x, q.y, q.z);
    glColor4f(1, 1, 1, 0);
    glVertex3f(px + w * rx, py + w * ry, pz);
    glVertex3f(px - w * rx, py - w * ry, pz);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
}

}  // namespace zorvan
