/*
 * Runs the heavy fighter's flight plans by counted updates and checks where the fighter is, what
 * it has dropped or fired, and when it leaves. Straight is built directly, while PutMines and both
 * Missiles plans are read from records and bound to a new fighter. Reading, linking, attaching and
 * the construct message have to follow in that order. The last test covers the record bytes of all
 * four plans, including records cut by one byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/HeavyFighterControler.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class HeavyFighterControlerTest : public ::testing::Test {
protected:
    HeavyFighterControlerTest() { resetGlobals(); }
    ~HeavyFighterControlerTest() override { clearLinkageQueue(); }

    // The fighter owns the plan through the intrusive_ptr and starts out facing along +y, which
    // the expected y values rely on.
    HeavyFighter* make(IControler* c) {
        return game.construct(new HeavyFighter(boost::intrusive_ptr<IControler>(c)), ulk::vector4(0, 1, 0, 0));
    }
    // A plan that exists only in records, bound to a fresh fighter.
    HeavyFighter* makeFromRecord(const std::string& name, const Bytes& fields) {
        // The fighter is created first because the record has to carry its id; it holds no plan
        // until the record has been read and linked.
        HeavyFighter* f = new HeavyFighter(boost::intrusive_ptr<IControler>());
        f->setDirection(ulk::vector4(0, 1, 0, 0));
        Bytes rec;
        rec.str(name).i32(f->getId());
        rec.bytes.insert(rec.bytes.end(), fields.bytes.begin(), fields.bytes.end());
        ulk::bbuffer b;
        b.write(rec.bytes.data(), rec.bytes.size());
        clearLinkageQueue();
        boost::intrusive_ptr<IControler> c = DeserializeControler(b);
        c->reconstructLinkage();
        f->setControler(c);
        // Sent after setControler() so that the plan is already in place when the fighter is
        // constructed. The plans' distances come from there on, not from the zeros in the record.
        game.sync().sendConstructMessage(nullptr, f);
        game.settle();
        return f;
    }
    static Bytes missilesFields(bool drift) {
        Bytes b;
        // These 45 bytes follow the fighter id. Apart from the w components and the drift flag
        // they are zero, which starts the plan at its beginning.
        b.i32(0).f32(0).vec4(0, 0, 0, 1).vec4(0, 0, 0, 1).u8(drift ? 1 : 0).i32(0);
        return b;
    }

    EnemyMatch game;
};

}  // namespace

TEST_F(HeavyFighterControlerTest, StraightGlidesInThenCruisesAndDropsMines) {
    HeavyFighter* f = make(new HeavyFighter_Straight());
    HeavyFighter_Straight* c = dynamic_cast<HeavyFighter_Straight*>(f->getControler().get());
    EXPECT_EQ(c->target.y, 500.0f);
    // The glide takes 200 updates. One short of that the angle is 0.995 * 90 = 89.55 degrees, so
    // the fighter is at about 499.98 of 500.
    game.ticks(199);
    const float a = 199.0f * 0.005f * 90.0f * (3.14159265f / 180.0f);
    EXPECT_EQ(f->getRelativePosition().y, 500.0f * std::sin(a));
    game.tick();
    EXPECT_FLOAT_EQ(c->speed, 0.01f);
    // The first drop comes on update 300, 100 after the glide has ended.
    game.ticks(99);
    EXPECT_TRUE(game.all<BurstMine>().empty());
    game.tick();  // 300
    std::vector<BurstMine*> mines = game.all<BurstMine>();
    ASSERT_EQ(mines.size(), 2u);
    EXPECT_EQ(mines[0]->getGroup(), f->getGroup());
    // The mines move along -y, against the fighter's direction.
    EXPECT_FLOAT_EQ(mines[0]->velocity.y, -4.0f);

    destroyWith(f->parts[1], nullptr, 1);  // only the second mine from now on
    game.settle();
    // With one of the two parts gone a drop yields one mine, so the total goes from 2 to 3 by
    // update 500 and to 4 by update 700.
    game.ticks(200);
    EXPECT_EQ(game.all<BurstMine>().size(), 3u);
    game.ticks(200);
    EXPECT_EQ(game.all<BurstMine>().size(), 4u);
}

TEST_F(HeavyFighterControlerTest, PutMinesWithoutArmsStillLeavesOnFrame270) {
    Bytes fields;
    fields.i32(0).f32(0).vec4(0, 0, 0, 1).vec4(0, 0, 0, 1).vec4(0, 0, 0, 1).i32(0);
    HeavyFighter* f = makeFromRecord("class zorvan::HeavyFighter_PutMines", fields);
    EXPECT_EQ(f->armState, 2);
    HeavyFighter_PutMines* c = dynamic_cast<HeavyFighter_PutMines*>(f->getControler().get());
    // The record held zeros here, so the 900 was set while the fighter was bound and constructed.
    EXPECT_EQ(c->travel.y, 900.0f);
    // Without arms the plan has no missiles to fire, but its count of updates must still run on to
    // the departure.
    for (HeavyFighter::Arm* a : f->arms) destroyWith(a, nullptr, 1);
    game.settle();
    game.ticks(600);
    EXPECT_EQ(c->phase, 1);
    EXPECT_EQ(game.all<BurstMine>().size(), 2u);
    EXPECT_NEAR(f->direction.y, -1.0f, 1e-4f);  // turned about
    // Counted from the turn after 600 updates: nothing happens through frame 269, and the fighter
    // goes on 270.
    game.ticks(269);
    EXPECT_TRUE(game.all<BurstMissile>().empty());
    EXPECT_FALSE(f->isDead());
    game.tick();
    game.settle();
    EXPECT_TRUE(f->isDead());
    // Leaving ends the fighter without counting as a destruction.
    EXPECT_FALSE(f->isDestroyed());
}

TEST_F(HeavyFighterControlerTest, MissilesGlideFireFourVolleysAndLeave) {
    HeavyFighter* f = makeFromRecord("class zorvan::HeavyFighter_Missiles", missilesFields(false));
    // The glide covers 400 in 180 updates; the first volley has been fired 30 updates later, by
    // 210.
    game.ticks(180);
    EXPECT_NEAR(f->getRelativePosition().y, 400.0f, 1e-3f);
    game.ticks(30);
    EXPECT_EQ(game.all<BurstMissile>().size(), 4u);  // two hull, two arm
    // Three more volleys of four bring the total to 16 by update 390.
    game.ticks(180);
    EXPECT_EQ(game.all<BurstMissile>().size(), 16u);
    // The fighter is still there on update 390 + 439 = 829 and gone on 830.
    game.ticks(240 + 199);
    EXPECT_FALSE(f->isDead());
    game.tick();
    game.settle();
    EXPECT_TRUE(f->isDead());
}

TEST_F(HeavyFighterControlerTest, MissilesTwoAimsForSixtyUpdates) {
    HeavyFighter* f = makeFromRecord("class zorvan::HeavyFighter_Missiles2", missilesFields(false));
    // The cast to HeavyFighter_Missiles works because the second plan derives from the first and
    // shares its phase.
    HeavyFighter_Missiles* c = dynamic_cast<HeavyFighter_Missiles*>(f->getControler().get());
    game.ticks(180);
    EXPECT_EQ(c->phase, 1);
    // Aiming lasts from update 180 to 240, and the phase moves on with the 60th update.
    game.ticks(59);
    EXPECT_EQ(c->phase, 1);
    game.tick();
    EXPECT_EQ(c->phase, 2);
}

TEST_F(HeavyFighterControlerTest, RecordsGoldenBytesRoundTripsAndCutRecords) {
    HeavyFighter* f = make(new HeavyFighter_Straight());
    // Two updates are still within the glide, so the record shows frame 2 with speed 0.
    game.ticks(2);
    ulk::bbuffer b;
    SerializeControler(b, f->getControler());
    HeavyFighter_Straight* c = dynamic_cast<HeavyFighter_Straight*>(f->getControler().get());
    Bytes rec;
    rec.str("class zorvan::HeavyFighter_Straight")
        .i32(f->getId())     // fighter
        .vec4(0, 0, 0, 1)    // start
        .vec4(0, 500, 0, 1)  // target
        .f32(0)              // speed
        .i32(2);             // frame
    EXPECT_EQ(hex(b.bytes()), hex(rec.bytes));
    (void)c;

    struct Row {
        const char* name;
        size_t fieldBytes;
    };
    const Row rows[] = {
        {"class zorvan::HeavyFighter_Straight", 16 + 16 + 4 + 4},
        {"class zorvan::HeavyFighter_PutMines", 4 + 4 + 16 + 16 + 16 + 4},
        {"class zorvan::HeavyFighter_Missiles", 4 + 4 + 16 + 16 + 1 + 4},
        {"class zorvan::HeavyFighter_Missiles2", 4 + 4 + 16 + 16 + 1 + 4},
    };
    for (const Row& r : rows) {
        Bytes whole;
        // Id 0 stands in the fighter field, and the plan is never linked here, so the record must
        // be written back with that same 0.
        whole.str(r.name).i32(0);
        // The bytes repeat 0, 1, 2. The drift flag of the Missiles plans lies at offset 40, and 40
        // % 3 = 1 gives it a valid true. The pattern also cannot form a NaN in the float fields.
        for (size_t i = 0; i < r.fieldBytes; ++i) whole.u8(static_cast<int>(i % 3));
        ulk::bbuffer in;
        in.write(whole.bytes.data(), whole.bytes.size());
        clearLinkageQueue();
        boost::intrusive_ptr<IControler> read = DeserializeControler(in);
        ASSERT_TRUE(read) << r.name;
        // The reader must stop exactly at the end; a field size that disagrees with the table
        // would show up here or in the rewritten bytes.
        EXPECT_EQ(in.tellRead(), in.size()) << r.name;
        ulk::bbuffer again;
        SerializeControler(again, read);
        EXPECT_EQ(hex(again.bytes()), hex(whole.bytes)) << r.name;

        ulk::bbuffer cut;
        // Every plan must notice that its last field is one byte short.
        cut.write(whole.bytes.data(), whole.bytes.size() - 1);
        clearLinkageQueue();
        EXPECT_THROW(DeserializeControler(cut), Error) << r.name;
    }
    // The plan has to travel inside the fighter's own record and come back as the same type.
    HeavyFighter* copy = registryRoundTrip<HeavyFighter>(game, *f);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<HeavyFighter_Straight*>(copy->getControler().get()), nullptr);
}
