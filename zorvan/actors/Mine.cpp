/*
 * Builds mines that drift after the nearest player and go off in different ways. MineBase holds
 * the shared behaviour: each update it drops dead bars, steers, moves, and sends a kill message
 * once the mine is outside the bounding box from the globals. Destruction runs through onDestroy,
 * which calls the releasePayload hook and, for value 0, the blast hook; the kinds fill these with
 * impacts, gravity wells or bursts. The frame counter also drives the glow of the pulsing kinds.
 */
#include "zorvan/actors/Mine.h"

#include <GL/glew.h>

#include <cmath>

#include "ulk/streamio.h"
#include "zorvan/actors/Gravity.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(MineBase, "class zorvan::MineBase");
ZORVAN_REGISTER_TYPE_NAME(Mine, "class zorvan::Mine");
ZORVAN_REGISTER_TYPE_NAME(MiniMine, "class zorvan::MiniMine");
ZORVAN_REGISTER_OBJECT(GravityMine, "class zorvan::GravityMine");
ZORVAN_REGISTER_OBJECT(BurstMine, "class zorvan::BurstMine");
ZORVAN_REGISTER_OBJECT(MiniBurstMine, "class zorvan::MiniBurstMine");

MineBase::MineBase(float half, float life, float barLong, float barThick) : parts{}, frame(0) {
    setRotateSpeed(1);
    setMaxSpeed(1);
    setDeceleration(0.95f);
    setBox(ulk::Box(ulk::vector4(half, half, half, 1)));
    setLife(life);
    // Each bar is long on one axis, so the three cross at the centre. For Mine, 22.5 against the
    // cube's 15 makes the ends stick out of its faces, while the thickness of 10 stays within
    // them.
    const ulk::vector4 bars[3] = {ulk::vector4(barLong, barThick, barThick, 1),
                                  ulk::vector4(barThick, barLong, barThick, 1),
                                  ulk::vector4(barThick, barThick, barLong, 1)};
    for (int i = 0; i < 3; ++i) {
        BoxModel* part = new BoxModel();
        part->setParent(this);
        part->setBox(ulk::Box(bars[i]));
        parts[i] = part;
    }
}

void MineBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeObjectIds(out, parts);
    ulk::writeInt32(out, frame);
}
MineBase::MineBase(ulk::bistream& in) : Base(in), parts{}, frame(0) {
    // The count must match the three bars that serialize writes, or the frame counter after them
    // would be read from the wrong place.
    readObjectIds(in, 3);
    ulk::readInt32(in, frame);
    checkRead(in, "MineBase::MineBase()");
}

void MineBase::reconstructLinkage() {
    Base::reconstructLinkage();
    for (BoxModel*& part : parts) part = ReconstructPart<BoxModel>(this, true);
}

void MineBase::onUpdate(UpdateMessage* message) {
    // A bar that has gone is let go before the match releases it.
    for (BoxModel*& part : parts)
        if (part && part->isDead()) part = nullptr;
    Base::onUpdate(message);
    frame += 1;
    chase();
    // This is a kill and not a destroy message; payload and blast hang on onDestroy.
    if (!getGlobalsBox1().contains(getPosition())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void MineBase::chase() {
    if (IPlayer* target = findNearestPlayer(getPosition(), nullptr)) {
        ulk::vector4 u = target->getPosition();
        u -= getPosition();
        u.normalize();
        // With w at 0 the vector is a direction, so the parent's inverse matrix turns it without
        // adding the parent's offset.
        u.w = 0;
        const ulk::vector4 t = ulk::matrix44::transform(getParentInverseMatrix(), u);
        setVel(ulk::vector4(velocity.x + 0.025f * t.x, velocity.y + 0.025f * t.y, velocity.z + 0.025f * t.z, 0));
    }
    const ulk::vector4& p = getRelativePosition();
    // The move happens even when no player is found, on the velocity the mine already has.
    // Relative z also shrinks by 5 percent a frame, from 10 to 9.5 to 9.025 with no z velocity,
    // which draws the mine back to z 0.
    setPosition(ulk::vector4(p.x + velocity.x, p.y + velocity.y, (p.z + velocity.z) * 0.95f, p.w));
}

void MineBase::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    destroyOnSolidContact(*this, *message);
}

void MineBase::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    // The payload is released whatever the message's value; only value 0 adds the blast.
    releasePayload();
    if (message->value == 0) blast();
}

void MineBase::drawBox() {
    Base::drawBox();
    // A bar may die after onUpdate has cleared the dead ones, so it is tested again before
    // drawing.
    for (BoxModel* part : parts)
        if (part && !part->isDead()) part->draw();
}

void MineBase::drawPulsing(float r, float g, float b) {
    const GLfloat none[4] = {0, 0, 0, 1};
    const GLfloat colour[4] = {r, g, b, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, colour);
    // The class is named on purpose: the pulsing kinds call this from their own draw(), and a
    // virtual call here would come straight back to them without end.
    BasicEnemy::draw();
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

namespace {
// (sin(5 degrees x frame) + 1) / 2
float pulse(int32_t frame) {
    // Frame 0 gives 0.5, frame 18 (90 degrees) the peak of 1 and frame 54 (270 degrees) 0; the
    // cycle repeats every 72 frames.
    const float radians = 5.0f * static_cast<float>(frame) * 3.14159265f / 180.0f;
    return (std::sin(radians) + 1.0f) / 2.0f;
}
}  // namespace

Mine::Mine() : MineBase(15, 15, 22.5f, 10) {}

void Mine::blast() { createSmallImpact(getPosition()); }

MiniMine::MiniMine() : MineBase(10, 5, 15, 7) {}

void MiniMine::blast() { applyBlast(*getThreadSpecificMethod(), getPosition(), 200, 0.7f); }

// The base handler is not called: a contact pushes this mine along the normal instead of
// destroying it, and only touching a player sets it off.
void GravityMine::onCollide(CollideMessage* message) {
    const ulk::vector4& p = getRelativePosition();
    const ulk::vector4& n = message->normal;
    setPosition(ulk::vector4(p.x + n.x, p.y + n.y, p.z + n.z, p.w));
    if (isPlayer(message->sender)) getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
}

void GravityMine::releasePayload() {
    ulk::vector4 at = getPosition();
    // The well is put on the z 0 plane even if the mine was still off it.
    at.z = 0;
    Gravity* well = new Gravity();
    well->setPosition(at);
}

void GravityMine::draw() {
    const float b = pulse(frame);
    drawPulsing(b, 0, b);
}

void BurstMine::releasePayload() {
    MineBurst* burst = new MineBurst();
    burst->setPosition(getPosition());
    burst->radius = 35;
    burst->duration = 60;
}

void BurstMine::draw() {
    const float b = pulse(frame);
    // Green at a quarter of red keeps the glow orange at each brightness.
    drawPulsing(b, 0.25f * b, 0);
}

// Next to BurstMine the burst is smaller and lasts half as long, 30 against 60, and a red ring is
// added.
void MiniBurstMine::releasePayload() {
    MineBurst* burst = new MineBurst();
    burst->setPosition(getPosition());
    burst->radius = 25;
    burst->duration = 30;
    spawnSmallRedRing(getPosition());
}

void MiniBurstMine::draw() {
    const float b = pulse(frame);
    drawPulsing(b, 0.25f * b, 0);
}

}  // namespace zorvan
