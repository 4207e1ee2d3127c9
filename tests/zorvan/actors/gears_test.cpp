/*
 * Checks how gears turn contacts on their teeth into rotation, and what gears and laser amps write
 * to a stream. A test creates the object, lets the match settle, then sends a touch or push to one
 * tooth and reads the resulting speed from the gear that holds it. Turning, damping and end stops
 * show up after a match tick. The last test reuses the small gear's bytes to build records for the
 * two other gear types, so it depends on the order in which the gear fields are written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Gears.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

const float kPi = 3.14159265358979f;

// A parent whose matrix mirrors z.
class Mirror : public Probe {
public:
    // Element 10 is the z entry of the diagonal: -1 there turns +z into -z while x and y stay as
    // they are.
    Mirror() { mirror.m[10] = -1; }
    const ulk::matrix44& getMatrix() override { return mirror; }
    ulk::matrix44 mirror;
};

// Direction in the xy plane, measured from +x towards +y. unitAt(40) is about (0.77, 0.64), which
// lies 50 degrees from +y.
ulk::vector4 unitAt(float degrees) {
    return ulk::vector4(std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180), 0, 0);
}

class GearTest : public ::testing::Test {
protected:
    // The body runs after the member game is constructed, so the globals are reset with the match
    // already in place.
    GearTest() { resetGlobals(); }

    // Settles the match before handing the gear out, because the tests use its teeth right away.
    SmallGear* gear() {
        SmallGear* g = new SmallGear();
        game.settle();
        return g;
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(GearTest, SmallGearHasFourTeethPointingAroundIt) {
    SmallGear* g = gear();
    EXPECT_EQ(game.draws, 3u);  // the spin base's own draws
    EXPECT_EQ(g->getKind(), 0x404);
    EXPECT_EQ(bitsOf(g->axis), bitsOf(ulk::vector4(0, 0, 1, 0)));
    EXPECT_EQ(g->maxSpeed, 15.0f);
    EXPECT_EQ(g->turnMode, 0);
    EXPECT_EQ(g->minAngle, -100000.0f);
    EXPECT_EQ(g->returnRate, 0.0f);
    EXPECT_EQ(bitsOf(g->box), bitsOf(ulk::Box(ulk::vector4(9, 9, 15, 1))));
    EXPECT_EQ(g->getFractionCount(), 0);
    // Tooth i points at i times 90 degrees. The comparison needs a tolerance because sines and
    // cosines of quarter turns are not exact in floats.
    const float want[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        GearParts* t = g->teeth[i];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getParent(), g);
        EXPECT_EQ(t->pushStrength, 0.3f);
        EXPECT_EQ(t->getFractionCount(), 0);
        EXPECT_EQ(bitsOf(t->bound), bitsOf(ulk::Box(ulk::vector4(2500, 2500, 2500, 1))));
        // Along its own direction the tooth reaches from 9 to 30, so it begins where the gear's
        // body box, 9 in x and y, ends.
        EXPECT_EQ(bitsOf(t->box), bitsOf(ulk::Box(ulk::vector4(9, -6, -10, 1), ulk::vector4(30, 6, 10, 1))));
        EXPECT_NEAR(t->direction.x, want[i][0], 1e-3f) << i;
        EXPECT_NEAR(t->direction.y, want[i][1], 1e-3f) << i;
    }
    // A group given to the gear has to reach its four teeth, since they are separate objects with
    // a group of their own.
    g->setGroup(9);
    for (GearParts* t : g->teeth) EXPECT_EQ(t->getGroup(), 9u);
}

TEST_F(GearTest, HitsOnAToothTurnTheGearAlongTheTangentOnly) {
    struct Case {
        const char* name;
        ulk::vector4 normal;  // against tooth 0, which points along +x
        uint16_t kind;
        // Speed after a single touch on a resting gear. The tangent is the axis crossed with the
        // tooth's direction: +z with +x gives +y. A contact close enough to it adds the full
        // pushStrength of 0.3, not a share by angle: 50 degrees off still gives 0.3, 70 degrees
        // off gives 0. Debris gives a fiftieth of that, 0.006.
        float speed;
    };
    const Case cases[] = {
        {"head-on", ulk::vector4(1, 0, 0, 0), 0x402, 0},
        {"along the tangent", ulk::vector4(0, 1, 0, 0), 0x402, 0.3f},
        {"against the tangent", ulk::vector4(0, -1, 0, 0), 0x402, -0.3f},
        {"50 degrees off the tangent", unitAt(40), 0x402, 0.3f},
        {"70 degrees off the tangent", unitAt(20), 0x402, 0},
        {"debris", ulk::vector4(0, 1, 0, 0), 0xC02, 0.006f},
    };
    for (const Case& c : cases) {
        // A new gear for each case, because speed adds up from touch to touch.
        SmallGear* g = gear();
        touch(g->teeth[0], new Sphere(ulk::vector4(0, 0, 0, 1), 5, c.kind), c.normal);
        EXPECT_NEAR(g->rotSpeed, c.speed, 1e-7f) << c.name;
    }
}

TEST_F(GearTest, SpeedStopsAtFifteenAndTurnModesFilterPushes) {
    SmallGear* g = gear();
    Sphere* s = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402);
    // The tangent of tooth 1 is -x, so this normal pushes forwards. A hundred touches of 0.3 would
    // add up to 30, and the limit holds the speed at 15.
    for (int i = 0; i < 100; ++i) touch(g->teeth[1], s, ulk::vector4(-1, 0, 0, 0));  // tooth 1 points +y
    EXPECT_EQ(g->rotSpeed, 15.0f);
    // From +15 it takes about 100 touches to reach -15; the other 100 show that the limit holds on
    // the negative side too.
    for (int i = 0; i < 200; ++i) touch(g->teeth[1], s, ulk::vector4(1, 0, 0, 0));
    EXPECT_EQ(g->rotSpeed, -15.0f);

    SmallGear* one = gear();
    one->turnMode = IGear::kPositiveOnly;
    touch(one->teeth[0], s, ulk::vector4(0, -1, 0, 0));
    EXPECT_EQ(one->rotSpeed, 0.0f);
    touch(one->teeth[0], s, ulk::vector4(0, 1, 0, 0));
    EXPECT_NEAR(one->rotSpeed, 0.3f, 1e-7f);
    // Changing the mode keeps the speed already gathered. The positive touch that follows is
    // dropped; had it counted, the speed would be 0.6.
    one->turnMode = IGear::kNegativeOnly;
    touch(one->teeth[0], s, ulk::vector4(0, 1, 0, 0));
    EXPECT_NEAR(one->rotSpeed, 0.3f, 1e-7f);
}

TEST_F(GearTest, BlastsSpinTheGearByTheirStrength) {
    SmallGear* g = gear();
    // Unlike a touch, a push counts with its own length along the tangent: 2 here, not the tooth's
    // pushStrength.
    push(g->teeth[0], nullptr, ulk::vector4(0, 2, 0, 0));
    EXPECT_NEAR(g->rotSpeed, 2.0f, 1e-6f);
    push(g->teeth[0], nullptr, ulk::vector4(3, 0, 0, 0));  // outward: nothing
    EXPECT_NEAR(g->rotSpeed, 2.0f, 1e-6f);
    // The part along this tooth's tangent is -5, so the speed goes from 2 to -3.
    push(g->teeth[2], nullptr, ulk::vector4(0, 5, 0, 0));  // tooth 2 points -x: tangent -y
    EXPECT_NEAR(g->rotSpeed, -3.0f, 1e-6f);
}

TEST_F(GearTest, UpdatesTurnDampAndStopAtTheStops) {
    SmallGear* g = gear();
    g->setRotateSpeed(2);
    game.tick();
    // The angle moves by the full speed first and damping follows. In the other order the angle
    // would be 1.98.
    EXPECT_EQ(g->rot, 2.0f);
    EXPECT_EQ(g->rotSpeed, 2 * 0.99f);

    SmallGear* s = gear();
    // The first tick turns to 3 and damps the speed to 2.97. The second would reach 5.97, so the
    // angle is set to the stop at 5 and the speed to 0.
    s->maxAngle = 5;
    s->setRotateSpeed(3);
    game.ticks(2);
    EXPECT_EQ(s->rot, 5.0f);
    EXPECT_EQ(s->rotSpeed, 0.0f);
    game.ticks(3);
    EXPECT_EQ(s->rot, 5.0f);
    // A gear resting at its stop must still accept a push that leads away from it.
    touch(s->teeth[0], new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402), ulk::vector4(0, -1, 0, 0));
    game.tick();
    EXPECT_LT(s->rot, 5.0f);

    SmallGear* r = gear();
    r->returnRate = 0.1f;
    r->setRotate(10);
    game.tick();
    // The return rate pulls back towards angle 0 as a fixed step: at angle 10 it adds -0.1, not
    // ten times that, and damping then applies to the result.
    EXPECT_NEAR(r->rotSpeed, -0.1f * 0.99f, 1e-7f);
}

TEST_F(GearTest, AToothMirroredInZTurnsTheGearTheOtherWay) {
    Mirror* m = new Mirror();
    SmallGear* g = gear();
    g->setParent(m);
    game.tick();
    // Clears the speed after the tick, so that the value below comes from the touch alone. The
    // same contact gives +0.3 without the mirroring parent.
    g->setRotateSpeed(0);
    touch(g->teeth[0], new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402), ulk::vector4(0, 1, 0, 0));
    EXPECT_NEAR(g->rotSpeed, -0.3f, 1e-7f);
}

TEST_F(GearTest, LaserAmpCoolsDuringItsWaitThenGlowsAndFiresOnce) {
    Probe* gearStandIn = new Probe();
    LaserAmp* a = new LaserAmp();
    a->setParent(gearStandIn);
    // The wait takes two ticks, each scaling the glow by 0.98. Frame counting starts with the
    // third tick, when the glow begins to move one percent of the way towards 0.5: 0.9604 becomes
    // about 0.9558.
    a->wait = 2;
    a->glow = ulk::vector4(1, 1, 1, 0);
    game.settle();
    game.tick();
    EXPECT_EQ(a->wait, 1);
    EXPECT_NEAR(a->glow.x, 0.98f, 1e-6f);
    EXPECT_EQ(a->glow.w, 1.0f);
    game.ticks(2);
    EXPECT_EQ(a->frame, 1);
    EXPECT_NEAR(a->glow.x, 0.98f * 0.98f + (0.5f - 0.98f * 0.98f) * 0.01f, 1e-6f);
    game.ticks(148);
    EXPECT_EQ(a->frame, 149);
    EXPECT_EQ(a->laser, nullptr);
    // This tick brings the frame to 150, the one on which the laser appears.
    game.tick();
    ASSERT_NE(a->laser, nullptr);
    EXPECT_EQ(a->laser->owner, a);
    EXPECT_EQ(a->laser->getParent(), a);
    EXPECT_EQ(a->laser->step, 20.0f);
    EXPECT_EQ(a->laser->damage, 0.5f);
    EXPECT_EQ(a->laser->growth, 10.0f);

    touch(a, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402));
    game.settle();
    // The amp hands the contact on to its parent, and does so once.
    EXPECT_EQ(std::count(gearStandIn->log.begin(), gearStandIn->log.end(), "collide"), 1);
}

TEST_F(GearTest, StreamFormsRoundTripsAndRefusals) {
    SmallGear* g = gear();
    // Values unlike the defaults, so that two fields written in the wrong order would show in the
    // bytes.
    g->turnMode = 2;
    g->minAngle = -30;
    g->maxAngle = 45;
    g->returnRate = 0.25f;
    const std::vector<char> bytes = serialized(*g);
    Bytes tail;
    tail.i32(2)       // turnMode
        .f32(15)      // maxSpeed
        .f32(-30)     // minAngle
        .f32(45)      // maxAngle
        .f32(0.25f);  // returnRate
    // Links are written as object ids, 4 bytes each. These last 16 bytes are what gearPart leaves
    // off below.
    for (GearParts* t : g->teeth) tail.i32(t->getId());  // teeth
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));
    const std::vector<char> tooth = serialized(*g->teeth[0]);
    EXPECT_EQ(hex(std::vector<char>(tooth.end() - 4, tooth.end())), hex(Bytes().f32(0.3f).bytes));  // pushStrength

    SmallGear* copy = registryRoundTrip<SmallGear>(game, *g);
    ASSERT_NE(copy, nullptr);
    // The same pointer, not an equal tooth: the id is resolved to the object living in the match.
    EXPECT_EQ(copy->teeth[3], g->teeth[3]);
    EXPECT_EQ(copy->maxAngle, 45.0f);
    registryRoundTrip<GearParts>(game, *g->teeth[1]);

    LaserAmp* amps[3] = {new LaserAmp(), new LaserAmp(), new LaserAmp()};
    amps[0]->frame = 7;
    amps[0]->wait = 3;
    amps[0]->glow = ulk::vector4(0.5f, 0.25f, 0, 1);
    game.settle();
    const std::vector<char> amp = serialized(*amps[0]);
    Bytes ampTail;
    // A null link is written as id 0.
    ampTail.i32(0)                   // laser
        .i32(7)                      // frame
        .i32(3)                      // wait
        .vec4(0.5f, 0.25f, 0, 1);    // glow
    EXPECT_EQ(hex(std::vector<char>(amp.end() - ampTail.bytes.size(), amp.end())), hex(ampTail.bytes));
    registryRoundTrip<LaserAmp>(game, *amps[0]);

    // The large and laser gears only come from streams: the small gear's
    // gear part with their own ids.
    const std::vector<char> gearPart(bytes.begin(), bytes.end() - 16);
    Bytes large;
    large.str("class zorvan::LargeGear");
    large.bytes.insert(large.bytes.end(), gearPart.begin(), gearPart.end());
    for (GearParts* t : g->teeth) large.i32(t->getId());
    // The large gear has six tooth links. The last two are null here and must be accepted as such.
    large.i32(0).i32(0);
    ulk::bbuffer lb;
    lb.write(large.bytes.data(), large.bytes.size());
    // Empties the queue so that links left from an earlier read are not resolved together with
    // this record's.
    clearLinkageQueue();
    GameObject* readLarge = DeserializeObject(lb);
    game.adopt(readLarge);
    readLarge->reconstructLinkage();
    LargeGear* lg = dynamic_cast<LargeGear*>(readLarge);
    ASSERT_NE(lg, nullptr);
    EXPECT_EQ(lg->teeth[2], g->teeth[2]);
    EXPECT_EQ(lg->teeth[5], nullptr);
    registryRoundTrip<LargeGear>(game, *lg);

    Bytes laser;
    laser.str("class zorvan::LaserGear");
    laser.bytes.insert(laser.bytes.end(), gearPart.begin(), gearPart.end());
    // Three teeth come before the three amps, so the record ends with the id of amps[2].
    for (int i = 0; i < 3; ++i) laser.i32(g->teeth[i]->getId());
    for (LaserAmp* a : amps) laser.i32(a->getId());
    ulk::bbuffer gb;
    gb.write(laser.bytes.data(), laser.bytes.size());
    clearLinkageQueue();
    GameObject* readLaser = DeserializeObject(gb);
    game.adopt(readLaser);
    readLaser->reconstructLinkage();
    LaserGear* xg = dynamic_cast<LaserGear*>(readLaser);
    ASSERT_NE(xg, nullptr);
    EXPECT_EQ(xg->amps[1], amps[1]);
    xg->setGroup(5);
    EXPECT_EQ(amps[2]->getGroup(), 5u);
    registryRoundTrip<LaserGear>(game, *xg);

    // Cut records, and an emitter id that names a tooth.
    for (GameObject* o : {static_cast<GameObject*>(g), static_cast<GameObject*>(amps[0]),
                          static_cast<GameObject*>(g->teeth[0]), static_cast<GameObject*>(xg)}) {
        expectCutRecordRaises(*o, 2);
    }
    // Tooth 3 is a live object but of the wrong type for an amp link, so finding the id is not
    // enough to accept it.
    expectLinkRefused(game, laser.bytes, 4, g->teeth[3]->getId());
}
