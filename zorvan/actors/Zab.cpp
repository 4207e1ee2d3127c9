/*
 * Runs a small enemy made of a core and four corner parts that fades in, turns solid and can be
 * knocked into other enemies. Zab::onUpdate drives the fade and copies glow and alpha to the
 * parts, so they look like the core and start to collide in the same update. A player's push is
 * remembered in pusher, which is then named as the sender when a fast Zab rams an enemy. The two
 * controllers only count updates and switch an acceleration on and off, and they start it after
 * the fade has made the Zab solid.
 */
#include "zorvan/actors/Zab.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Zab, "class zorvan::Zab");
ZORVAN_REGISTER_OBJECT(Zab::Parts, "class zorvan::Zab::Parts");
ZORVAN_REGISTER_CONTROLER(Zab_Rush, "class zorvan::Zab_Rush");
ZORVAN_REGISTER_CONTROLER(Zab_Straight, "class zorvan::Zab_Straight");

namespace {

// One box per quarter, counter-clockwise from +x +y. The inner faces stop at 2 and -2, which
// leaves a gap 4 wide between neighbours.
const ulk::vector4 kPartBox[4][2] = {
    {ulk::vector4(2, 2, -15, 1), ulk::vector4(25, 25, 15, 1)},
    {ulk::vector4(-25, 2, -15, 1), ulk::vector4(-2, 25, 15, 1)},
    {ulk::vector4(-25, -25, -15, 1), ulk::vector4(-2, -2, 15, 1)},
    {ulk::vector4(2, -25, -15, 1), ulk::vector4(25, -2, 15, 1)},
};

// Diffuse with the fade's alpha, emission the glow, then both back.
template <typename Draw>
void drawGlowing(const ulk::vector4& glow, float alpha, Draw draw) {
    // Built on each call because alpha and glow change; the two reset colours are constant and can
    // be static.
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, alpha};
    const GLfloat emission[4] = {glow.x, glow.y, glow.z, glow.w};
    static const GLfloat none[4] = {0, 0, 0, 1};
    static const GLfloat grey[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    draw();
    // The material would otherwise stay set and tint later drawing.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);
}

// A null source counts as no laser, since the cast then yields null.
bool isEnemyLaser(const DamageMessage* m) { return dynamic_cast<const Laser*>(m->source) != nullptr; }

}  // namespace

// ---- Zab::Parts

Zab::Parts::Parts() : glow(0.8f, 0.8f, 1.5f, 1), alpha(0) {}

void Zab::Parts::serialize(ulk::bostream& out) const {
    ChildEnemy::serialize(out);
    ulk::writeVector4(out, glow);
    ulk::writeValue(out, alpha);
}
Zab::Parts::Parts(ulk::bistream& in) : ChildEnemy(in), glow(0.8f, 0.8f, 1.5f, 1), alpha(0) {
    ulk::readVector4(in, glow);
    ulk::readValue(in, alpha);
    checkRead(in, "Zab::Parts::Parts()");
}

void Zab::Parts::draw() {
    drawGlowing(glow, alpha, [this] { HitFlashLayer::draw(); });
}

void Zab::Parts::onDamage(DamageMessage* message) {
    // Laser hits are dropped whole; other damage goes to the base and wears down the part's own
    // life, not the core's.
    if (isEnemyLaser(message)) return;
    ChildEnemy::onDamage(message);
}

void Zab::Parts::onCollide(CollideMessage* message) {
    // Ground is the only contact that matters to a part, and it destroys that part alone.
    if (isGround(message->sender)) getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
}

// ---- Zab

Zab::Zab(const boost::intrusive_ptr<IControler>& controler)
    : parts{nullptr, nullptr, nullptr, nullptr}, pusher(nullptr), glow(0.8f, 0.8f, 1.5f, 1), alpha(0) {
    setLife(1);
    chargeBonus = 25;
    setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
    // Core and parts start without collision; onUpdate turns it on once the fade has gone far
    // enough.
    setCollisionFlag(false);
    for (int i = 0; i < 4; ++i) {
        Parts* p = new Parts();
        p->setLife(3);
        p->chargeBonus = 0;
        p->setCollisionFlag(false);
        p->setParent(this);
        p->setGroup(getGroup());
        p->setBox(ulk::Box(kPartBox[i][0], kPartBox[i][1]));
        parts[i] = p;
    }
    setControler(controler);
}

void Zab::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    for (const Parts* p : parts) ulk::writeInt32(out, getObjectId(p));
    ulk::writeInt32(out, getObjectId(pusher));
    ulk::writeVector4(out, glow);
    ulk::writeValue(out, alpha);
}
Zab::Zab(ulk::bistream& in)
    : Base(in), parts{nullptr, nullptr, nullptr, nullptr}, pusher(nullptr), glow(0.8f, 0.8f, 1.5f, 1), alpha(0) {
    // Five ids: the four parts, then pusher. reconstructLinkage resolves them in the same order.
    for (int i = 0; i < 5; ++i) readLinkageId(in);
    ulk::readVector4(in, glow);
    ulk::readValue(in, alpha);
    checkRead(in, "Zab::Zab()");
}

void Zab::reconstructLinkage() {
    Base::reconstructLinkage();
    for (Parts*& p : parts) p = ReconstructPart<Parts>(this, true);
    pusher = ReconstructLinkage<IPlayer>();
}

void Zab::draw() {
    // True until the first update, which lifts alpha to 0.03.
    if (alpha == 0) return;
    drawGlowing(glow, alpha, [this] { HitFlashLayer::draw(); });
}

void Zab::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    for (Parts*& p : parts)
        if (p && p->isDead()) p = nullptr;
    // Cleared before pusher can be named as a sender again; a later ram then has a null sender.
    if (pusher && pusher->isDead()) pusher = nullptr;
    // Closes 3 % of the gap to 1 each time, so alpha after n updates from 0 is 1 - 0.97^n. It
    // passes 0.8 at update 53, a little before the controllers act at 60.
    alpha += (1 - alpha) * 0.03f;
    if (alpha > 0.8f) {
        setCollisionFlag(true);
        // Blue serves as the measure for all three colours. From 1.5 it takes 55 steps to fall to
        // about 0.49, where the fading stops.
        if (glow.z > 0.5f) {
            glow.x *= 0.98f;
            glow.y *= 0.98f;
            glow.z *= 0.98f;
        }
    }
    const ulk::vector4& r = getRelativePosition();
    setPosition(ulk::vector4(r.x + velocity.x, r.y + velocity.y, r.z + velocity.z, 1));
    for (Parts* p : parts) {
        if (!p) continue;
        // Copied after the steps above, so the parts show this update's values and not the last
        // ones.
        p->glow = glow;
        p->alpha = alpha;
        if (alpha > 0.8f) p->setCollisionFlag(true);
    }
    // Tested in every update, the fade included, so a Zab placed outside the box is sent a kill
    // message in its first one.
    if (!getGlobalsBox1().contains(getPosition())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void Zab::onDamage(DamageMessage* message) {
    if (isEnemyLaser(message)) return;
    Base::onDamage(message);
}

void Zab::onCollide(CollideMessage* message) {
    GameObject* partner = message->sender;
    // Fractions and things that are not solid are ignored before the ground and ramming tests.
    if (!isSolid(partner) || isFraction(partner)) return;
    if (isGround(partner)) {
        getThreadSpecificMethod()->sendDestroyMessage(partner, this, 0);
        return;
    }
    // Ramming needs a speed above 4; at exactly 4 or below, touching an enemy does nothing here.
    // The Zab gives itself up and deals 10, both in the pusher's name, which is null if no player
    // has pushed it.
    if (isEnemy(partner) && velocity.length() > 4) {
        getThreadSpecificMethod()->sendDestroyMessage(pusher, this, 0);
        getThreadSpecificMethod()->sendDamageMessage(pusher, partner, 10, this);
    }
}

void Zab::onAccel(AccelMessage* message) {
    accel(message->accel);
    // A push from anything else still moves the Zab but leaves the last player as pusher.
    if (isPlayer(message->sender)) pusher = toPlayer(message->sender);
}

void Zab::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Parts* p : parts)
        if (p) p->setGroup(group);
}

void Zab::upgrade() {
    Base::upgrade();
    // Blue at 0.2 is already under the 0.5 limit in onUpdate, so this red glow never fades.
    glow = ulk::vector4(1.5f, 0.2f, 0.2f, 1);
    setAccelScale(0.5f);
    for (Parts* p : parts) {
        if (!p) continue;
        p->upgrade();
        // Twice the parts' starting life, set after their own upgrade so that it stands.
        p->setLife(6);
    }
}

// ---- controllers

void Zab_Rush::serialize(ulk::bostream& out) const {
    Zab_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeBool(out, drift);
}
Zab_Rush::Zab_Rush(ulk::bistream& in) : Zab_Controler(in), counter(0), drift(false) {
    ulk::readInt32(in, counter);
    ulk::readBool(in, drift);
    checkRead(in, "Zab_Rush::Zab_Rush()");
}

void Zab_Rush::onUpdate(UpdateMessage*) {
    ++counter;
    // Aims once, at where the target is at update 60; a target that moves later is not followed.
    // The direction is brought to length 1 first, so distance does not change the thrust.
    if (counter == 60) {
        const ulk::vector4& p = getPosition();
        ulk::vector4 d = getTargetPosition(p) - p;
        d.normalize();
        d = scaled(d, isUpgraded() ? 0.125f : 0.1f);
        // Turned into the parent's frame, in which the Zab's position is kept.
        setAccel(turnAsPoint(getParentInverseMatrix(), d));
    }
    // The thrust stays set for 19 updates, 60 to 78. Velocity is not touched here.
    if (counter == 79) setAccel(ulk::vector4(0, 0, 0, 0));
    if (drift) driftStep();
}

void Zab_Straight::serialize(ulk::bostream& out) const {
    Zab_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeVector4(out, direction);
    ulk::writeBool(out, drift);
}
Zab_Straight::Zab_Straight(ulk::bistream& in) : Zab_Controler(in), counter(0), direction(0, 0, 0, 1), drift(false) {
    ulk::readInt32(in, counter);
    ulk::readVector4(in, direction);
    ulk::readBool(in, drift);
    checkRead(in, "Zab_Straight::Zab_Straight()");
}

void Zab_Straight::onUpdate(UpdateMessage*) {
    ++counter;
    // The direction is not brought to length 1, so its length scales the thrust: a length of 2
    // gives 0.2. It is switched off after 15 updates.
    if (counter == 60) setAccel(turnAsPoint(getParentInverseMatrix(), scaled(direction, 0.1f)));
    if (counter == 75) setAccel(ulk::vector4(0, 0, 0, 0));
    if (drift) driftStep();
}

}  // namespace zorvan
