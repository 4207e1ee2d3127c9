/*
 * Runs a turret made of two sliding halves that carry six armour parts, together with the
 * controller that times its shot. The controller counts updates, starts the opening and later
 * hangs a laser on the turret, while the turret's own update moves the halves and raises the glow.
 * The two clocks are separate: the shot does not wait for the glow. Parts are forgotten as they
 * die, and when none is left the turret has itself destroyed. Streams carry object ids, so the
 * pointers stay null after loading until reconstructLinkage runs.
 */
#include "zorvan/actors/LaserTurret.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(LaserTurret, "class zorvan::LaserTurret");
ZORVAN_REGISTER_OBJECT(LaserTurret::Parts, "class zorvan::LaserTurret::Parts");
ZORVAN_REGISTER_CONTROLER(LaserTurret_Normal, "class zorvan::LaserTurret_Normal");


void LaserTurret::Parts::onDamage(DamageMessage* message) {
    if (isFraction(message->source)) ChildGround::onDamage(message);
}

void LaserTurret::Parts::onCollide(CollideMessage* message) {
    ChildGround::onCollide(message);
    destroyOnGroundContact(*this, *message);
}

// The halves come first because each part takes one of them as its parent, picked by the plate
// table. The controller goes in last, when halves and parts are all in place.
LaserTurret::LaserTurret(const boost::intrusive_ptr<IControler>& controler)
    : halves{nullptr, nullptr}, parts{}, frame(0), glow(0, 0, 0, 1), shellState(0) {
    setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
    for (ChildLayer*& h : halves) {
        h = new ChildLayer();
        h->setParent(this);
        h->attachChild();
    }
    for (int i = 0; i < 6; ++i) {
        Parts* p = new Parts();
        p->setParent(halves[kPodPlates[i].half]);
        p->setGroup(getGroup());
        p->setBox(ulk::Box(kPodPlates[i].min, kPodPlates[i].max));
        parts[i] = p;
    }
    setControler(controler);
}

void LaserTurret::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    for (const ChildLayer* h : halves) ulk::writeInt32(out, getObjectId(h));
    for (const Parts* p : parts) ulk::writeInt32(out, getObjectId(p));
    ulk::writeInt32(out, frame);
    ulk::writeVector4(out, glow);
    ulk::writeInt32(out, shellState);
}
LaserTurret::LaserTurret(ulk::bistream& in)
    : Base(in), halves{nullptr, nullptr}, parts{}, frame(0), glow(0, 0, 0, 1), shellState(0) {
    // Takes in the two half ids and six part ids; reconstructLinkage must claim them in the order
    // serialize wrote them, halves before parts.
    for (int i = 0; i < 8; ++i) readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readVector4(in, glow);
    ulk::readInt32(in, shellState);
    checkRead(in, "LaserTurret::LaserTurret()");
}

void LaserTurret::reconstructLinkage() {
    Base::reconstructLinkage();
    for (ChildLayer*& h : halves) h = ReconstructPart<ChildLayer>(this);
    for (Parts*& p : parts) p = ReconstructPart<Parts>(this, true);
}

void LaserTurret::draw() {
    const GLfloat emission[4] = {glow.x, glow.y, glow.z, glow.w};
    static const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    Base::draw();
    // OpenGL material state outlasts this call, so without the reset later front faces would take
    // on the turret's glow.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

void LaserTurret::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    bool any = false;
    for (Parts*& p : parts) {
        // Dead parts are dropped before the count, so the destroy message goes out in the same
        // update that finds the last one dead.
        if (p && p->isDead()) p = nullptr;
        if (p) any = true;
    }
    ++frame;
    if (!any) {
        // Value 0 makes onDestroy add the small impact.
        getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
        return;
    }
    switch (shellState) {
        // Each half moves one unit a frame, so from 0 the fifteenth frame reaches 15 and switches
        // to charging. The second half still moves in that frame, because the case was chosen
        // before the state changed.
        case 1:
            if (ChildLayer* h = halves[0]) {
                const float y = h->getRelativePosition().y + 1;
                setHalfY(h, y);
                if (std::fabs(y) >= 15) shellState = 3;
            }
            if (ChildLayer* h = halves[1]) {
                const float y = h->getRelativePosition().y - 1;
                setHalfY(h, y);
                if (std::fabs(y) >= 15) shellState = 3;
            }
            break;
        case 2:
            if (ChildLayer* h = halves[0]) {
                // The clamp lands the half exactly on 0, even from a height such as 0.4, so the
                // equality test below can hold.
                const float y = std::max(h->getRelativePosition().y - 1, 0.0f);
                setHalfY(h, y);
                if (y == 0) shellState = 0;
            }
            if (ChildLayer* h = halves[1]) {
                const float y = std::min(h->getRelativePosition().y + 1, 0.0f);
                setHalfY(h, y);
                if (y == 0) shellState = 0;
            }
            break;
        case 3:
            // Each frame closes a hundredth of the remaining gap, so the rise slows down: blue
            // goes from 0 to 0.01, then 0.0199, and passes 0.99 after about 459 frames. The end
            // test sits below 1 because the steps shrink as the target nears.
            glow.x += (0.5f - glow.x) * 0.01f;
            glow.y += (0.5f - glow.y) * 0.01f;
            glow.z += (1 - glow.z) * 0.01f;
            glow.w = 1;
            if (glow.z >= 0.99f) shellState = 0;
            break;
        default:
            break;
    }
}

void LaserTurret::onKill(KillMessage* message) {
    // The halves are detached only while the turret still counts as alive, so the test has to come
    // before the base call.
    if (!isDead()) {
        for (ChildLayer* h : halves)
            if (h) h->detachChild();
    }
    Base::onKill(message);
}

void LaserTurret::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (message->value == 0) createSmallImpact(getPosition());
}

void LaserTurret::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    // The parent gets the contact with its original sender, so it can judge it as if it had been
    // touched itself.
    if (GameObject* p = getParent())
        getThreadSpecificMethod()->sendCollideMessage(message->sender, p, message->position, message->normal,
                                                      message->depth);
    if (isGround(message->sender)) getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
}

void LaserTurret::setGroup(uint32_t group) {
    Base::setGroup(group);
    // Slots are null for parts that have died, and for all parts between loading and
    // reconstructLinkage.
    for (Parts* p : parts)
        if (p) p->setGroup(group);
}

// ---- LaserTurret_Normal

void LaserTurret_Normal::serialize(ulk::bostream& out) const {
    LaserTurret_Controler::serialize(out);
    ulk::writeInt32(out, getObjectId(laser));
    ulk::writeInt32(out, counter);
    ulk::writeInt32(out, delay);
}
LaserTurret_Normal::LaserTurret_Normal(ulk::bistream& in)
    : LaserTurret_Controler(in), laser(nullptr), counter(0), delay(0) {
    readLinkageId(in);
    ulk::readInt32(in, counter);
    ulk::readInt32(in, delay);
    checkRead(in, "LaserTurret_Normal::LaserTurret_Normal()");
}

void LaserTurret_Normal::reconstructLinkage() {
    LaserTurret_Controler::reconstructLinkage();
    laser = ReconstructLinkage<Laser>();
}

// With a delay of 3, updates 1 to 3 only count down, update 4 opens the shell and update 124
// fires. The counter runs on past 120 instead of restarting, so this is a single shot.
void LaserTurret_Normal::onUpdate(UpdateMessage*) {
    if (delay >= 1) {
        --delay;
        return;
    }
    if (counter == 0) openShell();
    if (counter == 120) fire();
    ++counter;
}

void LaserTurret_Normal::fire() {
    laser = new Laser(object());
    laser->setParent(object());
    laser->step = 25;
    laser->damage = 0.5f;
    laser->growth = 20;
}

}  // namespace zorvan
