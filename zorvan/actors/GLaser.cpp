/*
 * Flies a beam as a queue of separate points. Each update moves the points in two half steps with
 * a hit test after each, smooths them against their neighbours, trims dead ones from the old end
 * and, until the beam is released, adds a new one at the front. Points that die in the middle stay
 * in the queue as gaps, which draw() uses to split the beam into ribbons. A released beam sends
 * itself a destroy message once its last point is gone.
 */
#include "zorvan/actors/GLaser.h"

#include <vector>

#include "ulk/Box.h"
#include "ulk/CollisionDetector.h"
#include "zorvan/actors/BeamDraw.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/Ribbon.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(GLaser, "class zorvan::GLaser");

namespace {
// Shape (53), direction (16), life (4).
constexpr int64_t kBeamPointBytes = 53 + 16 + 4;
constexpr float kFarLimit = 1000.0f;
constexpr float kNewPointRadius = 5.0f;

const ulk::Box& farBox() {
    static const ulk::Box box(ulk::vector4(kFarLimit, kFarLimit, kFarLimit, 1));
    return box;
}

// Debris that a hit does not stop a point at.
bool isWeakFraction(GameObject* object) {
    // Fraction reports life 1 while slow and 100 while fast, so a fast piece stops a point like
    // any other solid.
    IEnemy* piece = isFraction(object) ? dynamic_cast<IEnemy*>(object) : nullptr;
    return piece && piece->getLife() <= 1;
}

void spawnBeamSparks(const ulk::vector4& at, const ulk::vector4& normal) {
    for (int i = 0; i < 2; ++i) {
        BlueParticle* p = TCache<BlueParticle>::getInstance().create();
        p->setPosition(at);
        const float r = getRandomFloat();
        p->fade = 2.0f / (10.0f * r + 5.0f);
        // Each random number is drawn in its own statement, because C++ does not fix the order in
        // which arguments are evaluated. With r1 to r3 at 0.5 the scatter is zero and the spark
        // flies along -normal.
        const float r1 = getRandomFloat();
        const float r2 = getRandomFloat();
        const float r3 = getRandomFloat();
        const float r4 = getRandomFloat();
        const float s = 2.0f * r4 + 1.5f;
        p->vel = ulk::vector4((-normal.x + 2.0f * r1 - 1.0f) * s, (-normal.y + 2.0f * r2 - 1.0f) * s,
                              (-normal.z + 2.0f * r3 - 1.0f) * s, 1);
    }
}
}  // namespace

GLaser::GLaser(GameObject* o)
    : owner(o), group(0), direction(1, 0, 0, 1), damage(1.0f), pointRadius(5.0f), speed(20.0f), released(false) {
    setTexture(findActorTexture("gl.png"));
    getCurrentGame()->addObject(this);
}

void GLaser::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, static_cast<uint32_t>(points.size()));
    for (const BeamPoint& p : points) {
        p.collision.serialize(out);
        ulk::writeVector4(out, p.direction);
        ulk::writeInt32(out, p.life);
    }
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeInt32(out, group);
    ulk::writeVector4(out, direction);
    ulk::writeValue(out, damage);
    ulk::writeValue(out, pointRadius);
    ulk::writeValue(out, speed);
    ulk::writeBool(out, released);
}
GLaser::GLaser(ulk::bistream& in)
    : Base(in), owner(nullptr), group(0), direction(1, 0, 0, 1), damage(1.0f), pointRadius(5.0f), speed(20.0f),
      released(false) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "GLaser::GLaser()");
    // A point takes 73 bytes in the stream (53 + 16 + 4), the figure handed to this check before
    // the loop starts. It has to follow any change to what serialize writes per point.
    if (!ulk::checkCount(in, count, kBeamPointBytes))
        throw Error("GLaser::GLaser() : bad point count " + std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        BeamPoint p;
        if (!p.collision.deserialize(in)) in.markFailed();
        ulk::readVector4(in, p.direction);
        ulk::readInt32(in, p.life);
        checkRead(in, "GLaser::GLaser()");
        points.push_back(p);
    }
    readLinkageId(in);
    ulk::readInt32(in, group);
    ulk::readVector4(in, direction);
    ulk::readValue(in, damage);
    ulk::readValue(in, pointRadius);
    ulk::readValue(in, speed);
    ulk::readBool(in, released);
    checkRead(in, "GLaser::GLaser()");
    setTexture(findActorTexture("gl.png"));
}

void GLaser::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<GameObject>();
}

void GLaser::collidePoints() {
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    IPlayer* ownerShip = toPlayer(owner);
    ulk::CollisionDetector detector;
    for (BeamPoint& point : points) {
        if (point.life == 0) continue;
        if (!farBox().contains(point.collision.getPosition())) {
            point.life = 0;
            continue;
        }
        IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(point.collision.getBoundingBox());
        // Copied: the sparks and flashes below make no query, but the list
        // belongs to the method object.
        std::vector<GameObject*> found;
        while (it.hasNext()) found.push_back(it.next());
        for (GameObject* object : found) {
            // A point starts with life 2: it passes through one slow piece of debris and ends on
            // the second, while any other solid ends it at once.
            if (point.life <= 0) break;
            Solid* solid = toSolid(object);
            if (!solid) continue;
            if (group != 0 && solid->getGroup() == static_cast<uint32_t>(group)) continue;
            if (ownerShip) {
                // Teamless ships count as one team.
                IPlayer* ship = toPlayer(solid);
                // This spares the owner too, whose team is its own.
                if (ship && ship->getTeam() == ownerShip->getTeam()) continue;
            }
            const ulk::ICollision* shape = solid->getCollision();
            if (!shape || !detector.detect(point.collision, *shape)) continue;

            // The detector is reused for every pair, so the contact is read out before the next
            // detect.
            const ulk::vector4 contact = detector.getPosition();
            const ulk::vector4 normal = detector.getNormal();
            spawnFlash(contact, 30);
            spawnBeamSparks(contact, normal);
            if (isWeakFraction(solid))
                point.life -= 1;
            else
                point.life = 0;
            method->sendCollideMessage(this, solid, contact, normal, detector.getDepth());
            // The collision is sent by the beam, the damage by its owner, which is null once the
            // ship has died.
            method->sendDamageMessage(owner, solid, damage, this);
        }
    }
}

void GLaser::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    // Cleared before collidePoints uses the owner. Points already in flight go on without it, but
    // no new ones are added.
    if (owner && owner->isDead()) {
        owner = nullptr;
        released = true;
    }

    for (int half = 0; half < 2; ++half) {
        for (BeamPoint& p : points) {
            const ulk::vector4 q = p.collision.getPosition();
            // Two half steps leave smaller gaps between hit tests: at speed 20 and with a unit
            // direction each moves a point by 10, the diameter of a point of radius 5.
            const float s = speed * 0.5f;
            p.collision.setPosition(
                ulk::vector4(q.x + p.direction.x * s, q.y + p.direction.y * s, q.z + p.direction.z * s, q.w));
        }
        collidePoints();
    }

    const ulk::Box& playBox = getGlobalsBox1();
    for (BeamPoint& p : points)
        if (!playBox.contains(p.collision.getPosition())) p.life = 0;

    // Smoothing against the positions as they were before it.
    std::vector<ulk::vector4> before;
    before.reserve(points.size());
    for (const BeamPoint& p : points) before.push_back(p.collision.getPosition());
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // Removes a run of one or two points behind a gap. Take lives 2, 0, 2, 2, 0: at i = 3 the
        // point before is alive, but i - 2 is dead and so is i + 1, so points 3 and 2 both go. A
        // run of three stays.
        if (i >= 2 && (points[i - 1].life == 0 || points[i - 2].life == 0) &&
            (i + 1 == n || points[i + 1].life == 0)) {
            points[i].life = 0;
            points[i - 1].life = 0;
        }
        if (i > 0 && i + 1 < n) {
            const ulk::vector4& a = before[i - 1];
            const ulk::vector4& b = before[i + 1];
            const ulk::vector4& c = before[i];
            const float mx = (a.x + b.x) * 0.5f;
            const float my = (a.y + b.y) * 0.5f;
            const float mz = (a.z + b.z) * 0.5f;
            // Halfway to the midpoint of its neighbours: y values 0, 4, 0 put the middle one at 2.
            // The first and last points are not smoothed.
            points[i].collision.setPosition(
                ulk::vector4(c.x + (mx - c.x) * 0.5f, c.y + (my - c.y) * 0.5f, c.z + (mz - c.z) * 0.5f, c.w));
        }
    }

    while (!points.empty() && points.back().life == 0) points.pop_back();

    // Added after the moves and hit tests, so a new point stays at the nose until the next update,
    // when it first flies and can hit.
    if (!released) {
        BeamPoint p;
        p.collision.setPosition(getPosition());
        p.collision.setRadius(kNewPointRadius);
        p.direction = direction;
        p.life = 2;
        points.push_front(p);
    }
    if (released && points.empty()) getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
    BlueBlur::getInstance()->add(this);
}

void GLaser::draw() {
    BeamDrawState state(texture.get());
    const ulk::vector4 eye = getEyePosition();
    // Kept between frames: a beam's runs allocate only when they outgrow it.
    static std::vector<ulk::vector4> run;
    run.clear();
    const auto drawRun = [&eye]() {
        drawFadingRibbon(eye, 20.0f, 1.0f, run.data(), run.data() + run.size());
        run.clear();
    };
    for (const BeamPoint& p : points) {
        if (p.life >= 1)
            run.push_back(p.collision.getPosition());
        else
            drawRun();
    }
    // Draws the oldest stretch, which usually has no dead point behind it to end it, as onUpdate
    // trims those.
    drawRun();
}

}  // namespace zorvan
