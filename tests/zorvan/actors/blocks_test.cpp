/*
 * Checks how the medium and large blocks and the terrain blocks are built, answer contacts, break
 * and are written to a stream. A test makes its actors in the match held by the BlockTest fixture
 * and drives them with touch, destroyWith or a tick. New velocities and positions are read
 * straight after touch, while damage, charge and destruction are read after game.settle(). Exact
 * results are compared as bits, rounded ones with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// An enemy whose life is the one thing a test chooses. Its volume stays 1 and it has no collision
// shape, so when a large block bounces off it, size cannot be the reason.
class LumpEnemy : public IEnemy {
public:
    // Adds itself to the current game, so a match must exist before one is made.
    explicit LumpEnemy(float l) : life_(l) { getCurrentGame()->addObject(this); }
    float getLife() const override { return life_; }
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    float life_;
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};

class BlockTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the match already exists when the globals
    // are reset.
    BlockTest() { resetGlobals(); }

    // As the factory leaves it: maximum speed 2 and a velocity.
    MediumBlock* medium(const ulk::vector4& v, float maxSpeed = 2) {
        // The constructor leaves a maximum speed of 1.4, so the 2 has to be set here. A velocity
        // above that maximum is kept as given; the tests of the hard-hit limit rely on it.
        MediumBlock* b = new MediumBlock();
        b->setMaxSpeed(maxSpeed);
        b->setVel(v);
        return b;
    }
    // Its script supplies the random draws in order, and its draws member counts them.
    EnemyMatch game;
};

}  // namespace

TEST_F(BlockTest, MediumAndLargeBlocksTakeTheirValuesAndOnlyTheirOwnDraws) {
    game.script = {0.9f, 0.5f, 0.5f};
    MediumBlock* m = new MediumBlock();
    EXPECT_EQ(m->getLife(), 50.0f);
    EXPECT_EQ(m->chargeBonus, 30.0f);
    EXPECT_EQ(bitsOf(m->box), bitsOf(ulk::Box(ulk::vector4(25, 25, 25, 1))));
    EXPECT_EQ(m->rotSpeed, 1.0f);
    EXPECT_EQ(m->maxSpeed, 1.4f);
    EXPECT_EQ(m->deceleration, 0.98f);
    EXPECT_FALSE(m->followDrift);
    // Three draws r1, r2, r3 in that order: (0.4, 0, 0) -> +x; the spin
    // base draws none of its own here.
    EXPECT_EQ(game.draws, 3u);
    EXPECT_EQ(bitsOf(m->axis), bitsOf(ulk::vector4(1, 0, 0, 0)));

    // Zeroed so that the count below covers the large block alone.
    game.draws = 0;
    game.script = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f};
    LargeBlock* l = new LargeBlock();
    EXPECT_EQ(game.draws, 6u);  // the medium block's three, then three more
    EXPECT_EQ(l->getLife(), 100.0f);
    EXPECT_EQ(l->chargeBonus, 60.0f);
    EXPECT_EQ(bitsOf(l->box), bitsOf(ulk::Box(ulk::vector4(40, 40, 40, 1))));
    EXPECT_EQ(l->rotSpeed, 0.3f);
    EXPECT_EQ(l->maxSpeed, 1.0f);
    EXPECT_EQ(l->deceleration, 0.96f);
    EXPECT_EQ(l->accelScale, 0.5f);
    // The last three draws decide the axis: 0.5, 0.5 and 0.2, less 0.5 each, give (0, 0, -0.3),
    // which normalises to -z.
    EXPECT_EQ(bitsOf(l->axis), bitsOf(ulk::vector4(0, 0, -1, 0)));
}

// Both terrain blocks take three draws. The big one does not add a second set, unlike the large
// block with its six.
TEST_F(BlockTest, TerrainBlocksKeepTheSpinBasesDraws) {
    new CrashGround();
    EXPECT_EQ(game.draws, 3u);
    game.draws = 0;
    new BigCrashGround();
    EXPECT_EQ(game.draws, 3u);
}

// The limit is a speed of 4, so 4.01 is just enough. The damage names the struck hull as its own
// sender and the block as the source.
TEST_F(BlockTest, HardHitDealsFiftyInThePartnersNameAndBreaks) {
    Ship* ship = new Ship();
    MediumBlock* b = medium(ulk::vector4(4.01f, 0, 0, 0));
    Sphere* hull = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    // Both contacts are made before the messages are settled, so two partners claim the same
    // block. The hull came first, so the ship gets no charge for it.
    touch(b, hull);
    touch(b, ship);
    game.settle();
    EXPECT_EQ(hull->damage, 50.0f);
    EXPECT_EQ(hull->senders[0], hull);
    EXPECT_EQ(hull->sources[0], b);
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_EQ(ship->charge, 0.0f);  // the first destroy message won

    // With the ship as sole partner, the block's charge bonus of 30 goes to the ship.
    MediumBlock* c = medium(ulk::vector4(4.01f, 0, 0, 0));
    touch(c, ship);
    game.settle();
    EXPECT_EQ(ship->charge, 30.0f);
}

// The comparison is strict: 4 leaves the block whole where 4.01 breaks it. Below the limit a ship
// contact has no softer response either, so velocity and position must keep their exact bits.
TEST_F(BlockTest, AtExactlyTheLimitAShipContactChangesNothing) {
    MediumBlock* b = medium(ulk::vector4(4, 0, 0, 0));
    b->setPosition(ulk::vector4(10, 20, 0, 1));
    Sphere* hull = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    touch(b, hull, ulk::vector4(0, 1, 0, 0));
    game.settle();
    EXPECT_FALSE(b->isDead());
    EXPECT_EQ(hull->damage, 0.0f);
    EXPECT_EQ(bitsOf(b->velocity), bitsOf(ulk::vector4(4, 0, 0, 0)));
    EXPECT_EQ(bitsOf(b->getRelativePosition()), bitsOf(ulk::vector4(10, 20, 0, 1)));
}

TEST_F(BlockTest, MediumResponsesByPartnerKind) {
    struct Case {
        const char* name;
        uint16_t kind;
        ulk::vector4 v;
        ulk::vector4 wantV;
        ulk::vector4 wantP;
    };
    // Normal -x; the block at the origin.
    const Case cases[] = {
        {"ground reflects, adds 0.2 n, steps out by n", 0x404, ulk::vector4(1, 0, 0.5f, 0),
         ulk::vector4(-1.2f, 0, 0, 0), ulk::vector4(-1, 0, 0, 1)},
        {"debris nudges", 0xC02, ulk::vector4(1, 0, 0.5f, 0), ulk::vector4(0.997f, 0, 0, 0), ulk::vector4(0, 0, 0, 1)},
        {"enemy shoves apart by |v| + 0.5", 0x402, ulk::vector4(1, 0, 0, 0), ulk::vector4(0.2f, 0, 0, 0),
         ulk::vector4(-1.5f, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        MediumBlock* b = medium(c.v);
        b->setPosition(ulk::vector4(0, 0, 0, 1));
        touch(b, new Sphere(ulk::vector4(0, 0, 0, 1), 5, c.kind), ulk::vector4(-1, 0, 0, 0));
        EXPECT_NEAR(b->velocity.x, c.wantV.x, 1e-5f) << c.name;
        EXPECT_NEAR(b->velocity.y, c.wantV.y, 1e-5f) << c.name;
        EXPECT_EQ(b->velocity.z, 0.0f) << c.name;
        EXPECT_NEAR(b->getRelativePosition().x, c.wantP.x, 1e-5f) << c.name;
    }
}

TEST_F(BlockTest, SpeedAfterAResponseIsClampedToTheLargerOfSpeedAndMaximum) {
    // At 2 the enemy shove adds 0.8 along +x: clamped back to 2.
    MediumBlock* b = medium(ulk::vector4(2, 0, 0, 0));
    touch(b, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402), ulk::vector4(1, 0, 0, 0));
    EXPECT_NEAR(b->velocity.length(), 2.0f, 1e-5f);
    EXPECT_EQ(b->velocity.w, 0.0f);
}

// One reason is enough for a bounce, so the partners isolate them: the ground has a volume of just
// 1, and the tough enemy is as small as the weak one and differs from it in life alone.
TEST_F(BlockTest, LargeBlockBouncesOnlyOffGroundsBiggerThingsAndToughEnemies) {
    struct Case {
        const char* name;
        GameObject* partner;
        bool bounces;
    };
    const Case cases[] = {
        {"ground", new Bulk(0x404, 1), true},
        {"bigger solid", new Bulk(0x402, 512000), true},
        {"enemy with life 9999", new LumpEnemy(9999), true},
        {"medium block", new MediumBlock(), false},
        {"enemy with life 100", new LumpEnemy(100), false},
    };
    for (const Case& c : cases) {
        // A new block for each partner, because a bounce changes both velocity and position.
        LargeBlock* l = new LargeBlock();
        l->setVel(ulk::vector4(1, 0, 0, 0));
        l->setPosition(ulk::vector4(0, 0, 0, 1));
        touch(l, c.partner, ulk::vector4(-1, 0, 0, 0));
        if (c.bounces) {
            // A bounce turns the speed of 1 round to -1 and moves the block two units along the
            // normal, where a medium block moves one off the ground.
            EXPECT_NEAR(l->velocity.x, -1.0f, 1e-5f) << c.name;
            EXPECT_NEAR(l->getRelativePosition().x, -2.0f, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(l->velocity.x, 1.0f) << c.name;
            EXPECT_EQ(l->getRelativePosition().x, 0.0f) << c.name;
        }
    }
    LargeBlock* l = new LargeBlock();
    l->setVel(ulk::vector4(1, 0, 0, 0));
    touch(l, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0xC02), ulk::vector4(-1, 0, 0, 0));
    // Debris slows it by 0.001, a third of what a medium block loses.
    EXPECT_NEAR(l->velocity.x, 0.999f, 1e-6f);
    LargeBlock* fast = new LargeBlock();
    // 9 is more than twice the speed at which a medium block breaks on the same kind of partner.
    fast->setVel(ulk::vector4(9, 0, 0, 0));
    touch(fast, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401));
    game.settle();
    EXPECT_FALSE(fast->isDead());  // no hard-hit rule
}

TEST_F(BlockTest, OrdinaryDestructionLeavesAnImpactAndAMatchEndNone) {
    // The last argument tells the two endings apart: 1 is the match end, 0 an ordinary
    // destruction. The match-end pair goes first, so the list must still be empty before the other
    // pair adds its two impacts.
    destroyWith(new MediumBlock(), nullptr, 1);
    destroyWith(new CrashGround(), nullptr, 1);
    EXPECT_TRUE(game.all<SmallImpact>().empty());
    destroyWith(new MediumBlock(), nullptr, 0);
    destroyWith(new CrashGround(), nullptr, 0);
    EXPECT_EQ(game.all<SmallImpact>().size(), 2u);
    // The two big blocks leave the medium impact instead of the small one.
    destroyWith(new LargeBlock(), nullptr, 0);
    destroyWith(new BigCrashGround(), nullptr, 0);
    EXPECT_EQ(game.all<MediumImpact>().size(), 2u);
}

TEST_F(BlockTest, CrashGroundUsesTheMediumResponseAndCoverGroundBreaksOnTerrain) {
    CrashGround* g = new CrashGround();
    g->setVel(ulk::vector4(9, 0, 0, 0));
    Sphere* hull = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    touch(g, hull);
    game.settle();
    EXPECT_EQ(hull->damage, 50.0f);
    EXPECT_TRUE(g->isDestroyed());

    // No velocity is set: for cover ground the kind of the partner decides, not the speed. The
    // solid of kind 0x402 leaves it whole and the ground of kind 0x404 breaks it.
    CoverGround* cover = new CoverGround();
    touch(cover, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402));
    game.settle();
    EXPECT_FALSE(cover->isDead());
    Sphere* ground = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404);
    touch(cover, ground);
    game.settle();
    EXPECT_TRUE(cover->isDestroyed());
}

TEST_F(BlockTest, BlocksRoundTripAsTheirSpinningBase) {
    MediumBlock* m = medium(ulk::vector4(1, 2, 0, 0));
    // The constructor leaves this false, so a true in the copy must have come from the stream.
    m->followDrift = true;
    game.tick();
    MediumBlock* copy = registryRoundTrip<MediumBlock>(game, *m);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->followDrift);
    EXPECT_EQ(bitsOf(copy->axis), bitsOf(m->axis));
    LargeBlock* l = new LargeBlock();
    CrashGround* g = new CrashGround();
    BigCrashGround* big = new BigCrashGround();
    CoverGround* cover = new CoverGround();
    game.settle();
    registryRoundTrip<LargeBlock>(game, *l);
    registryRoundTrip<CrashGround>(game, *g);
    registryRoundTrip<BigCrashGround>(game, *big);
    registryRoundTrip<CoverGround>(game, *cover);
    // The same bytes as the base writes: nothing of their own.
    ulk::bbuffer name;
    SerializeObject(name, *m);
    Bytes head;
    head.str("class zorvan::MediumBlock");
    EXPECT_EQ(hex(std::vector<char>(name.bytes().begin(), name.bytes().begin() + head.bytes.size())), hex(head.bytes));
    // The object record is the class name followed by the body, so what remains after the name
    // must be as long as the body written alone.
    EXPECT_EQ(name.size() - head.bytes.size(), serialized(*m).size());
}
