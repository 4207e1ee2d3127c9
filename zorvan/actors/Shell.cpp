/*
 * Runs an enemy made of a body, two sliding halves and a front piece on each half, together with
 * the controllers that steer it. A controller moves the shell and decides when it opens, fires and
 * closes, while Shell::onUpdate slides the halves according to shellState. The body passes group
 * changes and upgrades on to its parts, which can die before it, so their pointers are cleared
 * each frame and tested before use. The launcher controllers share one sequence of phases and
 * differ in the missile that fire() creates.
 */
#include "zorvan/actors/Shell.h"

#include <algorithm>
#include <cmath>

#include "ulk/streamio.h"
#include "zorvan/actors/Blaster.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Shell, "class zorvan::Shell");
ZORVAN_REGISTER_OBJECT(Shell::Parts, "class zorvan::Shell::Parts");
ZORVAN_REGISTER_OBJECT(Shell::Front, "class zorvan::HaveMarunageAttrib<class zorvan::Shell::Parts>");
ZORVAN_REGISTER_CONTROLER(Shell_Blaster, "class zorvan::Shell_Blaster");
ZORVAN_REGISTER_CONTROLER(Shell_BurstMissile, "class zorvan::Shell_BurstMissile");
ZORVAN_REGISTER_CONTROLER(Shell_GravityMissile, "class zorvan::Shell_GravityMissile");
ZORVAN_REGISTER_TYPE_NAME(Shell_Launcher, "class zorvan::Shell_Launcher");

namespace {

// Opposite corners of each half's box: index 0 is the half on the +y side and index 1 its mirror
// image below.
const ulk::vector4 kHalfBox[2][2] = {
    {ulk::vector4(-17.5f, 0, -20, 1), ulk::vector4(15, 20, 20, 1)},
    {ulk::vector4(-17.5f, -20, -20, 1), ulk::vector4(15, 0, 20, 1)},
};
// The fronts begin at x = 15, where the boxes of the halves end.
const ulk::vector4 kFrontBox[2][2] = {
    {ulk::vector4(15, 0, -18, 1), ulk::vector4(35, 15, 18, 1)},
    {ulk::vector4(15, -15, -18, 1), ulk::vector4(35, 0, 18, 1)},
};

// Terrain breaks it with nobody credited; anything else grinds it by 0.1.
void shellContact(GameObject& self, CollideMessage* message) {
    if (isGround(message->sender))
        self.getThreadSpecificMethod()->sendDestroyMessage(nullptr, &self, 0);
    else
        takeCollisionDamage(*message, self, 0.1f);
}

void setY(Shell::Parts* half, float y) {
    const ulk::vector4& r = half->getRelativePosition();
    half->setPosition(ulk::vector4(r.x, y, r.z, r.w));
}

}  // namespace

// Parts run the contact rule for themselves, so terrain can break off one half while the body
// lives on.
void Shell::Parts::onCollide(CollideMessage* message) {
    ChildEnemy::onCollide(message);
    shellContact(*this, message);
}

Shell::Shell(const boost::intrusive_ptr<IControler>& controler)
    : halves{nullptr, nullptr}, fronts{nullptr, nullptr}, frame(0), shellState(0) {
    setLife(5);
    chargeBonus = 20;
    setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
    for (int i = 0; i < 2; ++i) {
        Parts* h = new Parts();
        h->setLife(12);
        h->chargeBonus = 0;
        h->setParent(this);
        h->setBox(ulk::Box(kHalfBox[i][0], kHalfBox[i][1]));
        halves[i] = h;
        Front* f = new Front();
        f->chargeBonus = 0;
        // The parent is the half and not the body, so a front moves along when its half slides.
        f->setParent(h);
        f->setBox(ulk::Box(kFrontBox[i][0], kFrontBox[i][1]));
        fronts[i] = f;
    }
    // This has to follow the loop: it hands the body's own group to the four parts just created.
    setGroup(getGroup());
    setControler(controler);
}

void Shell::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    for (const Parts* h : halves) ulk::writeInt32(out, getObjectId(h));
    for (const Front* f : fronts) ulk::writeInt32(out, getObjectId(f));
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, shellState);
}
Shell::Shell(ulk::bistream& in) : Base(in), halves{nullptr, nullptr}, fronts{nullptr, nullptr}, frame(0), shellState(0) {
    // Two halves, then two fronts, as serialize writes them and reconstructLinkage resolves them.
    for (int i = 0; i < 4; ++i) readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, shellState);
    checkRead(in, "Shell::Shell()");
}

void Shell::reconstructLinkage() {
    Base::reconstructLinkage();
    for (Parts*& h : halves) h = ReconstructPart<Parts>(this, true);
    for (Front*& f : fronts) f = ReconstructPart<Front>(this, true);
}

void Shell::draw() {
    BasicEnemy::draw();
    // The glow swings between 32 and 38 in size. The body's matrix places it 20 units behind the
    // centre, so it follows every turn.
    const float s = 35 + 3 * std::sin(static_cast<float>(frame) * 53.0f * 3.14159265f / 180.0f);
    drawSpritePlane(ulk::matrix44::transform(getMatrix(), ulk::vector4(-20, 0, 0, 1)), "burner.png",
                    ulk::vector4(s, s, s, 1), 1);
}

void Shell::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // Dead parts are forgotten before anything below, or a later setGroup or upgrade, can reach
    // them.
    for (Parts*& h : halves)
        if (h && h->isDead()) h = nullptr;
    for (Front*& f : fronts)
        if (f && f->isDead()) f = nullptr;
    ++frame;
    // State 1 opens the shell by one unit per frame, so from closed the halves reach +12 and -12
    // after 12 frames. The first half may already reset the state, yet the second still moves in
    // this call because the branch was chosen beforehand. If one half is gone, the other ends the
    // movement alone.
    if (shellState == 1) {
        if (Parts* h = halves[0]) {
            const float y = std::min(h->getRelativePosition().y + 1, 12.0f);
            setY(h, y);
            if (std::fabs(y) >= 12) shellState = 0;
        }
        if (Parts* h = halves[1]) {
            const float y = std::max(h->getRelativePosition().y - 1, -12.0f);
            setY(h, y);
            if (std::fabs(y) >= 12) shellState = 0;
        }
    } else if (shellState == 2) {
        if (Parts* h = halves[0]) {
            const float y = std::max(h->getRelativePosition().y - 1, 0.0f);
            setY(h, y);
            // The exact comparison works because max and min return precisely 0 once the half
            // would pass the middle.
            if (y == 0) shellState = 0;
        }
        if (Parts* h = halves[1]) {
            const float y = std::min(h->getRelativePosition().y + 1, 0.0f);
            setY(h, y);
            if (y == 0) shellState = 0;
        }
    }
}

void Shell::onDestroy(DestroyMessage* message) { destroyWithExplosion2(*this, message); }

void Shell::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    shellContact(*this, message);
}

void Shell::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Parts* h : halves)
        if (h) h->setGroup(group);
    for (Front* f : fronts)
        if (f) f->setGroup(group);
}

void Shell::upgrade() {
    Base::upgrade();
    setAccelScale(0.5f);
    for (Parts* h : halves)
        if (h) h->upgrade();
    for (Front* f : fronts)
        if (f) f->upgrade();
}

// ---- Shell_Blaster

void Shell_Blaster::serialize(ulk::bostream& out) const {
    Shell_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeInt32(out, shots);
}
Shell_Blaster::Shell_Blaster(ulk::bistream& in) : Shell_Controler(in), counter(0), shots(0) {
    ulk::readInt32(in, counter);
    ulk::readInt32(in, shots);
    checkRead(in, "Shell_Blaster::Shell_Blaster()");
}

void Shell_Blaster::onConstruct(ConstructMessage*) { setVel(scaled(getDirection(), 1.3f, 0)); }

void Shell_Blaster::onUpdate(UpdateMessage*) {
    const int32_t n = ++counter;
    const ulk::vector4& r = getRelativePosition();
    const ulk::vector4& v = getVelocity();
    // The step uses the velocity set on the previous frame; the speeds chosen below count from the
    // next one.
    setPosition(ulk::vector4(r.x + v.x, r.y + v.y, r.z + v.z, 1));
    if (n <= 249) return;
    // The run has three stages: cruising up to frame 249, open and slow from 250 to 549, then
    // closed and leaving at speed 2.
    if (n > 549) {
        closeShell();
        setVel(scaled(getDirection(), 2, 0));
        return;
    }
    if (n == 250) openShell();
    setVel(scaled(getDirection(), 0.4f, 0));
    // Within the open stage this holds at frames 280, 360, 440 and 520, so at most four shots
    // leave however many are left in stock.
    if (n % 80 == 40 && shots > 0) {
        const ulk::vector4& d = getDirection();
        Blaster* b = new Blaster(d, object());
        const ulk::vector4& p = getPosition();
        b->setPosition(ulk::vector4(p.x + d.x * 15, p.y + d.y * 15, p.z + d.z * 15, 1));
        --shots;
    }
}

// ---- Shell_Launcher

void Shell_Launcher::serialize(ulk::bostream& out) const {
    Shell_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeValue(out, distance);
    ulk::writeVector4(out, escape);
    ulk::writeBool(out, drift);
    ulk::writeInt32(out, phase);
}
Shell_Launcher::Shell_Launcher(ulk::bistream& in)
    : Shell_Controler(in), counter(0), distance(0), escape(0, 0, 0, 1), drift(false), phase(0) {
    ulk::readInt32(in, counter);
    ulk::readValue(in, distance);
    ulk::readVector4(in, escape);
    ulk::readBool(in, drift);
    ulk::readInt32(in, phase);
    checkRead(in, "Shell_Launcher::Shell_Launcher()");
}

// Phases run in order from 0 to 5: slide in, aim, fire, wait, turn away, accelerate. Each change
// resets the counter, and phase and counter are both saved, so a loaded game goes on in mid-phase.
void Shell_Launcher::onUpdate(UpdateMessage*) {
    switch (phase) {
        case 0: {
            const int32_t k = ++counter;
            // Below 3 there is no frame to move in: the slide is skipped.
            const int32_t n = static_cast<int32_t>(distance / 3);
            // Moves by the difference between two eased positions, at 3 units per frame on
            // average: a distance of 90 takes 30 frames.
            if (n > 0) moveBy(scaled(getDirection(), distance), easeOut(k, n), easeOut(k - 1, n));
            if (k >= n) {
                setGroup(nextGroupId());
                phase = 1;
                counter = 0;
            }
            break;
        }
        case 1: {
            ++counter;
            const ulk::vector4& p = getPosition();
            ulk::vector4 v = getTargetPosition(p) - p;
            v.normalize();
            // The target direction is worked out from world positions and then turned into the
            // parent's frame to be blended with the shell's own direction. Adding a tenth per
            // frame makes it swing round gradually.
            v = turnAsPoint(getParentInverseMatrix(), v);
            const ulk::vector4& d = getDirection();
            setDirection(ulk::vector4(d.x + 0.1f * v.x, d.y + 0.1f * v.y, d.z + 0.1f * v.z, 0));
            // Opening at frame 30 leaves another 30 before the firing phase, more than the 12 that
            // the halves need.
            if (counter == 30) openShell();
            if (counter >= 60) {
                phase = 2;
                counter = 0;
            }
            break;
        }
        case 2: {
            const int32_t n = ++counter;
            // A plain shell fires once on the first frame of this phase; an upgraded one fires on
            // frames 1 and 30.
            if (!isUpgraded()) {
                fire();
                phase = 3;
                counter = 0;
            } else {
                if (n == 1) fire();
                if (n == 30) {
                    fire();
                    phase = 3;
                    counter = 0;
                }
            }
            break;
        }
        case 3:
            if (++counter == 30) {
                closeShell();
                // The escape direction is fixed once here, so phase 4 turns towards a constant
                // heading and not one that keeps moving ahead of it.
                escape = rotatedAboutZ(getDirection(), 120);
                phase = 4;
                counter = 0;
            }
            break;
        case 4: {
            ++counter;
            const ulk::vector4& d = getDirection();
            setDirection(ulk::vector4(d.x + 0.1f * escape.x, d.y + 0.1f * escape.y, d.z + 0.1f * escape.z, 0));
            if (counter == 60) {
                phase = 5;
                counter = 0;
            }
            break;
        }
        // The last phase has no exit: speed grows by 0.1 per frame along the heading, by 3 in 30
        // frames.
        case 5: {
            const ulk::vector4& v = getVelocity();
            const ulk::vector4& d = getDirection();
            setVel(ulk::vector4(v.x + 0.1f * d.x, v.y + 0.1f * d.y, v.z + 0.1f * d.z, 0));
            break;
        }
        default:
            break;
    }
    // Shared by all phases, so any velocity is applied even while the shell aims or fires.
    const ulk::vector4& r = getRelativePosition();
    const ulk::vector4& v = getVelocity();
    setPosition(ulk::vector4(r.x + v.x, r.y + v.y, r.z + v.z, 1));
    if (drift) driftStep();
}

namespace {
// M needs a constructor taking the drift flag. The missile starts at the shell's position with its
// group and heading, so it carries the group given at the end of phase 0.
template <typename M>
void launch(Shell_Launcher& c, bool drift) {
    M* m = new M(drift);
    m->setGroup(c.getGroup());
    m->setPosition(c.getPosition());
    m->setDirection(c.getDirection());
}
}  // namespace

void Shell_BurstMissile::fire() { launch<BurstMissile>(*this, drift); }
void Shell_GravityMissile::fire() { launch<GravityMissile>(*this, drift); }

}  // namespace zorvan
