/*
 * Moves a small enemy with a box-shaped fin and provides the two controllers that steer it. A
 * controller records the start and the goal in onConstruct(); each update then carries the bolt
 * along before step() runs the current phase. Both begin with the same timed slide and end by
 * accelerating, and Bolt_Rush steers in between. The phase, its frame limits and the last ease are
 * serialized, so a restored bolt continues from the point it had reached.
 */
#include "zorvan/actors/Bolt.h"

#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Bolt, "class zorvan::Bolt");
ZORVAN_REGISTER_CONTROLER(Bolt_Straight, "class zorvan::Bolt_Straight");
ZORVAN_REGISTER_CONTROLER(Bolt_Rush, "class zorvan::Bolt_Rush");

namespace {
int32_t matchFrame() {
    IGame* game = getCurrentGame();
    return game ? game->getFrame() : 0;
}
}  // namespace

Bolt::Bolt(const boost::intrusive_ptr<IControler>& controler) : fin(nullptr), roll(0) {
    setLife(2);
    chargeBonus = 5;
    setBox(ulk::Box(ulk::vector4(15, 7, 7, 1)));
    fin = new BoxModel();
    fin->setParent(this);
    fin->setBox(ulk::Box(ulk::vector4(5, 10, 10, 1)));
    setControler(controler);
}

void Bolt::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(fin));
    ulk::writeInt32(out, roll);
}
Bolt::Bolt(ulk::bistream& in) : Base(in), fin(nullptr), roll(0) {
    readLinkageId(in);
    ulk::readInt32(in, roll);
    checkRead(in, "Bolt::Bolt()");
}

void Bolt::reconstructLinkage() {
    Base::reconstructLinkage();
    // The base class links its own ids first, in the same order as the constructors read them; the
    // fin's id follows.
    fin = ReconstructPart<BoxModel>(this);
}

void Bolt::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    ++roll;
    // The roll is part of the matrix, so the matrix has to be rebuilt even when the bolt has not
    // moved.
    matrixDirty = true;
    const ulk::vector4& r = getRelativePosition();
    setPosition(ulk::vector4(r.x + velocity.x, r.y + velocity.y, r.z + velocity.z, 1));
}

void Bolt::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    GameObject* partner = message->sender;
    if (!isSolid(partner) || isFraction(partner)) return;
    // The damage goes out in the bolt's name and the destruction in the partner's, so the bolt
    // counts as destroyed by what it hit.
    getThreadSpecificMethod()->sendDamageMessage(this, partner, 5, nullptr);
    getThreadSpecificMethod()->sendDestroyMessage(partner, this, 0);
}

void Bolt::updateMatrix(ulk::matrix44& m) {
    Base::updateMatrix(m);
    m.rotateX(static_cast<float>(roll) * 2);
}

void Bolt::drawBox() {
    Base::drawBox();
    if (fin && !fin->isDead()) fin->draw();
}

// ---- controllers

void BoltSlide::serialize(ulk::bostream& out) const {
    Bolt_Controler::serialize(out);
    ulk::writeInt32(out, startFrame);
    ulk::writeInt32(out, endFrame);
    ulk::writeInt32(out, reserved);
    ulk::writeValue(out, lastEase);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, target);
    ulk::writeInt32(out, phase);
}
BoltSlide::BoltSlide(ulk::bistream& in)
    : Bolt_Controler(in),
      startFrame(0),
      endFrame(0),
      reserved(0),
      lastEase(0),
      start(0, 0, 0, 1),
      target(0, 0, 0, 1),
      phase(0) {
    ulk::readInt32(in, startFrame);
    ulk::readInt32(in, endFrame);
    ulk::readInt32(in, reserved);
    ulk::readValue(in, lastEase);
    ulk::readVector4(in, start);
    ulk::readVector4(in, target);
    ulk::readInt32(in, phase);
    checkRead(in, "BoltSlide::BoltSlide()");
}

void BoltSlide::onConstruct(ConstructMessage*) {
    start = getRelativePosition();
    const ulk::vector4& d = getDirection();
    target = ulk::vector4(start.x + d.x * 60, start.y + d.y * 60, start.z + d.z * 60, 1);
    startFrame = matchFrame();
    // These 30 frames must agree with the divisor in slide(); otherwise the sine would not be at
    // its peak when the slide ends.
    endFrame = startFrame + 30;
}

void BoltSlide::onUpdate(UpdateMessage*) {
    // The scroll is turned into the parent's frame because the position it is added to is relative
    // to the parent.
    const ulk::vector4 s = ulk::matrix44::transform(getParentInverseMatrix(), getGlobalsVector());
    const ulk::vector4& v = getVelocity();
    const ulk::vector4& r = getRelativePosition();
    setPosition(ulk::vector4(r.x + s.x + v.x, r.y + s.y + v.y, r.z + s.z + v.z, 1));
    step();
}

bool BoltSlide::slide() {
    const int32_t frame = matchFrame();
    const float e =
        std::sin(static_cast<float>(frame - startFrame) / 30.0f * 1.57079633f);
    // moveBy() gets the new and the previous ease, so a frame contributes only the step between
    // them and the carry from onUpdate() is kept. After 15 frames the sine is 0.707, which is
    // about 42 of the 60 units.
    moveBy(target - start, e, lastEase);
    lastEase = e;
    return frame >= endFrame;
}

void Bolt_Straight::step() {
    if (phase != 0) return;
    if (!slide()) return;
    setAccel(scaled(getDirection(), 0.05f, 0));
    setMaxSpeed(3);
    phase = 1;
}

void Bolt_Rush::step() {
    const int32_t frame = matchFrame();
    if (phase == 0) {
        if (!slide()) return;
        phase = 1;
        // The slide's two fields now time the steering: a slide that ends at frame 130 is followed
        // by steering until frame 170.
        startFrame = frame;
        endFrame = startFrame + 40;
    } else if (phase == 1) {
        const ulk::vector4& p = getPosition();
        // The unit vector to the target is found from the bolt's own position, then turned into
        // the parent's frame to match the direction. Adding only a tenth of it per update bends
        // the path gradually.
        ulk::vector4 v = getTargetPosition(p) - p;
        v.normalize();
        v = turnAsPoint(getParentInverseMatrix(), v);
        const ulk::vector4& d = getDirection();
        setDirection(ulk::vector4(d.x + 0.1f * v.x, d.y + 0.1f * v.y, d.z + 0.1f * v.z, 0));
        // Tested after the last steering step, so the acceleration follows the final direction.
        // Phase 2 has no branch, and the direction is not steered again.
        if (frame >= endFrame) {
            setAccel(scaled(getDirection(), 0.03f, 0));
            setMaxSpeed(2);
            phase = 2;
        }
    }
}

}  // namespace zorvan
