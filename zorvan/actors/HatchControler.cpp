/*
 * Runs hatches on frame counters: a controller waits, opens its hatch, launches something and,
 * except for the laser one, closes it again. wait is used up before frame moves, so it delays the
 * whole schedule. Generators and the mine thrower start over after a pause, while the bolt and
 * laser controllers go through their schedule once. Launched bodies are placed on a layer, but the
 * laser is attached to the hatch. Counters are streamed, so a reloaded controller resumes in
 * mid-schedule.
 */
#include "zorvan/actors/HatchControler.h"

#include "ulk/streamio.h"
#include "zorvan/actors/Bolt.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(Hatch_Controler, "class zorvan::Hatch_Controler");
ZORVAN_REGISTER_TYPE_NAME(LargeHatch_BaseGenerator, "class zorvan::LargeHatch_BaseGenerator");
ZORVAN_REGISTER_CONTROLER(Hatch_GenRushFighter, "class zorvan::Hatch_GenRushFighter");
ZORVAN_REGISTER_CONTROLER(Hatch_GenMissileShell, "class zorvan::Hatch_GenMissileShell");
ZORVAN_REGISTER_CONTROLER(Hatch_Bolt, "class zorvan::Hatch_Bolt");
ZORVAN_REGISTER_CONTROLER(Hatch_Bolt2, "class zorvan::Hatch_Bolt2");
ZORVAN_REGISTER_CONTROLER(Hatch_MiniMine, "class zorvan::Hatch_MiniMine");
ZORVAN_REGISTER_CONTROLER(Hatch_Laser, "class zorvan::Hatch_Laser");

namespace {

// Puts the launched object on the layer above the hatch's parent, at the
// hatch's centre, and gives the hatch's direction turned into that layer;
// without a layer it keeps its own placement and d is untouched. Either
// way it shares the hatch's group.
bool launchOnLayer(BasicEnemy* launched, HatchBase* hatch, ulk::vector4& d) {
    ILayer* layer = getParentLayer(hatch->getParent());
    if (layer) {
        const ulk::matrix44& inverse = layer->getInverseMatrix();
        // The parent comes first because the position set next is expressed in the layer's frame.
        launched->setParent(layer);
        launched->setPosition(ulk::matrix44::transform(inverse, hatch->getCenter()));
        // The hatch's direction is relative to its own parent, so it passes through the parent's
        // matrix and then through the layer's inverse.
        const ulk::matrix44 m = ulk::matrix44::multiply(inverse, hatch->getParentMatrix());
        d = ulk::matrix44::transform(m, hatch->direction);
    }
    launched->setGroup(hatch->getGroup());
    return layer != nullptr;
}

template <typename T>
void placeDirected(T* launched, HatchBase* hatch) {
    ulk::vector4 d;
    // d is filled only when a layer was found; otherwise the launched object must keep the
    // direction it was built with.
    if (launchOnLayer(launched, hatch, d)) launched->setDirection(d);
}

}  // namespace

// ---- generators

void LargeHatch_BaseGenerator::serialize(ulk::bostream& out) const {
    Hatch_Controler::serialize(out);
    // The stream holds bare values, so the constructor below must read them in exactly this order
    // and width, after the base's own.
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, wait);
    ulk::writeInt32(out, interval);
}
LargeHatch_BaseGenerator::LargeHatch_BaseGenerator(ulk::bistream& in)
    : Hatch_Controler(in), frame(0), wait(0), interval(0) {
    ulk::readInt32(in, frame);
    ulk::readInt32(in, wait);
    ulk::readInt32(in, interval);
    checkRead(in, "LargeHatch_BaseGenerator::LargeHatch_BaseGenerator()");
}

void LargeHatch_BaseGenerator::onUpdate(UpdateMessage*) {
    // Updates spent waiting leave frame alone; with wait at 3 the schedule moves on at the fourth
    // update.
    if (wait >= 1) {
        wait -= 1;
        return;
    }
    // The steps test the old count, so the opening happens at 0, and the reset at 160 can
    // overwrite the value already advanced.
    const int32_t c = frame;
    frame = c + 1;
    if (c == 0)
        openHatch();
    else if (c == 50)
        spawn();
    else if (c == 110)
        closeHatch();
    else if (c == 160) {
        // A cycle takes 161 updates plus interval: with interval 100 the hatch opens every 261
        // updates. A 45-frame lid is fully up before the spawn at 50 and down again before the
        // cycle ends.
        frame = 0;
        wait = interval;
    }
}

void Hatch_GenRushFighter::serialize(ulk::bostream& out) const {
    LargeHatch_BaseGenerator::serialize(out);
    ulk::writeBool(out, followDrift);
}
Hatch_GenRushFighter::Hatch_GenRushFighter(ulk::bistream& in) : LargeHatch_BaseGenerator(in), followDrift(false) {
    ulk::readBool(in, followDrift);
    checkRead(in, "Hatch_GenRushFighter::Hatch_GenRushFighter()");
}

GameObject* Hatch_GenRushFighter::spawn() {
    Fighter* f = new Fighter(new Fighter_Rush(90, followDrift));
    placeDirected(f, object());
    // The controller's upgrade is handed on to the fighter, after it has been placed.
    if (isUpgraded()) f->upgrade();
    return f;
}

void Hatch_GenMissileShell::serialize(ulk::bostream& out) const {
    LargeHatch_BaseGenerator::serialize(out);
    ulk::writeBool(out, followDrift);
}
Hatch_GenMissileShell::Hatch_GenMissileShell(ulk::bistream& in) : LargeHatch_BaseGenerator(in), followDrift(false) {
    ulk::readBool(in, followDrift);
    checkRead(in, "Hatch_GenMissileShell::Hatch_GenMissileShell()");
}

GameObject* Hatch_GenMissileShell::spawn() {
    Shell* s = new Shell(new Shell_BurstMissile(100, followDrift));
    placeDirected(s, object());
    return s;
}

// ---- bolt battery

void Hatch_Bolt::serialize(ulk::bostream& out) const {
    Hatch_Controler::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, wait);
}
Hatch_Bolt::Hatch_Bolt(ulk::bistream& in) : Hatch_Controler(in), frame(0), wait(0) {
    ulk::readInt32(in, frame);
    ulk::readInt32(in, wait);
    checkRead(in, "Hatch_Bolt::Hatch_Bolt()");
}

void Hatch_Bolt::onUpdate(UpdateMessage*) {
    if (wait > 0) {
        wait -= 1;
        return;
    }
    if (frame == 0) openHatch();
    // Launches fall on frames 60, 90 and so on up to 600, which makes 19 bolts. Frame 30 is left
    // out because the lid needs time to open.
    if (frame > 50 && frame <= 600 && frame % 30 == 0) placeDirected(spawn(), object());
    if (frame == 650) closeHatch();
    // frame is not reset here, so after the closing at 650 the schedule has nothing left to do.
    frame += 1;
}

// The two functions differ only in the controller given to the bolt; placing it is left to
// onUpdate, through placeDirected.
Bolt* Hatch_Bolt::spawn() { return new Bolt(new Bolt_Rush()); }
Bolt* Hatch_Bolt2::spawn() { return new Bolt(new Bolt_Straight()); }

// ---- mine thrower

void Hatch_MiniMine::serialize(ulk::bostream& out) const {
    Hatch_Controler::serialize(out);
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, wait);
    ulk::writeInt32(out, interval);
}
Hatch_MiniMine::Hatch_MiniMine(ulk::bistream& in) : Hatch_Controler(in), frame(0), wait(0), interval(0) {
    ulk::readInt32(in, frame);
    ulk::readInt32(in, wait);
    ulk::readInt32(in, interval);
    checkRead(in, "Hatch_MiniMine::Hatch_MiniMine()");
}

void Hatch_MiniMine::onUpdate(UpdateMessage*) {
    if (wait >= 1) {
        wait -= 1;
        return;
    }
    // Same scheme as the generators on a shorter schedule: a cycle lasts 61 updates plus interval,
    // so interval 30 opens the hatch every 91 updates.
    const int32_t c = frame;
    frame = c + 1;
    if (c == 0)
        openHatch();
    else if (c == 20)
        spawn();
    else if (c == 40)
        closeHatch();
    else if (c == 60) {
        frame = 0;
        wait = interval;
    }
}

GameObject* Hatch_MiniMine::spawn() {
    MiniBurstMine* m = new MiniBurstMine();
    ulk::vector4 d;
    // The mine is thrown by a velocity along the hatch's direction instead of being given a
    // direction. Without a layer d holds nothing usable, so the velocity is left alone.
    if (launchOnLayer(m, object(), d)) m->setVel(scaled(d, 4, 1));
    return m;
}

// ---- laser emplacement

void Hatch_Laser::serialize(ulk::bostream& out) const {
    Hatch_Controler::serialize(out);
    // A pointer would mean nothing after a reload, so the laser is stored as an object id.
    ulk::writeInt32(out, getObjectId(laser));
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, wait);
}
Hatch_Laser::Hatch_Laser(ulk::bistream& in) : Hatch_Controler(in), laser(nullptr), frame(0), wait(0) {
    readLinkageId(in);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, wait);
    checkRead(in, "Hatch_Laser::Hatch_Laser()");
}

void Hatch_Laser::reconstructLinkage() {
    Hatch_Controler::reconstructLinkage();
    // Until this runs on a restored controller, laser is null; the base goes first, as it does
    // when the ids are read.
    laser = ReconstructLinkage<Laser>();
}

void Hatch_Laser::onUpdate(UpdateMessage*) {
    if (wait >= 1) {
        wait -= 1;
        return;
    }
    if (frame == 0) openHatch();
    // frame only grows, so it passes 50 once and a single laser is fired; the hatch is not closed
    // afterwards.
    if (frame == 50) fireHatchLaser();
    frame += 1;
}

void Hatch_Laser::fireHatchLaser() {
    laser = new Laser(object());
    // Hanging on the hatch rather than on a layer, the laser stays in the hatch's frame and moves
    // along with it.
    laser->setParent(object());
    laser->damage = 0.5f;
    laser->step = 25;
    laser->growth = 20;
}

}  // namespace zorvan
