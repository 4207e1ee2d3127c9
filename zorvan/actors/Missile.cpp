/*
 * Flies a shot in its parent's space and ends it by detonation or by quiet removal. The launcher
 * fills the fields after construction; onConstruct derives the glide and the acceleration from
 * them, and onUpdate then adds glide, velocity and stage drift to the relative position.
 * Destruction runs through onDestroy into the virtual detonate, while leaving the play box takes
 * the kill path, which does not detonate. The concrete kinds differ in what detonate creates and
 * in the colour they hand to drawWithTrail.
 */
#include "zorvan/actors/Missile.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Camera.h"
#include "ulk/Texture.h"
#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Gravity.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Ribbon.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// Missile has a pure virtual detonate and cannot be instantiated, so it gets a type name while the
// two concrete kinds are registered as objects.
ZORVAN_REGISTER_TYPE_NAME(Missile, "class zorvan::Missile");
ZORVAN_REGISTER_OBJECT(GravityMissile, "class zorvan::GravityMissile");
ZORVAN_REGISTER_OBJECT(BurstMissile, "class zorvan::BurstMissile");

namespace {
constexpr float kDegree = 3.14159265f / 180.0f;
}

// The zero swing makes swingEnd equal start later on, so a launcher that sets no swing gets a
// straight flight.
Missile::Missile(bool follow)
    : frame(0),
      trailLength(30),
      swing(0, 0, 0, 1),
      start(0, 0, 0, 1),
      swingEnd(0, 0, 0, 1),
      swingFrames(30),
      lastSine(0),
      followStage(follow) {
    setBox(ulk::Box(ulk::vector4(30, 10, 10, 1), ulk::vector4(0, -10, -10, 1)));
    setLife(3);
}

// The stream constructor reads these fields in the same order and widths; a field added here has
// to be added there at the same place.
void Missile::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeValue(out, trailLength);
    ulk::writeVector4(out, swing);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, swingEnd);
    ulk::writeInt32(out, swingFrames);
    ulk::writeValue(out, lastSine);
    ulk::writeBool(out, followStage);
}
Missile::Missile(ulk::bistream& in)
    : Base(in),
      frame(0),
      trailLength(30),
      swing(0, 0, 0, 1),
      start(0, 0, 0, 1),
      swingEnd(0, 0, 0, 1),
      swingFrames(30),
      lastSine(0),
      followStage(false) {
    ulk::readInt32(in, frame);
    ulk::readValue(in, trailLength);
    ulk::readVector4(in, swing);
    ulk::readVector4(in, start);
    ulk::readVector4(in, swingEnd);
    ulk::readInt32(in, swingFrames);
    ulk::readValue(in, lastSine);
    ulk::readBool(in, followStage);
    checkRead(in, "Missile::Missile()");
}

void Missile::onConstruct(ConstructMessage* message) {
    Base::onConstruct(message);
    // Read here and not in the constructor, because the launcher gives position and swing after
    // construction.
    start = getRelativePosition();
    swingEnd = ulk::vector4(start.x + swing.x, start.y + swing.y, start.z + swing.z, 1);
    setAccel(ulk::vector4(direction.x * 0.04f, direction.y * 0.04f, direction.z * 0.04f, 0));
}

void Missile::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // Grows by one per update from 30, so the full length of 120 is reached after 90 updates.
    trailLength = std::min(trailLength + 1.0f, 120.0f);
    frame += 1;
    ulk::vector4 p = getRelativePosition();
    // Without frames to spread it over (a hostile stream) there is no glide.
    if (swingFrames > 0 && frame <= swingFrames) {
        // A quarter sine spreads the offset, fast at first and slow at the end. With 30 frames the
        // angle grows 3 degrees a frame: frame 10 has covered sin 30 = half of the swing, frame 30
        // all of it.
        const float angle = 90.0f / static_cast<float>(swingFrames) * static_cast<float>(frame);
        const float s = std::sin(angle * kDegree);
        // Adding just the growth since the last frame lets the glide sum with velocity and drift
        // instead of overwriting them. lastSine is in the stream so that a restored missile
        // carries on without a jump.
        const float f = s - lastSine;
        p.x += (swingEnd.x - start.x) * f;
        p.y += (swingEnd.y - start.y) * f;
        p.z += (swingEnd.z - start.z) * f;
        lastSine = s;
    }
    p.x += velocity.x;
    p.y += velocity.y;
    p.z += velocity.z;
    if (followStage) {
        // The position being built is relative to the parent, so the stage vector is first brought
        // into the parent's space.
        const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), getGlobalsVector());
        p.x += d.x;
        p.y += d.y;
        p.z += d.z;
    }
    setPosition(p);
    // Tested after setPosition, so that the box sees this frame's position. It is a kill and not a
    // destroy, since onDestroy would detonate.
    if (!getGlobalsBox1().contains(getPosition())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void Missile::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    destroyOnSolidContact(*this, *message);
}

void Missile::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    detonate();
}

void Missile::drawWithTrail(float r, float g, float b) {
    const GLfloat none[4] = {0, 0, 0, 1};
    const GLfloat colour[4] = {r, g, b, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, colour);
    BasicEnemy::draw();
    // Emission is lasting GL state; without this reset, whatever is drawn next would glow as well.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);

    // The burner's scale pulses between 22 and 38, and the sprite sits 5 units behind the model's
    // origin.
    const float size = 30.0f + 8.0f * std::sin(73.0f * static_cast<float>(frame) * kDegree);
    drawSpritePlane(ulk::matrix44::transform(getMatrix(), ulk::vector4(-5, 0, 0, 1)), "burner.png",
                    ulk::vector4(size, size, size, 1), 1);

    IGame* game = getCurrentGame();
    IResource* resource = getActorResource();
    ulk::PerspectiveCamera* camera = game ? game->getCamera() : nullptr;
    if (!resource || !camera) return;
    // The manager caches it; a pointer kept here would outlive a replaced
    // manager and the GL context.
    const boost::intrusive_ptr<ulk::Texture> ray = resource->getTexture("ray.png");
    // A w of 0 applies the parent's turn but not its translation, as a direction needs.
    const ulk::vector4 d = ulk::matrix44::transform(getParentMatrix(), ulk::vector4(direction.x, direction.y, direction.z, 0));
    const ulk::vector4& head = getPosition();
    const ulk::vector4 points[2] = {
        ulk::vector4(head.x - trailLength * d.x, head.y - trailLength * d.y, head.z - trailLength * d.z, 1),
        ulk::vector4(head.x, head.y, head.z, 1)};

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The ribbon is still tested against the depth buffer but does not write to it, so it cannot
    // hide what is drawn behind it later.
    glDepthMask(GL_FALSE);
    ray->bind();
    drawPointRibbon(points, points + 2, camera->getPosition(), 60);
    ray->unbind();
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

void BurstMissile::detonate() {
    // The body's box runs from 0 to 30 along x, so 15 is its middle and not the missile's own
    // position.
    const ulk::vector4 p = ulk::matrix44::transform(getMatrix(), ulk::vector4(15, 0, 0, 1));
    applyBlast(*getThreadSpecificMethod(), p, 200, 0.7f);
    // The constructor hands the burst to the Game, so the pointer is needed just for the settings
    // below. The default damage of 0.5 stays.
    MineBurst* burst = new MineBurst();
    burst->setPosition(p);
    burst->radius = 50;
    burst->duration = 30;
    spawnSmallRedRing(p);
}

void BurstMissile::draw() {
    // Maps the sine to 0 to 1; at 5 degrees a frame one pulse takes 72 frames.
    const float b = (std::sin(5.0f * static_cast<float>(frame) * kDegree) + 1.0f) / 2.0f;
    drawWithTrail(0.8f * b, 0.2f * b, 0);
}

void GravityMissile::detonate() {
    ulk::vector4 at = getPosition();
    // The well lies in the play plane whatever height the missile was destroyed at.
    at.z = 0;
    Gravity* well = new Gravity();
    well->setPosition(at);
    well->radius = 200;
}

void GravityMissile::draw() {
    const float b = (std::sin(5.0f * static_cast<float>(frame) * kDegree) + 1.0f) / 2.0f;
    drawWithTrail(b, 0, b);
}

}  // namespace zorvan
