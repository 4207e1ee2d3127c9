/*
 * Checks the block grounds and spinning platforms of the rule namespace, and the linkage that ties
 * a platform to as many as four hatches. The fixture seeds the stage generator with a known value,
 * so a second generator with the same seed can predict the random spin axes. Contacts are handed
 * to a ground through touch, and settling the match then delivers the damage and adds the impact
 * effects that the tests count. The linkage acts during a match tick: it destroys its platform
 * once no hatch is left, and dies without effects if the platform goes first.
 */
#include <gtest/gtest.h>

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Random.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// A hatch stand-in: an enemy that only lives and dies.
class Hatch : public IEnemy {
public:
    // Joins the current match by itself, so a match must already be current when a Hatch is
    // created.
    Hatch() { getCurrentGame()->addObject(this); }
    float getLife() const override { return 10; }
    // No collision shape: the tests end a hatch by a kill message, never by contact.
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};

class RuleGroundTest : public ::testing::Test {
protected:
    // The match member is constructed before this body runs, so the globals are reset and the
    // generator is set with the match already in place. The seed 77 must stay equal to that of the
    // twin generator in the start value test.
    RuleGroundTest() {
        resetGlobals();
        setStageGenerator(new ulk::Random(77));
    }
    // Runs before the match member is destroyed, so the generator is already unset while the match
    // is torn down.
    ~RuleGroundTest() override { setStageGenerator(nullptr); }

    // Ends an object through a kill message, which takes effect once the match settles. This is
    // the quiet way to die; destroyWith and breaking in a crash leave an impact behind.
    void kill(GameObject* o) {
        game.sync().sendKillMessage(nullptr, o);
        game.settle();
    }
    EnemyMatch game;
};

// Repeats the axis computation on a twin generator, using up exactly three draws. The first draw
// goes to z and the last to x, and a draw of 0.5 gives the component 2 * 0.5 - 1.5 = -0.5 before
// normalizing. The named locals fix the order of the draws, which C++ would leave open among
// constructor arguments.
ulk::vector4 expectedAxis(ulk::Random& r) {
    const float r1 = static_cast<float>(r.genReal());
    const float r2 = static_cast<float>(r.genReal());
    const float r3 = static_cast<float>(r.genReal());
    ulk::vector4 a(2 * r3 - 1.5f, 2 * r2 - 1.5f, 2 * r1 - 1.5f, 0);
    a.normalize();
    return a;
}

}  // namespace

TEST_F(RuleGroundTest, StartValuesAndStageDraws) {
    ulk::Random twin(77);
    rule::MediumBlockGround* m = new rule::MediumBlockGround();
    EXPECT_EQ(game.draws, 3u);  // the spin base's own match draws
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 3u);
    // Equal bits, not just close values: the same seed and the same arithmetic must give the same
    // floats.
    EXPECT_EQ(bitsOf(m->axis), bitsOf(expectedAxis(twin)));
    EXPECT_EQ(m->getKind(), 0x404);
    EXPECT_EQ(bitsOf(m->box), bitsOf(ulk::Box(ulk::vector4(25, 25, 25, 1))));
    EXPECT_EQ(m->rotSpeed, 1.0f);
    EXPECT_EQ(m->maxSpeed, 1.4f);
    EXPECT_EQ(m->deceleration, 0.98f);
    EXPECT_EQ(m->accelScale, 1.0f);
    EXPECT_FALSE(m->followDrift);

    rule::LargeBlockGround* l = new rule::LargeBlockGround();
    // Six more draws: the large block picks an axis twice.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 9u);
    // Discards the large block's first axis so that the twin stays in step with the stage
    // generator.
    expectedAxis(twin);
    EXPECT_EQ(bitsOf(l->axis), bitsOf(expectedAxis(twin)));  // the second axis stays
    EXPECT_EQ(bitsOf(l->box), bitsOf(ulk::Box(ulk::vector4(40, 40, 40, 1))));
    EXPECT_EQ(l->rotSpeed, 0.3f);
    EXPECT_EQ(l->maxSpeed, 1.0f);
    EXPECT_EQ(l->deceleration, 0.96f);
    EXPECT_EQ(l->accelScale, 0.5f);

    rule::MediumSpinningGround* ms = new rule::MediumSpinningGround();
    rule::LargeSpinningGround* ls = new rule::LargeSpinningGround();
    // The count stays at 9 because platforms draw nothing; their axis is fixed along z.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 9u);
    EXPECT_EQ(bitsOf(ms->axis), bitsOf(ulk::vector4(0, 0, 1, 0)));
    EXPECT_EQ(bitsOf(ms->box), bitsOf(ulk::Box(ulk::vector4(50, 50, 30, 1))));
    EXPECT_EQ(ms->maxSpeed, 2.5f);
    EXPECT_EQ(ms->accelScale, 0.025f);
    EXPECT_EQ(bitsOf(ls->box), bitsOf(ulk::Box(ulk::vector4(80, 80, 45, 1))));
    EXPECT_EQ(ls->rotSpeed, 0.5f);
    EXPECT_EQ(ls->maxSpeed, 2.0f);
    EXPECT_EQ(ls->accelScale, 0.01f);
}

TEST_F(RuleGroundTest, BlockGroundsUseTheBlockResponses) {
    // Faster than max speed + 2 against the ship: 50 damage and it breaks.
    rule::MediumBlockGround* m = new rule::MediumBlockGround();
    // The limit for a medium block is 1.4 + 2 = 3.4, so 3.5 is just fast enough to crash.
    m->setVel(ulk::vector4(3.5f, 0, 0, 0));
    Sphere* hull = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    touch(m, hull);
    game.settle();
    EXPECT_EQ(hull->damage, 50.0f);
    EXPECT_TRUE(m->isDestroyed());
    EXPECT_EQ(game.all<SmallImpact>().size(), 1u);

    rule::MediumBlockGround* d = new rule::MediumBlockGround();
    // At 9 this block is far above the same limit, so only the partner's kind can spare it.
    d->setVel(ulk::vector4(9, 0, 0, 0));
    touch(d, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0xC02));
    game.settle();
    EXPECT_FALSE(d->isDead());  // debris never crashes it

    rule::LargeBlockGround* l = new rule::LargeBlockGround();
    l->setVel(ulk::vector4(1, 0, 0, 0));
    touch(l, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0xC02), ulk::vector4(-1, 0, 0, 0));
    // Contact with debris takes a thousandth off the velocity and does not turn it round.
    EXPECT_NEAR(l->velocity.x, 0.999f, 1e-6f);
    touch(l, new Bulk(0x404, 1), ulk::vector4(-1, 0, 0, 0));
    // Off terrain the block does turn round at nearly full speed, even though the partner's volume
    // is only 1. A large platform would ignore so small a ground.
    EXPECT_NEAR(l->velocity.x, -0.999f, 1e-5f);
    destroyWith(l, nullptr, 0);
    // The large block leaves a medium impact, where the medium block above left a small one.
    EXPECT_EQ(game.all<MediumImpact>().size(), 1u);
}

TEST_F(RuleGroundTest, PlatformsBounceOnlyOffTerrain) {
    struct Case {
        const char* name;
        bool large;
        uint16_t kind;
        float volume;
        bool bounces;
    };
    // The large platform's box has half extents 80, 80 and 45, so its volume is 160 * 160 * 90 =
    // 2304000 and the threshold is 1152000. The last two cases show that the comparison is strict:
    // exactly half does not bounce, 1000 more does. The enemy and ship cases use a huge volume to
    // show that kind decides before size.
    const Case cases[] = {
        {"medium off any ground", false, 0x404, 1, true},
        {"medium keeps its velocity against an enemy", false, 0x402, 1e9f, false},
        {"medium keeps its velocity against the ship", false, 0x401, 1e9f, false},
        {"large off a ground of more than half its volume", true, 0x404, 160 * 160 * 90 / 2 + 1000, true},
        {"large ignores a ground of half its volume", true, 0x404, 160 * 160 * 90 / 2, false},
    };
    for (const Case& c : cases) {
        // One arm is cast to the shared base because pointers to two sibling classes have no
        // common type in a conditional expression.
        SpinningBlockAttrib<Ground>* g = c.large ? static_cast<SpinningBlockAttrib<Ground>*>(new rule::LargeSpinningGround())
                                                 : new rule::MediumSpinningGround();
        g->setVel(ulk::vector4(1, 0.5f, 0, 0));
        g->setPosition(ulk::vector4(0, 0, 0, 1));
        touch(g, new Bulk(c.kind, c.volume), ulk::vector4(-1, 0, 0, 0));
        if (c.bounces) {
            // The mirror image of (1, 0.5) in the plane normal to x, times 0.8.
            EXPECT_NEAR(g->velocity.x, -0.8f, 1e-5f) << c.name;
            EXPECT_NEAR(g->velocity.y, 0.4f, 1e-5f) << c.name;
            // A bounce also moves the platform one unit along the contact normal, here from x = 0
            // to -1.
            EXPECT_NEAR(g->getRelativePosition().x, -1.0f, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(bitsOf(g->velocity), bitsOf(ulk::vector4(1, 0.5f, 0, 0))) << c.name;
            EXPECT_EQ(g->getRelativePosition().x, 0.0f) << c.name;
        }
    }
}

TEST_F(RuleGroundTest, PlatformsLeaveAQuarterOrAFifthOfTheDebris) {
    rule::MediumSpinningGround* ms = new rule::MediumSpinningGround();
    rule::LargeSpinningGround* ls = new rule::LargeSpinningGround();
    // A plain Ground given the same box supplies the full fraction count that the platforms
    // divide.
    Ground* plain = new Ground();
    plain->setBox(ulk::Box(ulk::vector4(50, 50, 30, 1)));
    const int32_t medium = plain->getFractionCount();
    plain->setBox(ulk::Box(ulk::vector4(80, 80, 45, 1)));
    const int32_t large = plain->getFractionCount();
    // Makes sure that a fifth of the count is at least 1, so the comparison below cannot pass as
    // zero against zero.
    ASSERT_GT(large, 5);
    EXPECT_EQ(ms->getFractionCount(), medium / 4);
    EXPECT_EQ(ls->getFractionCount(), large / 5);
}

TEST_F(RuleGroundTest, LinkageDestroysThePlatformWhenTheLastHatchDies) {
    rule::MediumSpinningGround* g = new rule::MediumSpinningGround();
    Hatch* h[4] = {new Hatch(), new Hatch(), new Hatch(), new Hatch()};
    rule::Ground_Enemy4_Linkage* link = new rule::Ground_Enemy4_Linkage(g, h[0], h[1], h[2], h[3]);
    EXPECT_EQ(link->getKind(), 0);
    for (int i = 0; i < 3; ++i) kill(h[i]);
    // The linkage gets a tick with one hatch left and must leave the platform alone.
    game.tick();
    EXPECT_FALSE(g->isDead());
    EXPECT_FALSE(link->isDead());
    kill(h[3]);
    game.tick();  // the linkage finds the last hatch gone
    game.settle();
    EXPECT_TRUE(g->isDestroyed());
    EXPECT_EQ(game.all<MediumImpact>().size(), 1u);
    // With its platform destroyed the linkage has nothing left to watch and goes as well.
    EXPECT_TRUE(link->isDead());
}

TEST_F(RuleGroundTest, LinkageWithoutItsPlatformKillsItselfQuietly) {
    rule::LargeSpinningGround* g = new rule::LargeSpinningGround();
    Hatch* h = new Hatch();
    // Hatch slots may be null; here a single hatch keeps the linkage waiting.
    rule::Ground_Enemy4_Linkage* link = new rule::Ground_Enemy4_Linkage(g, h, nullptr, nullptr, nullptr);
    kill(g);
    game.tick();
    game.settle();
    EXPECT_TRUE(link->isDead());
    // The link works one way: losing the platform does not harm the hatch.
    EXPECT_FALSE(h->isDead());
    EXPECT_TRUE(game.all<MediumImpact>().empty());
}

TEST_F(RuleGroundTest, StreamFormsRoundTripsAndRefusals) {
    rule::MediumSpinningGround* g = new rule::MediumSpinningGround();
    Hatch* h = new Hatch();
    rule::Ground_Enemy4_Linkage* link = new rule::Ground_Enemy4_Linkage(g, nullptr, h, nullptr, nullptr);
    rule::MediumBlockGround* mb = new rule::MediumBlockGround();
    rule::LargeBlockGround* lb = new rule::LargeBlockGround();
    rule::LargeSpinningGround* ls = new rule::LargeSpinningGround();
    // Handles everything pending from the constructors before the objects are written out.
    game.settle();

    const std::vector<char> bytes = serialized(*link);
    // Only the end of the record is compared: five ids of four bytes, 20 in all, with 0 for an
    // empty slot. What precedes them belongs to the base part.
    Bytes tail;
    tail.i32(g->getId())  // ground
        .i32(0)           // hatch 1
        .i32(h->getId())  // hatch 2
        .i32(0)           // hatch 3
        .i32(0);          // hatch 4
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    rule::Ground_Enemy4_Linkage* copy = registryRoundTrip<rule::Ground_Enemy4_Linkage>(game, *link);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ground, g);
    // The array counts from zero, so index 1 is the second hatch, and the empty slot before it
    // must not shift it.
    EXPECT_EQ(copy->enemies[1], h);
    registryRoundTrip<rule::MediumBlockGround>(game, *mb);
    EXPECT_NE(registryRoundTrip<rule::LargeBlockGround>(game, *lb), nullptr);
    registryRoundTrip<rule::MediumSpinningGround>(game, *g);
    EXPECT_NE(registryRoundTrip<rule::LargeSpinningGround>(game, *ls), nullptr);

    // A cut record, and a hatch id that names a ground.
    expectCutRecordRaises(*link, 2);

    // All hatch slots are empty, so the id patched in below is the only hatch link in the record.
    // It names a live object, so the refusal has to come from its type.
    rule::Ground_Enemy4_Linkage* wrong = new rule::Ground_Enemy4_Linkage(g, nullptr, nullptr, nullptr, nullptr);
    // Hatch 1 is the fourth-last id: make it the ground's.
    expectLinkRefused(game, recordOf(*wrong).bytes(), 16, g->getId());
}
