/*
 * Flies a heavy fighter by counting frames, and launches its mines and missiles on set counts.
 * Each plan advances its frame counter on every update and moves or turns the ship by it; plans
 * with phases set the counter back to 0 when a phase ends. onConstruct records the pose or travel
 * that later steps measure from, so a new plan needs it before its first update. The launch
 * routines place their shots in the parent's frame and give them the ship's group, so they count
 * as part of the ship.
 */
#include "zorvan/actors/HeavyFighterControler.h"

#include <cmath>

#include "ulk/streamio.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_CONTROLER(HeavyFighter_Straight, "class zorvan::HeavyFighter_Straight");
ZORVAN_REGISTER_CONTROLER(HeavyFighter_PutMines, "class zorvan::HeavyFighter_PutMines");
ZORVAN_REGISTER_CONTROLER(HeavyFighter_Missiles, "class zorvan::HeavyFighter_Missiles");
ZORVAN_REGISTER_CONTROLER(HeavyFighter_Missiles2, "class zorvan::HeavyFighter_Missiles2");

namespace {

const float kDegree = 3.14159265f / 180.0f;

// sin(k x step x 90°) in single precision, in this order everywhere.
float sineOf(int32_t k, float step) {
    // k times step is the share of the glide done: 100 at 0.005 is half, giving sin 45° or about
    // 0.707. The motion starts fast and eases out, and a share above 1 brings the value down
    // again.
    float a = static_cast<float>(k) * step;
    a = a * 90.0f;
    a = a * kDegree;
    return std::sin(a);
}

ulk::vector4 along(const ulk::vector4& base, const ulk::vector4& v, float f) {
    return ulk::vector4(base.x + v.x * f, base.y + v.y * f, base.z + v.z * f, 1);
}

}  // namespace

// ---- launch routines

ulk::vector4 HeavyFighter_Controler::onShip(const ulk::vector4& offset) const {
    // The ship's matrix takes the offset out of the ship's own frame, and the parent's inverse
    // then brings it into the frame that setPosition works in.
    const ulk::matrix44 m = ulk::matrix44::multiply(getParentInverseMatrix(), getMatrix());
    return turnAsPoint(m, offset);
}

void HeavyFighter_Controler::dropMines() const {
    const ulk::vector4 offsets[2] = {ulk::vector4(-40, 30, 0, 1), ulk::vector4(-40, -30, 0, 1)};
    for (int i = 1; i <= 2; ++i) {
        if (!getPart(i)) continue;
        BurstMine* mine = new BurstMine();
        // The mine goes into the ship's layer rather than onto the ship, so it stays behind when
        // the ship flies on.
        mine->setParent(getParentLayer(getParent()));
        mine->setPosition(onShip(offsets[i - 1]));
        mine->setVel(scaled(getDirection(), -4, 0));
        mine->setGroup(getGroup());
    }
}

void HeavyFighter_Controler::fireHullMissile(int i, bool drift) const {
    // The range test also guards offsets[i - 1]: part 0 has no launcher and would index before the
    // array.
    if (i < 1 || i > 2 || !getPart(i)) return;
    const ulk::vector4 offsets[2] = {ulk::vector4(45, 30, 0, 1), ulk::vector4(45, -30, 0, 1)};
    BurstMissile* missile = new BurstMissile(drift);
    missile->setParent(getParentLayer(getParent()));
    missile->setDirection(getDirection());
    missile->setPosition(onShip(offsets[i - 1]));
    missile->setGroup(getGroup());
}

void HeavyFighter_Controler::fireArmMissile(int j, float k, bool drift) const {
    HeavyFighter::Arm* arm = getArm(j);
    if (!arm) return;
    BurstMissile* missile = new BurstMissile(drift);
    missile->setParent(getParentLayer(getParent()));
    missile->setDirection(getDirection());
    // The arm's centre needs only the parent's inverse, unlike the ship offsets in onShip, which
    // must pass through the ship's matrix first.
    missile->setPosition(turnAsPoint(getParentInverseMatrix(), arm->getCenter()));
    missile->setGroup(getGroup());
    // Turning by 135 degrees points the swing outwards and backwards, on the arm's own side.
    // Heading along +x with k = 50, arm 0 gives about (-35, 35) and arm 1 about (-35, -35).
    missile->swing = scaled(rotatedAboutZ(getDirection(), j == 0 ? 135.0f : -135.0f), k, 1);
}

void HeavyFighter_Controler::exitStep(float& speed, float step) const {
    // speed is the caller's saved field, so it builds up over calls: at a step of 0.03 the 200th
    // call moves by 6, and the whole exit covers about 603 for a direction of length 1.
    speed += step;
    setPosition(along(getRelativePosition(), getDirection(), speed));
}

void HeavyFighter_Controler::turnAbout(const ulk::vector4& startDirection, int32_t k) const {
    // Frame 50 gives c = 0.75 and an angle of 45°, frame 75 gives 90° and frame 150 the full 180°.
    // The angle is applied to the starting direction, not the current one, so rounding does not
    // pile up.
    float c = std::cos(static_cast<float>(k) * (1.0f / 150.0f) * 180.0f * kDegree);
    c = c * 0.5f + 0.5f;
    const float a = (1.0f - c) * 180.0f;
    setDirection(rotatedAboutZ(startDirection, a));
}

// ---- straight

void HeavyFighter_Straight::serialize(ulk::bostream& out) const {
    HeavyFighter_Controler::serialize(out);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, target);
    ulk::writeValue(out, speed);
    ulk::writeInt32(out, frame);
}
HeavyFighter_Straight::HeavyFighter_Straight(ulk::bistream& in)
    : HeavyFighter_Controler(in), start(0, 0, 0, 1), target(0, 0, 0, 1), speed(0), frame(0) {
    ulk::readVector4(in, start);
    ulk::readVector4(in, target);
    ulk::readValue(in, speed);
    ulk::readInt32(in, frame);
    checkRead(in, "HeavyFighter_Straight::HeavyFighter_Straight()");
}

void HeavyFighter_Straight::onConstruct(ConstructMessage*) {
    start = getRelativePosition();
    target = along(start, getDirection(), 500);
}

void HeavyFighter_Straight::onUpdate(UpdateMessage*) {
    const int32_t n = frame + 1;
    frame = n;
    // The glide sets positions outright from start and target. At frame 199 the sine is about
    // 0.99996, so the switch to stepwise motion at 200 shows no jump.
    if (n < 200) {
        const float e = sineOf(n, 0.005f);
        setPosition(ulk::vector4(start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e,
                                 start.z + (target.z - start.z) * e, 1));
    } else {
        if (n < 800) {
            // Speed starts from 0 and reaches 1.25 after about 125 updates, near frame 324. From
            // frame 800 it climbs again to about 2.5 in some 209 updates. The test comes before
            // the addition, so the last step may end slightly over the limit.
            if (speed < 1.25f) speed += 0.01f;
        } else {
            if (speed < 2.5f) speed += 0.006f;
        }
        setPosition(along(getRelativePosition(), getDirection(), speed));
    }
    if (n == 300 || n == 500 || n == 700) dropMines();
}

// ---- put mines

void HeavyFighter_PutMines::serialize(ulk::bostream& out) const {
    HeavyFighter_Controler::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeValue(out, exitSpeed);
    ulk::writeVector4(out, start);
    ulk::writeVector4(out, travel);
    ulk::writeVector4(out, startDirection);
    ulk::writeInt32(out, phase);
}
HeavyFighter_PutMines::HeavyFighter_PutMines(ulk::bistream& in)
    : HeavyFighter_Controler(in),
      frame(0),
      exitSpeed(0),
      start(0, 0, 0, 1),
      travel(0, 0, 0, 1),
      startDirection(0, 0, 0, 1),
      phase(0) {
    ulk::readInt32(in, frame);
    ulk::readValue(in, exitSpeed);
    ulk::readVector4(in, start);
    ulk::readVector4(in, travel);
    ulk::readVector4(in, startDirection);
    ulk::readInt32(in, phase);
    checkRead(in, "HeavyFighter_PutMines::HeavyFighter_PutMines()");
}

void HeavyFighter_PutMines::onConstruct(ConstructMessage*) {
    start = getRelativePosition();
    startDirection = getDirection();
    travel = scaled(getDirection(), 900, 1);
    extendArms();
}

void HeavyFighter_PutMines::onUpdate(UpdateMessage*) {
    frame += 1;
    const int32_t f = frame;
    if (phase == 0) {
        if (f == 150) dropMines();
        if (f == 350) retractArms();
        // The sine peaks at frame 500, 900 out, and then falls: at frame 600 it is sin 108°, about
        // 0.951, so the ship slides back to about 856 while it turns.
        if (f <= 600) setPosition(along(start, travel, sineOf(f, 0.002f)));
        if (f > 450 && f <= 600) turnAbout(startDirection, f - 450);
        if (f == 600) {
            phase = 1;
            frame = 0;
        }
    } else if (phase == 1) {
        if (f == 1) {
            // Each arm still present lets go of two missiles, with swings of 75 and 150 so that
            // they spread apart.
            for (int j = 0; j < 2; ++j) {
                fireArmMissile(j, 75, false);
                fireArmMissile(j, 150, false);
            }
        }
        exitStep(exitSpeed, 0.02f);
        if (f == 270) object()->getThreadSpecificMethod()->sendKillMessage(nullptr, object());
    }
}

// ---- missiles

void HeavyFighter_Missiles::serialize(ulk::bostream& out) const {
    HeavyFighter_Controler::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeValue(out, speed);
    ulk::writeVector4(out, travel);
    ulk::writeVector4(out, startDirection);
    ulk::writeBool(out, followDrift);
    ulk::writeInt32(out, phase);
}
HeavyFighter_Missiles::HeavyFighter_Missiles(ulk::bistream& in)
    : HeavyFighter_Controler(in),
      frame(0),
      speed(0),
      travel(0, 0, 0, 1),
      startDirection(0, 0, 0, 1),
      followDrift(false),
      phase(0) {
    ulk::readInt32(in, frame);
    ulk::readValue(in, speed);
    ulk::readVector4(in, travel);
    ulk::readVector4(in, startDirection);
    ulk::readBool(in, followDrift);
    ulk::readInt32(in, phase);
    checkRead(in, "HeavyFighter_Missiles::HeavyFighter_Missiles()");
}

void HeavyFighter_Missiles::onConstruct(ConstructMessage*) {
    startDirection = getDirection();
    travel = scaled(getDirection(), 400, 1);
}

void HeavyFighter_Missiles::glide() {
    const int32_t f = frame;
    if (f <= 180) {
        const float step = 1.0f / 180.0f;
        // Moving by the difference of two sine values adds up to the full 400 over 180 frames, yet
        // leaves any drift added in between in place. The first step is sin 0.5° times 400, about
        // 3.5.
        const float e = sineOf(f, step);
        const float previous = sineOf(f - 1, step);
        setPosition(along(getRelativePosition(), travel, e - previous));
    }
    if (f == 180) {
        // Counting up rather than naming a phase lets both missile plans share this glide, though
        // their phase 1 differs.
        phase += 1;
        frame = 0;
    }
}

void HeavyFighter_Missiles::fireVolley() const {
    const int32_t f = frame;
    // With all pieces present a volley is four missiles, so the four volleys make 16. The last
    // leaves at 210, well before the turn begins at 301.
    if (f != 30 && f != 90 && f != 150 && f != 210) return;
    for (int i = 0; i < 2; ++i) {
        fireHullMissile(i + 1, followDrift);
        fireArmMissile(i, 50, followDrift);
    }
}

void HeavyFighter_Missiles::onUpdate(UpdateMessage*) {
    frame += 1;
    const int32_t f = frame;
    if (phase == 0) {
        glide();
    } else if (phase == 1) {
        fireVolley();
        if (f >= 301 && f <= 450) turnAbout(startDirection, f - 300);
        if (f == 450) {
            phase += 1;
            frame = 0;
        }
    } else if (phase == 2) {
        exitStep(speed, 0.03f);
        if (f == 200) object()->getThreadSpecificMethod()->sendKillMessage(nullptr, object());
    }
    // Drift comes after the phase's own move. That works because these moves start from the
    // current relative position instead of a fixed start.
    if (followDrift) driftStep();
}

void HeavyFighter_Missiles2::onUpdate(UpdateMessage*) {
    frame += 1;
    const int32_t f = frame;
    if (phase == 0) {
        glide();
    } else if (phase == 1) {
        // The aim runs at two frames an update.
        frame += 1;
        ulk::vector4 u = getTargetPosition(getPosition());
        u -= getPosition();
        u.normalize();
        // With w = 0 the vector is a pure direction: the parent's inverse turns it but adds no
        // translation.
        u.w = 0;
        const ulk::vector4 t = ulk::matrix44::transform(getParentInverseMatrix(), u);
        const ulk::vector4& d = getDirection();
        setDirection(ulk::vector4(d.x + 0.03f * t.x, d.y + 0.03f * t.y, d.z + 0.03f * t.z, 0));
        if (frame >= 120) {
            phase += 1;
            frame = 0;
        }
    } else if (phase == 2) {
        fireVolley();
        if (f >= 301 && f <= 450) {
            const ulk::vector4& d = getDirection();
            // The aim has left the ship off its starting direction, so turnAbout, which begins
            // there, would make it jump. Taking 0.03 of the starting direction away on each of 150
            // frames swings the heading round gradually from wherever it points.
            setDirection(ulk::vector4(d.x - 0.03f * startDirection.x, d.y - 0.03f * startDirection.y,
                                      d.z - 0.03f * startDirection.z, 0));
        }
        if (f == 450) {
            phase += 1;
            frame = 0;
        }
    } else if (phase == 3) {
        exitStep(speed, 0.03f);
        if (f == 200) object()->getThreadSpecificMethod()->sendKillMessage(nullptr, object());
    }
    if (followDrift) driftStep();
}

}  // namespace zorvan
