/*
 * Builds turtles and floating turrets by hand from cores, plates, forts, heads and a rotor, then
 * lets the match move them and kills single parts to see what the whole does. Each ship holds its
 * parts by pointer and is also their parent directly or through the rotor, so the helpers set both
 * links. Controllers steer the ships over a number of ticks, and setGroup() on the ship is
 * followed down to its parts. The final test fixes the byte order of ships and controllers and
 * relinks copies to the living parts.
 */
#include <gtest/gtest.h>

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/FloatingTurret.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Turtle.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class ArmorShipsTest : public ::testing::Test {
protected:
    ArmorShipsTest() { resetGlobals(); }

    // A turtle with a core and two plates hung on it.
    Turtle* turtle(IControler* c = nullptr, const ulk::vector4& direction = ulk::vector4(1, 0, 0, 0)) {
        // Only two plates and the first fort are filled. The other slots stay null, so every
        // turtle test also runs with missing parts, and the stream test sees them written as id 0.
        Turtle* t = new Turtle();
        t->setDirection(direction);
        t->core = new ArmorShip::Core();
        t->core->setParent(t);
        for (int i = 0; i < 2; ++i) {
            t->plates[i] = new ArmorShip::Parts();
            t->plates[i]->setParent(t);
        }
        t->forts[0] = new ArmorShip::Fort();
        t->forts[0]->setParent(t);
        if (c) t->setControler(c);
        game.settle();
        return t;
    }
    FloatingTurret* floating(IControler* c = nullptr) {
        FloatingTurret* f = new FloatingTurret();
        // Fort and head hang on the rotor, the plates on the turret itself. Filling side plate 1
        // but not side plate 0 makes a mix-up of slots visible in the stream.
        f->rotor = new ChildRotLayer();
        f->rotor->setParent(f);
        f->fort = new ArmorShip::Fort();
        f->fort->setParent(f->rotor);
        f->head = new FloatingTurret::HeadParts();
        f->head->setParent(f->rotor);
        f->plates[0] = new ArmorShip::Parts();
        f->plates[0]->setParent(f);
        f->sidePlates[1] = new ArmorShip::Parts();
        f->sidePlates[1]->setParent(f);
        if (c) f->setControler(c);
        game.settle();
        return f;
    }
    void kill(GameObject* o) {
        // Settling at once means the death has been handled when the helper returns, without using
        // up a tick of the counters under test.
        game.sync().sendKillMessage(nullptr, o);
        game.settle();
    }
    EnemyMatch game;
};

}  // namespace

// The burner count runs from the first tick, the wreck count only once the core is gone. After 50
// wreck ticks the glow is 0.6 red and 0.25 green; after 99 the turtle still stands, and the next
// tick destroys it.
TEST_F(ArmorShipsTest, TurtlePlatesHeatUpAfterItsCoreDiesAndItGoesOnTheHundredth) {
    Turtle* t = turtle();
    game.ticks(3);
    EXPECT_EQ(t->burnerFrame, 3);
    EXPECT_EQ(t->wreckFrame, 0);
    kill(t->core);
    game.ticks(50);
    EXPECT_EQ(t->core, nullptr);
    EXPECT_EQ(t->wreckFrame, 50);
    // Compared bit by bit, so the expected value is written as factor times frame count; typing
    // 0.6 and 0.25 could differ in the last bit.
    EXPECT_EQ(bitsOf(t->plates[1]->glow), bitsOf(ulk::vector4(0.012f * 50, 0.005f * 50, 0, 1)));
    game.ticks(49);
    game.settle();
    EXPECT_FALSE(t->isDestroyed());
    game.tick();
    game.settle();
    EXPECT_TRUE(t->isDestroyed());
    EXPECT_EQ(game.all<BigImpact>().size(), 1u);

    Turtle* w = turtle();
    kill(w->core);
    // Jumping the counter to 99 makes the next tick the last one, which shows that the stored
    // count decides and not the time since the core died.
    w->wreckFrame = 99;
    game.tick();
    game.settle();
    EXPECT_TRUE(w->isDestroyed());
}

TEST_F(ArmorShipsTest, TurtleMovesByItsVelocityAndPassesItsGroupToCoreAndPlates) {
    Turtle* t = turtle();
    t->setVel(ulk::vector4(2, 1, 0, 0));
    game.ticks(2);
    EXPECT_EQ(t->getRelativePosition().x, 4.0f);
    EXPECT_EQ(t->getRelativePosition().y, 2.0f);
    t->setGroup(12);
    EXPECT_EQ(t->getGroup(), 12u);
    EXPECT_EQ(t->core->getGroup(), 12u);
    EXPECT_EQ(t->plates[1]->getGroup(), 12u);
    // The turtle does not hand its group to its forts, unlike the floating turret tested below.
    EXPECT_EQ(t->forts[0]->group, 0);
}

TEST_F(ArmorShipsTest, TurtleControllersSlideIt) {
    // The helper's direction of +x is replaced: the controller turns the turtle to +y, and its
    // left is then -x. It has covered 450 units by tick 300, and the ten extra ticks show that it
    // stays there.
    Turtle* left = turtle(new Turtle_Sliding(true));
    EXPECT_NEAR(left->direction.y, 1.0f, 1e-6f);
    game.ticks(300);
    EXPECT_NEAR(left->getRelativePosition().x, -450.0f, 1e-2f);
    const float x = left->getRelativePosition().x;
    game.ticks(10);
    EXPECT_NEAR(left->getRelativePosition().x, x, 1e-4f);  // no drift in this match

    // The distance is taken along the turtle's direction, so 300 along (0, -1) ends at y = -300.
    // It is still on its way after 120 ticks and has arrived by 250.
    Turtle* right = turtle(new Turtle_Wait(300, false), ulk::vector4(0, -1, 0, 0));
    game.ticks(120);
    EXPECT_GT(right->getRelativePosition().y, -300.0f);
    game.ticks(130);
    EXPECT_NEAR(right->getRelativePosition().y, -300.0f, 1e-2f);
    EXPECT_NEAR(right->getRelativePosition().x, 0.0f, 1e-2f);
}

TEST_F(ArmorShipsTest, FloatingTurretHeadFollowsTheFortAndItDiesWithTheHead) {
    // The turret faces its offset, here +y, and reaches it by tick 150: one tick for the head
    // check and 149 more.
    FloatingTurret* f = floating(new FloatingTurret_Wait(ulk::vector4(0, 200, 0, 1)));
    EXPECT_NEAR(f->direction.y, 1.0f, 1e-6f);
    aimFort(ulk::vector4(0, 1, 0, 0), f->fort);
    game.tick();
    // The head takes the fort's direction during the tick, so aiming the fort alone is enough, and
    // the copy is exact to the bit.
    EXPECT_EQ(bitsOf(f->head->direction), bitsOf(f->fort->direction));
    EXPECT_NEAR(f->rotor->rotSpeed, 0.01f, 1e-7f);
    game.ticks(149);
    EXPECT_NEAR(f->getRelativePosition().y, 200.0f, 1e-2f);
    // Once it has arrived, the velocity still counts: one tick at 1 along x moves the turret by 1.
    f->setVel(ulk::vector4(1, 0, 0, 0));
    game.tick();
    EXPECT_NEAR(f->getRelativePosition().x, 1.0f, 1e-5f);

    f->setGroup(8);
    EXPECT_EQ(f->head->getGroup(), 8u);
    EXPECT_EQ(f->fort->group, 8);
    EXPECT_EQ(f->plates[0]->getGroup(), 8u);
    EXPECT_EQ(f->sidePlates[1]->getGroup(), 8u);

    // Losing the fort is not fatal: the head keeps its last direction and the turret lives on.
    // Only the head's death, below, takes the turret with it.
    kill(f->fort);
    const std::string before = bitsOf(f->head->direction);
    game.ticks(3);
    game.settle();
    EXPECT_EQ(bitsOf(f->head->direction), before);
    EXPECT_FALSE(f->isDead());

    kill(f->head);
    game.tick();
    game.settle();
    EXPECT_TRUE(f->isDestroyed());
}

TEST_F(ArmorShipsTest, HeadPassesPushesToItsParent) {
    Probe* mount = new Probe();
    FloatingTurret::HeadParts* h = new FloatingTurret::HeadParts();
    h->setParent(mount);
    push(h, nullptr, ulk::vector4(1, 0, 0, 0));
    game.settle();
    EXPECT_EQ(mount->log.back(), "accel");
}

TEST_F(ArmorShipsTest, StreamFormsRoundTripsAndRefusals) {
    Turtle* t = turtle(new Turtle_Wait(100, true));
    // Written straight to the field, so the parts keep their own groups and only the turtle's
    // record shows the 5.
    t->group = 5;
    game.ticks(4);
    const std::vector<char> bytes = serialized(*t);
    Bytes tail;
    // The tail is 88 bytes: 4 for the core, 56 for the plates, 16 for the forts and 12 for the
    // three counters. Empty slots are written as 0 and not skipped, which keeps every field at a
    // fixed distance from the end.
    tail.i32(t->core->getId());                                                  // core
    for (ArmorShip::Parts* p : t->plates) tail.i32(p ? p->getId() : 0);          // 14 plates
    for (ArmorShip::Fort* f : t->forts) tail.i32(f ? f->getId() : 0);            // 4 forts
    tail.i32(5)                                                                  // group
        .i32(4)                                                                  // burnerFrame
        .i32(0);                                                                 // wreckFrame
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));
    Turtle_Wait* tw = dynamic_cast<Turtle_Wait*>(t->getControler().get());
    ulk::bbuffer cb;
    SerializeControler(cb, t->getControler());
    Bytes rec;
    // The type name, with the word "class" in it, opens the record and is part of the format. The
    // frame is 4 after the four ticks above, and the last byte is the true passed to the
    // constructor.
    rec.str("class zorvan::Turtle_Wait")
        .i32(t->getId())    // object
        .vec4(tw->offset)   // offset
        .i32(4)             // frame
        .f32(100)           // distance
        .u8(1);             // followDrift
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));

    FloatingTurret* f = floating(new FloatingTurret_Wait(ulk::vector4(0, 50, 0, 1)));
    f->group = 3;
    game.tick();
    const std::vector<char> fb = serialized(*f);
    Bytes ftail;
    // Ten ids and numbers make 40 bytes. Leaving out the first two fields gives 32 from the end,
    // where the last check writes the id of a plate over the head's: an existing object, but of
    // the wrong type.
    ftail.i32(f->fort->getId())        // fort
        .i32(f->rotor->getId())        // rotor
        .i32(f->head->getId())         // head
        .i32(0)                        // side plate 0
        .i32(f->sidePlates[1]->getId())  // side plate 1
        .i32(f->plates[0]->getId())    // plates
        .i32(0)
        .i32(0)
        .i32(0)
        .i32(3);                       // group
    EXPECT_EQ(hex(std::vector<char>(fb.end() - ftail.bytes.size(), fb.end())), hex(ftail.bytes));
    ulk::bbuffer fcb;
    SerializeControler(fcb, f->getControler());
    Bytes frec;
    frec.str("class zorvan::FloatingTurret_Wait")
        .i32(f->getId())         // object
        .vec4(0, 50, 0, 1)       // offset
        .i32(1);                 // frame
    EXPECT_EQ(hex(fcb.bytes()), hex(frec.bytes));

    Turtle* tc = registryRoundTrip<Turtle>(game, *t);
    ASSERT_NE(tc, nullptr);
    // The copy shares the living core and plates with the original, because parts are stored as
    // ids. Its controller is read from the record, so the distance of 100 has to survive there.
    EXPECT_EQ(tc->core, t->core);
    EXPECT_EQ(tc->plates[1], t->plates[1]);
    EXPECT_EQ(dynamic_cast<Turtle_Wait*>(tc->getControler().get())->distance, 100.0f);
    FloatingTurret* fc = registryRoundTrip<FloatingTurret>(game, *f);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->head, f->head);
    EXPECT_EQ(fc->rotor, f->rotor);
    registryRoundTrip<FloatingTurret::HeadParts>(game, *f->head);
    // A second controller type is needed here, since the round trip above only covers Turtle_Wait.
    Turtle* s = turtle(new Turtle_Sliding(true));
    Turtle* sc = registryRoundTrip<Turtle>(game, *s);
    ASSERT_NE(sc, nullptr);
    EXPECT_TRUE(dynamic_cast<Turtle_Sliding*>(sc->getControler().get())->leftSide);

    for (GameObject* o : {static_cast<GameObject*>(t), static_cast<GameObject*>(f), static_cast<GameObject*>(s)}) {
        expectCutRecordRaises(*o, 2);
    }

    // A head id that names a plain plate is refused.
    expectLinkRefused(game, recordOf(*f).bytes(), ftail.bytes.size() - 8, f->plates[0]->getId());
}
