/*
 * Traces beams and runs the objects that fire them. A PararelLaser sends out waves of LaserBits
 * from its owner; each bit glides to its place, waits, and fires one Laser that is attached to it.
 * On each update a Laser grows, samples its path afresh, hits what it meets and is cut short where
 * something stops it. Once released it does no more harm and fades away, and its bit goes with it.
 * Owner and beam pointers are plain ones, so the updates of Laser and LaserBit clear them when
 * their target dies, and streams store them as ids to be linked again in reconstructLinkage.
 */
#include "zorvan/actors/Laser.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "ulk/Box.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "zorvan/actors/BeamDraw.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Ribbon.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/TurnMath.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Laser, "class zorvan::Laser");
ZORVAN_REGISTER_OBJECT(LaserBit, "class zorvan::LaserBit");
ZORVAN_REGISTER_OBJECT(PararelLaser, "class zorvan::PararelLaser");

namespace {
constexpr float kFarLimit = 1000.0f;
constexpr float kDegree = 3.14159265358979f / 180.0f;

const ulk::Box& farBox() {
    static const ulk::Box box(ulk::vector4(kFarLimit, kFarLimit, kFarLimit, 1));
    return box;
}

// Eases out: half the time covers sin 45° = 0.707 of the way, and age = duration lands on the
// target. The duration must be positive; createLaserBit raises it to at least 1 and the reading
// constructor of LaserBit refuses anything lower.
ulk::vector4 glide(const ulk::vector4& from, const ulk::vector4& to, int32_t age, int32_t duration) {
    const float t = std::sin(static_cast<float>(age) / static_cast<float>(duration) * 90.0f * kDegree);
    return ulk::vector4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t, 1);
}
}  // namespace

// Laser

Laser::Laser(GameObject* o)
    : owner(o), group(0), damage(1.5f), length(0), step(5), growth(10), maxHits(2), released(false), alpha(1) {
    setTexture(findActorTexture("laser.png"));
    // A Laser adds itself to the Game, while a LaserBit is added by createLaserBit.
    getCurrentGame()->addObject(this);
}

void Laser::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    // The samples are saved too, so a restored beam has something to draw before its next update.
    writeVector4Vector(out, points);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, group);
    ulk::writeValue(out, damage);
    ulk::writeValue(out, length);
    ulk::writeValue(out, step);
    ulk::writeValue(out, growth);
    ulk::writeInt32(out, maxHits);
    ulk::writeBool(out, released);
    ulk::writeValue(out, alpha);
}
Laser::Laser(ulk::bistream& in)
    : Base(in), owner(nullptr), group(0), damage(1.5f), length(0), step(5), growth(10), maxHits(2), released(false),
      alpha(1) {
    readVector4Vector(in, points);
    // Only notes the id; the pointer stays null until reconstructLinkage.
    readLinkageId(in);
    ulk::readInt32(in, group);
    ulk::readValue(in, damage);
    ulk::readValue(in, length);
    ulk::readValue(in, step);
    ulk::readValue(in, growth);
    ulk::readInt32(in, maxHits);
    ulk::readBool(in, released);
    ulk::readValue(in, alpha);
    checkRead(in, "Laser::Laser()");
    // The build walks up to 2000 / step samples: a step from a stream must
    // keep that a few thousand.
    if (!(step >= 1) || !std::isfinite(step) || !std::isfinite(length))
        throw Error("Laser::Laser() : bad step or length");
    setTexture(findActorTexture("laser.png"));
}

void Laser::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<GameObject>();
}

void Laser::onConstruct(ConstructMessage* message) {
    Base::onConstruct(message);
    spawnBlueRing(getPosition());
}

void Laser::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    // Copied while the owner lives, so a beam that has lost its owner still spares that group.
    if (Solid* solid = toSolid(owner)) group = static_cast<int32_t>(solid->getGroup());
    // Grown first and cut back by buildBeam, so a blocked beam tries again on every update and
    // lengthens once the way is clear.
    length += growth;
    buildBeam();
    if (released) {
        // From full opacity this takes about 40 updates to fall below 0.2.
        alpha -= 0.02f;
        if (alpha < 0.2f) method->sendDestroyMessage(nullptr, this, 0);
    }
    // Tested after the fade, so the fading starts on the next update. The pointer is dropped here
    // because the beam outlives its owner.
    if (owner && owner->isDead()) {
        owner = nullptr;
        released = true;
    }
    BlueBlur::getInstance()->add(this);
}

void Laser::buildBeam() {
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    // The beam runs along the object's own x axis. With w = 0 only the rotation counts, not the
    // position.
    const ulk::vector4 d = ulk::matrix44::transform(getMatrix(), ulk::vector4(1, 0, 0, 0));
    ulk::vector4 p = getPosition();
    ulk::PointCollision probe;
    // The radius equals the distance between samples, so neighbouring spheres overlap and nothing
    // slips through between them.
    probe.setRadius(step);
    points.clear();
    int32_t hits = 0;
    // A wide target touches several samples in a row; this list makes it count, and take damage,
    // once per update.
    std::vector<Solid*> hitList;
    ulk::CollisionDetector detector;
    ITeam* ownTeam = getTeam();
    // The samples are bounded by the far box, so a huge length ends there.
    for (int32_t i = 0; static_cast<float>(i) <= length / step; ++i) {
        probe.setPosition(p);
        bool stopped = false;
        IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(probe.getBoundingBox());
        // Emptied into a list first, because the iterator belongs to the method object and the
        // loop below sends messages through that same object.
        std::vector<GameObject*> found;
        while (it.hasNext()) found.push_back(it.next());
        for (GameObject* object : found) {
            Solid* solid = toSolid(object);
            if (!solid || object == owner) continue;
            // Group 0 means no group and excludes nobody.
            if (group != 0 && solid->getGroup() == static_cast<uint32_t>(group)) continue;
            if (std::find(hitList.begin(), hitList.end(), solid) != hitList.end()) continue;
            // A beam with a team passes through players of that team; other solids are still hit.
            if (ownTeam) {
                IPlayer* ship = toPlayer(solid);
                if (ship && ship->getTeam() == ownTeam) continue;
            }
            const ulk::ICollision* shape = solid->getCollision();
            if (!shape || !detector.detect(probe, *shape)) continue;
            hitList.push_back(solid);
            // A released beam is still stopped by what it meets, but causes no flash, collision or
            // damage.
            if (!released) {
                spawnFlash(detector.getPosition(), 2 * step + 5);
                method->sendCollideMessage(this, solid, detector.getPosition(), detector.getNormal(),
                                           detector.getDepth());
                method->sendDamageMessage(owner, solid, damage, this);
            }
            ++hits;
            IEnemy* piece = isFraction(solid) ? dynamic_cast<IEnemy*>(solid) : nullptr;
            // Only fragments with life of at most 1 let the beam through, and no more than maxHits
            // of them: with 2, the third one stops it. Anything else stops it at once. The length
            // falls back to this sample, so i = 4 with step 5 leaves 20.
            if (hits > maxHits || !piece || piece->getLife() > 1) {
                length = static_cast<float>(i) * step;
                stopped = true;
                break;
            }
        }
        // Added even when the beam was stopped here, so the ribbon reaches the thing it hit.
        points.push_back(p);
        p = ulk::vector4(p.x + d.x * step, p.y + d.y * step, p.z + d.z * step, 1);
        if (stopped) break;
        if (!farBox().contains(p)) {
            length = static_cast<float>(i) * step;
            break;
        }
    }
}

void Laser::draw() {
    // The state object has to live until the ribbon is drawn.
    BeamDrawState state(texture.get());
    // Scales with the step: 12.5 for a plain beam, 62.5 for one fired by a bit.
    drawFadingRibbon(getEyePosition(), 2.5f * step, alpha, points.data(), points.data() + points.size());
}

// LaserBit

LaserBit::LaserBit()
    : laser(nullptr), owner(nullptr), age(0), start(0, 0, 0, 1), destination(0, 0, 0, 1), duration(20) {}

void LaserBit::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(laser));
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, age);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, destination);
    ulk::writeInt32(out, duration);
}
LaserBit::LaserBit(ulk::bistream& in)
    : Base(in), laser(nullptr), owner(nullptr), age(0), start(0, 0, 0, 1), destination(0, 0, 0, 1), duration(20) {
    // Two ids, beam first and owner second, as serialize wrote them; reconstructLinkage must
    // resolve them in the same order.
    readLinkageId(in);
    readLinkageId(in);
    ulk::readInt32(in, age);
    ulk::readVector4(in, start);
    ulk::readVector4(in, destination);
    ulk::readInt32(in, duration);
    checkRead(in, "LaserBit::LaserBit()");
    if (duration <= 0) throw Error("LaserBit::LaserBit() : bad duration");
}

void LaserBit::reconstructLinkage() {
    Base::reconstructLinkage();
    laser = ReconstructLinkage<Laser>();
    owner = ReconstructLinkage<Solid>();
}

LaserBit* createLaserBit(const ulk::vector4& destination, Solid* owner, const ulk::vector4& position,
                         const ulk::vector4& direction, int32_t duration) {
    LaserBit* bit = new LaserBit();
    bit->owner = owner;
    bit->setPosition(position);
    bit->setDirection(direction);
    bit->destination = destination;
    bit->duration = duration > 0 ? duration : 1;
    getCurrentGame()->addObject(bit);
    return bit;
}

void LaserBit::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    ++age;
    // Taken on the first update, because createLaserBit sets the position only after the
    // constructor has run.
    if (age == 1) start = getPosition();
    if (age <= duration) setPosition(glide(start, destination, age, duration));
    // With duration 60 the bit arrives at age 60, fires at 90 and releases its beam at 170, which
    // gives the beam 80 updates at full force.
    if (age == duration + 30) fire();
    // The beam may have died and been cleared before this, hence the test.
    if (age == duration + 110 && laser) laser->released = true;
    if (owner && owner->isDead()) method->sendDestroyMessage(nullptr, this, 0);
    // This is how a bit normally ends: the released beam fades out, dies and takes the bit along.
    if (laser && laser->isDead()) method->sendDestroyMessage(nullptr, this, 0);
    // One that died a frame ago goes at the end of this step, while this
    // bit, dying now, still sits in the next snapshot.
    if (isReleasedThisStep(owner)) owner = nullptr;
    if (isReleasedThisStep(laser)) laser = nullptr;
}

void LaserBit::fire() {
    Laser* l = new Laser(owner);
    // As a child the beam starts at the bit and points where the bit points.
    l->setParent(this);
    // Coarser and weaker than the defaults: samples 25 apart, damage 0.5 per update instead of
    // 1.5, but growing twice as fast.
    l->step = 25;
    l->damage = 0.5f;
    l->growth = 20;
    laser = l;
}

void LaserBit::draw() {
    // The sprite shows even where scenery lies in front of it; the test is switched on again below
    // for whatever is drawn next.
    glDisable(GL_DEPTH_TEST);
    // Pulses between 29 and 41.
    const float s = 35.0f + 6.0f * std::sin(static_cast<float>(age) * 23.0f * kDegree);
    drawSpritePlane(getPosition(), "burnerb.png", ulk::vector4(s, s, s, 1), 0.0f);
    glEnable(GL_DEPTH_TEST);
}

// PararelLaser

PararelLaser::PararelLaser(const ulk::vector4& target, IEnemy* o, float s, int32_t n)
    : owner(o), direction(1, 0, 0, 1), side(0, 1, 0, 1), spacing(s), count(n), age(0), emitted(0) {
    // Without an owner the aim is taken from the origin, and the first update then ends the
    // object.
    const ulk::vector4 from = o ? o->getPosition() : ulk::vector4(0, 0, 0, 1);
    // The difference in z is ignored, so the volley stays level even when target and owner differ
    // in height.
    direction = ulk::vector4(target.x - from.x, target.y - from.y, 0, 1);
    direction.normalize();
    // A quarter turn from the firing direction; the two wings spread along it and against it.
    side = turnAboutZ(direction, 90.0f);
}

void PararelLaser::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeVector4(out, direction);
    ulk::writeVector4(out, side);
    ulk::writeValue(out, spacing);
    ulk::writeInt32(out, count);
    ulk::writeInt32(out, age);
    ulk::writeInt32(out, emitted);
}
PararelLaser::PararelLaser(ulk::bistream& in)
    : Base(in), owner(nullptr), direction(1, 0, 0, 1), side(0, 1, 0, 1), spacing(0), count(0), age(0), emitted(0) {
    readLinkageId(in);
    ulk::readVector4(in, direction);
    ulk::readVector4(in, side);
    ulk::readValue(in, spacing);
    ulk::readInt32(in, count);
    ulk::readInt32(in, age);
    ulk::readInt32(in, emitted);
    checkRead(in, "PararelLaser::PararelLaser()");
}

void PararelLaser::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<IEnemy>();
}

void PararelLaser::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    // Without an owner there is nothing to fire from.
    if (!owner || owner->isDead()) {
        method->sendKillMessage(nullptr, this);
        if (!owner) return;
    }
    ++age;
    // Fires at ages 1, 11, 21 and so on, one wave every ten updates.
    if (age % 10 != 1) return;
    const ulk::vector4 from = owner->getPosition();
    const ulk::vector4 front(from.x + 50 * direction.x, from.y + 50 * direction.y, from.z + 50 * direction.z, 1);
    // The first wave is a single bit 50 ahead of the owner, the later ones are pairs, so a count
    // of 3 makes 5 bits.
    if (emitted == 0) {
        createLaserBit(front, owner, from, direction, 60);
    } else {
        // Each pair goes further out and half as far back, which forms an arrowhead. With spacing
        // 40, the wave at emitted = 2 sits 80 to each side and 40 behind the tip.
        const float t = spacing * static_cast<float>(emitted);
        const float back = t / 2;
        const ulk::vector4 left(front.x + t * side.x - back * direction.x, front.y + t * side.y - back * direction.y,
                                front.z + t * side.z - back * direction.z, 1);
        const ulk::vector4 right(front.x - t * side.x - back * direction.x, front.y - t * side.y - back * direction.y,
                                 front.z - t * side.z - back * direction.z, 1);
        createLaserBit(left, owner, from, direction, 60);
        createLaserBit(right, owner, from, direction, 60);
    }
    // Counts waves, not bits; with a count of 3 the object ends at age 21, while its bits carry on
    // by themselves.
    if (++emitted == count) method->sendKillMessage(nullptr, this);
}

}  // namespace zorvan
