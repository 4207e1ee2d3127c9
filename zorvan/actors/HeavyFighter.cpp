/*
 * Assembles a ship from a small core and five child pieces, and ends it once the last piece has
 * gone. The constructor creates the pieces and puts them in one collision group; the core's update
 * clears the pointer of a piece that has died, so code that reaches for a piece tests for null
 * first. The same update folds or spreads the arms according to armState, while each arm also
 * coasts on its own velocity. A saved state holds the pieces as ids, and reconstructLinkage must
 * turn them back into pointers before the ship is used.
 */
#include "zorvan/actors/HeavyFighter.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(HeavyFighter, "class zorvan::HeavyFighter");
ZORVAN_REGISTER_OBJECT(HeavyFighter::Parts, "class zorvan::HeavyFighter::Parts");
ZORVAN_REGISTER_OBJECT(HeavyFighter::Arm, "class zorvan::HeavyFighter::Arm");

namespace {

struct PieceSpec {
    ulk::Box box;
    float life;
};
// The boxes carry the offsets from the core, so the pieces need no position of their own at first.
// Index 1 lies on the +y side and index 2 on the -y side; launchers and burners rely on that
// order. Together the five pieces hold 230 life against the core's 20.
const PieceSpec kParts[3] = {
    {ulk::Box(ulk::vector4(20, -15, -20, 1), ulk::vector4(120, 15, 20, 1)), 60},
    {ulk::Box(ulk::vector4(-35, 15, -15, 1), ulk::vector4(50, 40, 15, 1)), 35},
    {ulk::Box(ulk::vector4(-35, -40, -15, 1), ulk::vector4(50, -15, 15, 1)), 35},
};
const PieceSpec kArms[2] = {
    {ulk::Box(ulk::vector4(-100, 40, -20, 1), ulk::vector4(0, 70, 20, 1)), 50},
    {ulk::Box(ulk::vector4(-100, -70, -20, 1), ulk::vector4(0, -40, 20, 1)), 50},
};

template <typename T>
T* attachPiece(HeavyFighter* core, const PieceSpec& spec) {
    T* piece = new T();
    // The pieces pay no bonus of their own; the ship's 80 sits on the core.
    piece->chargeBonus = 0;
    piece->setParent(core);
    piece->setGroup(core->getGroup());
    piece->setBox(spec.box);
    piece->setLife(spec.life);
    return piece;
}

}  // namespace

void HeavyFighter::Parts::onCollide(CollideMessage* message) {
    ChildEnemy::onCollide(message);
    const Solid* solid = toSolid(message->sender);
    // A solid 100 on each side has a volume of exactly 1000000 and already breaks the piece. A
    // sender that is no Solid takes the wearing branch.
    if (solid && solid->getVolume() >= 1000000)
        getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
    else
        takeCollisionDamage(*message, *this, 0.1f);
}

void HeavyFighter::Arm::serialize(ulk::bostream& out) const {
    Parts::serialize(out);
    ulk::writeVector4(out, velocity);
}
HeavyFighter::Arm::Arm(ulk::bistream& in) : Parts(in), velocity(0, 0, 0, 1) {
    ulk::readVector4(in, velocity);
    checkRead(in, "HeavyFighter::Arm::Arm()");
}

// A push of velocity v moves the arm 0.87v, then 0.757v and so on, about 6.7v in all. Only x is
// also drawn back to 0, by 2% an update; z stays where it coasts to, and y does too unless the
// core is folding or spreading the arms.
void HeavyFighter::Arm::onUpdate(UpdateMessage* message) {
    Parts::onUpdate(message);
    velocity.x *= 0.87f;
    velocity.y *= 0.87f;
    velocity.z *= 0.87f;
    const ulk::vector4& r = getRelativePosition();
    ulk::vector4 p(r.x + velocity.x, r.y + velocity.y, r.z + velocity.z, r.w);
    p.x *= 0.98f;
    setPosition(p);
}

HeavyFighter::HeavyFighter(const boost::intrusive_ptr<IControler>& controler)
    : parts{}, arms{}, burnerAngle(0), roll(0), armSpread(0), armState(0) {
    setControler(controler);
    setBox(ulk::Box(ulk::vector4(-10, -10, -10, 1), ulk::vector4(10, 10, 10, 1)));
    chargeBonus = 80;
    bound = ulk::Box(ulk::vector4(1400, 1400, 1400, 1));
    setLife(20);
    for (int i = 0; i < 3; ++i) parts[i] = attachPiece<Parts>(this, kParts[i]);
    for (int i = 0; i < 2; ++i) arms[i] = attachPiece<Arm>(this, kArms[i]);
    // One group for the whole ship, so its pieces never collide.
    const uint32_t group = nextGroupId();
    // Must come after the pieces are attached, because setGroup passes the number on to those
    // present.
    setGroup(group);
}

void HeavyFighter::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeObjectIds(out, parts);
    writeObjectIds(out, arms);
    ulk::writeValue(out, burnerAngle);
    ulk::writeValue(out, roll);
    ulk::writeValue(out, armSpread);
    ulk::writeInt32(out, armState);
}
HeavyFighter::HeavyFighter(ulk::bistream& in)
    : Base(in), parts{}, arms{}, burnerAngle(0), roll(0), armSpread(0), armState(0) {
    // All five ids are read in one go, parts before arms, and reconstructLinkage has to claim them
    // in that same order.
    readObjectIds(in, 5);
    ulk::readValue(in, burnerAngle);
    ulk::readValue(in, roll);
    ulk::readValue(in, armSpread);
    ulk::readInt32(in, armState);
    checkRead(in, "HeavyFighter::HeavyFighter()");
}

void HeavyFighter::reconstructLinkage() {
    Base::reconstructLinkage();
    for (Parts*& p : parts) p = ReconstructPart<Parts>(this, true);
    for (Arm*& a : arms) a = ReconstructPart<Arm>(this, true);
}

void HeavyFighter::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    bool any = false;
    for (Parts*& p : parts) {
        if (p && p->isDead()) p = nullptr;
        if (p) any = true;
    }
    for (Arm*& a : arms) {
        if (a && a->isDead()) a = nullptr;
        if (a) any = true;
    }
    if (!any) {
        // Value 0 makes onDestroy show the impact, so losing the last piece ends in an explosion.
        getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
        return;
    }
    burnerAngle += 53;
    if (armState == 2) {
        // Half a unit an update takes 60 updates from 0 to 30. The clamp lands exactly on the
        // limit, so the equality test below holds. In states 1 and 3 setArmSpread is not called
        // here, which leaves y to the arm's own motion.
        armSpread = std::min(armSpread + 0.5f, 30.0f);
        if (armSpread == 30) armState = 3;
        setArmSpread(armSpread);
    } else if (armState == 0) {
        armSpread = std::max(armSpread - 0.5f, 0.0f);
        if (armSpread == 0) armState = 1;
        setArmSpread(armSpread);
    }
}

void HeavyFighter::onDestroy(DestroyMessage* message) {
    BasicEnemy::onDestroy(message);
    if (message->value == 0) createMediumImpact(getPosition());
}

void HeavyFighter::updateMatrix(ulk::matrix44& m) {
    Base::updateMatrix(m);
    m.rotateX(roll);
}

void HeavyFighter::draw() {
    static const GLfloat blue[4] = {0.2f, 0.2f, 1, 1};
    static const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, blue);
    if (upgraded)
        drawUpgraded();
    else
        drawBody();
    // Emission is global GL state; without this reset, whatever is drawn next would glow blue too.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);

    // The burner size swings between 32 and 38. At 53 degrees an update it repeats about every
    // seven updates, which reads as a flicker.
    const float s = 35 + 3 * std::sin(burnerAngle * 3.14159265f / 180.0f);
    const BasicEnemy* sources[4] = {parts[1], parts[2], arms[0], arms[1]};
    const ulk::vector4 offsets[4] = {ulk::vector4(-40, 30, 0, 1), ulk::vector4(-40, -30, 0, 1),
                                     ulk::vector4(-105, 55, 0, 1), ulk::vector4(-105, -55, 0, 1)};
    for (int i = 0; i < 4; ++i) {
        if (!sources[i]) continue;
        const ulk::vector4& r = sources[i]->getRelativePosition();
        // Each flame sits just behind its piece's box and follows the piece's relative position,
        // so it swings with an arm and goes out when the piece is lost.
        const ulk::vector4 at(r.x + offsets[i].x, r.y + offsets[i].y, r.z + offsets[i].z, 1);
        drawSpritePlane(ulk::matrix44::transform(getMatrix(), at), "burner.png", ulk::vector4(s, s, s, 1), 0);
    }
}

void HeavyFighter::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Parts* p : parts)
        if (p) p->setGroup(group);
    for (Arm* a : arms)
        if (a) a->setGroup(group);
}

void HeavyFighter::upgrade() {
    BasicEnemy::upgrade();
    // Has to follow the base upgrade, so that 20 is the life that stays.
    setLife(20);
    for (Parts* p : parts)
        if (p) p->upgrade();
    for (Arm* a : arms)
        if (a) a->upgrade();
}

void HeavyFighter::setArmSpread(float x) {
    armSpread = x;
    const float ys[2] = {x, -x};
    for (int i = 0; i < 2; ++i) {
        if (!arms[i]) continue;
        // The arm boxes already start 40 from the axis, so x = 30 puts arm 0 at y 70 to 100.
        // Keeping x and z leaves the coasting in Arm::onUpdate undisturbed.
        const ulk::vector4& r = arms[i]->getRelativePosition();
        arms[i]->setPosition(ulk::vector4(r.x, ys[i], r.z, r.w));
    }
}

}  // namespace zorvan
