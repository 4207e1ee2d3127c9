/*
 * Builds hatches from a body box and seven child boxes, moves the lid, and handles contact damage
 * and destruction effects. open and close only select an animation state; onUpdate then moves the
 * lid one frame per update and returns to idle after lidFrames. isOpen changes at the request, not
 * when the lid arrives. The two concrete hatches differ in boxes, life, lid time and their
 * response to contacts.
 */
#include "zorvan/actors/Hatch.h"

#include <cmath>

#include "ulk/streamio.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(HatchBase, "class zorvan::HatchBase");
ZORVAN_REGISTER_OBJECT(SmallHatch, "class zorvan::SmallHatch");
ZORVAN_REGISTER_OBJECT(LargeHatch, "class zorvan::LargeHatch");

namespace {

ulk::Box boxOf(float x0, float y0, float z0, float x1, float y1, float z1) {
    return ulk::Box(ulk::vector4(x0, y0, z0, 1), ulk::vector4(x1, y1, z1, 1));
}

// The order matters: onUpdate moves index 2 as the lid, here the wall at the far x end, so a
// reordered table would move another box.
const ulk::Box kSmallParts[7] = {
    boxOf(0, -20, 12, 40, 20, 15),  boxOf(0, -30, -15, 50, 30, -12), boxOf(30, -20, -12, 50, 20, 10),
    boxOf(0, -20, -12, 5, 20, 12),  boxOf(0, 20, -12, 50, 30, 12),   boxOf(0, -30, -12, 50, -20, 12),
    boxOf(0, -35, -8, 25, 35, 8),
};
const ulk::Box kLargeParts[7] = {
    boxOf(0, -40, 12, 90, 40, 21),  boxOf(0, -50, -15, 100, 50, -12), boxOf(90, -40, -12, 100, 40, 18),
    boxOf(0, -40, -12, 10, 40, 18), boxOf(0, 40, -12, 100, 50, 18),   boxOf(0, -50, -12, 100, -40, 18),
    boxOf(0, -35, 15, 65, 35, 25),
};

}  // namespace

HatchBase::HatchBase(const boost::intrusive_ptr<IControler>& controler, const ulk::Box& body, float life,
                     float bonus, const ulk::Box (&boxes)[7])
    : parts{}, animState(0), animFrame(0), isOpen(false) {
    setControler(controler);
    setBox(body);
    setLife(life);
    chargeBonus = bonus;
    setDirection(ulk::vector4(0, 1, 0, 1));
    bound = ulk::Box(ulk::vector4(1500, 1500, 1500, 1));
    // Each part is a child of the hatch, so its box is given in the hatch's frame and follows it
    // without further work here.
    for (int i = 0; i < 7; ++i) {
        BoxModel* p = new BoxModel();
        p->setParent(this);
        p->setBox(boxes[i]);
        parts[i] = p;
    }
}

void HatchBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeObjectIds(out, parts);
    ulk::writeInt32(out, animState);
    ulk::writeInt32(out, animFrame);
    ulk::writeBool(out, isOpen);
}
HatchBase::HatchBase(ulk::bistream& in) : Base(in), parts{}, animState(0), animFrame(0), isOpen(false) {
    readObjectIds(in, 7);
    ulk::readInt32(in, animState);
    ulk::readInt32(in, animFrame);
    ulk::readBool(in, isOpen);
    checkRead(in, "HatchBase::HatchBase()");
}

void HatchBase::reconstructLinkage() {
    Base::reconstructLinkage();
    // The base relinks first, as it also read its ids first; the parts then follow in the order in
    // which serialize wrote them.
    for (BoxModel*& p : parts) p = ReconstructPart<BoxModel>(this);
}

void HatchBase::checkBound() {
    // A chain longer than kMaxParentDepth counts as carried by nothing.
    GameObject* a = getParent();
    // One solid ancestor anywhere up the chain is enough to skip the bound test. The depth limit
    // also ends the walk if the chain should loop.
    for (int depth = 0; a && depth < kMaxParentDepth; ++depth, a = a->getParent())
        if (isSolid(a)) return;
    if (!bound.contains(getCenter())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void HatchBase::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (animState != 1 && animState != 2) return;
    BoxModel* lid = parts[2];
    // Without a lid the state and frame stay as they are, so no movement is counted as finished.
    if (!lid) return;
    const int32_t n = lidFrames();
    animFrame += 1;
    // Single precision, in this order, so every machine lands on the same z.
    float angle = static_cast<float>(animFrame) * (1.0f / static_cast<float>(n));
    // Progress becomes a quarter turn: for a 30-frame lid, frame 15 gives 45 degrees and z of
    // about 17.7, and frame 30 gives 90 degrees and z 25. Closing uses the cosine, which runs from
    // 25 back to about 0.
    angle = angle * 90.0f;
    angle = angle * (3.14159265f / 180.0f);
    const float z = 25.0f * (animState == 1 ? std::sin(angle) : std::cos(angle));
    const ulk::vector4& r = lid->getRelativePosition();
    lid->setPosition(ulk::vector4(r.x, r.y, z, r.w));
    // The last frame is placed before this test, so the lid reaches its end position; clearing the
    // frame lets the next movement start from the beginning.
    if (animFrame >= n) {
        animFrame = 0;
        animState = 0;
    }
}

void HatchBase::drawBox() {
    // Slots can be null until reconstructLinkage has run, and a dead part is no longer shown while
    // the rest of the hatch still is.
    for (BoxModel* p : parts)
        if (p && !p->isDead()) p->draw();
}

void HatchBase::open() {
    if (isOpen) return;
    animState = 1;
    isOpen = true;
}

void HatchBase::close() {
    if (!isOpen) return;
    animState = 2;
    isOpen = false;
}

SmallHatch::SmallHatch(const boost::intrusive_ptr<IControler>& controler)
    : HatchBase(controler, boxOf(0, -30, -15, 50, 30, 15), 30, 40, kSmallParts) {}

void SmallHatch::onCollide(CollideMessage* message) {
    HatchBase::onCollide(message);
    // Value 0 makes onDestroy create the impact as well as run the base handling.
    if (isGround(message->sender))
        getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
    else
        takeCollisionDamage(*message, *this, 0.2f);
}

void SmallHatch::onDestroy(DestroyMessage* message) {
    HatchBase::onDestroy(message);
    if (message->value == 0) createSmallImpact(getPosition());
}

LargeHatch::LargeHatch(const boost::intrusive_ptr<IControler>& controler)
    : HatchBase(controler, boxOf(0, -50, -15, 100, 50, 15), 80, 80, kLargeParts) {}

void LargeHatch::onCollide(CollideMessage* message) {
    HatchBase::onCollide(message);
    // The larger hatch survives terrain for a while: from its initial life of 80, a loss of 3 per
    // contact uses it up at the 27th.
    if (isGround(message->sender))
        getThreadSpecificMethod()->sendDamageMessage(message->sender, this, 3.0f, nullptr);
    else
        takeCollisionDamage(*message, *this, 0.1f);
}

void LargeHatch::onDestroy(DestroyMessage* message) {
    HatchBase::onDestroy(message);
    if (message->value == 0) createMediumImpact(getPosition());
}

}  // namespace zorvan
