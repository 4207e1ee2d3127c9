/*
 * Checks the blast a mine leaves behind: which objects it damages, how strongly, how long it lasts
 * and how it is streamed. A burst acts only on an update message, which stepAll() sends it; the
 * damage it posts waits in the targets' queues until they process them later in the same frame.
 * Target records those hits so that tests can count them and compare amount, sender and source.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/PointCollision.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Solid.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// A sphere of radius 5 of any kind that notes the hits it takes.
class Target : public Solid {
public:
    // Adds itself to the current game, so the fixture's match must already exist. The position is
    // kept twice, in at_ and in the shape, and is not changed afterwards.
    Target(uint16_t kind, const ulk::vector4& at) : kind_(kind), at_(at) {
        shape_.setPosition(at);
        shape_.setRadius(5);
        getCurrentGame()->addObject(this);
    }
    uint16_t getKind() const override { return kind_; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return at_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    // Keeps a copy of the three fields, so the checks do not depend on how long the message lives.
    void onDamage(DamageMessage* m) override { hits.push_back(*m); }

    struct Hit {
        Hit(const DamageMessage& m) : sender(m.sender), source(m.source), amount(m.amount) {}
        GameObject* sender;
        GameObject* source;
        float amount;
    };
    std::vector<Hit> hits;

private:
    uint16_t kind_;
    ulk::vector4 at_;
    ulk::PointCollision shape_;
    ulk::matrix44 matrix_;
};

class MineBurstTest : public ::testing::Test {
protected:
    MineBurst* make(float radius, int32_t duration) {
        MineBurst* b = new MineBurst();
        b->setPosition(ulk::vector4(100, 50, 0, 1));
        b->radius = radius;
        b->duration = duration;
        // Handles what is already queued, so that the first stepAll() is frame 1 of the burst.
        b->processMessages();
        return b;
    }
    // One frame for the burst, then for everything else.
    void stepAll(MineBurst* b) {
        // The burst goes first, so its damage arrives in the same frame. The other objects get no
        // update and only work through their queues.
        game.sync().sendUpdateMessage(nullptr, b);
        b->processMessages();
        for (GameObject* o : game.getObjects())
            if (o != b) o->processMessages();
    }
    TestMatch game;
};

TEST_F(MineBurstTest, ShipInsideTakesFiftyNineTripleHitsThenTheBurstGoesAtSixtyFive) {
    MineBurst* b = make(35, 60);
    Target* ship = new Target(0x401, ulk::vector4(110, 50, 0, 1));
    for (int f = 1; f <= 64; ++f) {
        stepAll(b);
        ASSERT_FALSE(b->isDead()) << "frame " << f;
    }
    // The ship is hit 59 times with a duration of 60, but the burst lives on until frame 65
    // without adding hits.
    ASSERT_EQ(ship->hits.size(), 59u);
    for (const Target::Hit& h : ship->hits) {
        // A ship takes three times the default damage: 3 * 0.5 = 1.5. The burst is named as the
        // source while the sender stays null.
        EXPECT_EQ(h.amount, 1.5f);
        EXPECT_EQ(h.sender, nullptr);
        EXPECT_EQ(h.source, b);
    }
    stepAll(b);
    EXPECT_EQ(b->frame, 65);
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_TRUE(b->isDead());
}

TEST_F(MineBurstTest, OnlySolidsThatAreNotDebrisAndTouchTheSphereAreHit) {
    MineBurst* b = make(25, 30);
    struct Case {
        uint16_t kind;
        ulk::vector4 at;
        size_t hits;
        float amount;
    };
    // The kinds that are hit have bit 0x400 set and bit 0x800 clear. 0xC02 has both bits and is
    // passed over; 0x010 has neither.
    const Case cases[] = {
        {0x402, ulk::vector4(120, 50, 0, 1), 1, 0.5f},   // enemy inside: plain damage
        {0x404, ulk::vector4(124, 50, 0, 1), 1, 0.5f},   // ground near the edge
        {0xC02, ulk::vector4(100, 50, 0, 1), 0, 0},      // debris
        {0x010, ulk::vector4(100, 50, 0, 1), 0, 0},      // not a solid
        {0x402, ulk::vector4(123, 73, 0, 1), 0, 0},      // in the box's corner, off the sphere
        {0x402, ulk::vector4(200, 50, 0, 1), 0, 0},      // far away
    };
    std::vector<Target*> targets;
    for (const Case& c : cases) targets.push_back(new Target(c.kind, c.at));
    stepAll(b);
    for (size_t i = 0; i < targets.size(); ++i) {
        ASSERT_EQ(targets[i]->hits.size(), cases[i].hits) << i;
        if (cases[i].hits) {
            EXPECT_EQ(targets[i]->hits[0].amount, cases[i].amount) << i;
        }
    }
}

TEST_F(MineBurstTest, StreamFormAndRegistryRoundTrip) {
    MineBurst* b = make(50, 30);
    // These values differ from the defaults and from each other, so a field that is lost or
    // swapped shows up in the bytes.
    b->frame = 7;
    b->damage = 0.25f;
    ulk::bbuffer base;
    // The qualified call bypasses the override and writes only the base part, after which the
    // burst's four fields must follow.
    b->Base::serialize(base);
    const std::vector<char> expected = concatBytes(base.bytes(), Bytes()
                                                                     .i32(7)       // frame
                                                                     .i32(30)      // duration
                                                                     .f32(50)      // radius
                                                                     .f32(0.25f)   // damage
                                                                     .bytes);
    EXPECT_EQ(hex(serialized(*b)), hex(expected));
    MineBurst* copy = registryRoundTrip<MineBurst>(game, *b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frame, 7);
    EXPECT_EQ(copy->radius, 50.0f);
    EXPECT_EQ(recordName(*b), "class zorvan::MineBurst");
}

TEST_F(MineBurstTest, DefaultsAndTruncatedRecord) {
    MineBurst* b = new MineBurst();
    EXPECT_EQ(b->frame, 0);
    EXPECT_EQ(b->duration, 60);
    EXPECT_EQ(b->radius, 30.0f);
    EXPECT_EQ(b->damage, 0.5f);
    b->processMessages();
    std::vector<char> bytes = serialized(*b);
    // Leaves three of the four bytes of the damage, the last field.
    bytes.pop_back();
    ulk::bbuffer cut;
    cut.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The braces matter: with round brackets this statement would declare a new variable named cut
    // and read nothing.
    EXPECT_THROW(MineBurst{cut}, Error);
}

TEST_F(MineBurstTest, AFrameReadPastTheEndStillEndsTheBurst) {
    MineBurst* b = make(30, 60);
    // Far beyond the usual end at 65, so the burst must end at or after that frame and not only
    // when the counter equals it.
    b->frame = 1000;
    stepAll(b);
    EXPECT_TRUE(b->isDead());
}

}  // namespace
