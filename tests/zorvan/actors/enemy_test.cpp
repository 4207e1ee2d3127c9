/*
 * Checks what enemy families share, using a plain cube and a child part: creation, upgrade,
 * destruction, the bound, collision and the stream form. Bodies come from the fixture's make,
 * which settles them in its match, and are then driven by messages, either through destroyWith or
 * queued on the match and handled by step. Debris and explosions are measured as differences of
 * the match's draw counter and of a shared particle set, so each test reads both before it acts.
 * Both families are registered by name, which lets their records be rebuilt through the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Message.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// An enemy family in miniature: a cube of the given side and life.
class Cube : public Enemy {
public:
    // The box takes half extents, so a side of 75 is stored as 37.5 and the volume behind the
    // debris and explosion counts is 75 x 75 x 75.
    Cube(float side, float l) {
        setBox(ulk::Box(ulk::vector4(side / 2, side / 2, side / 2, 1)));
        setLife(l);
    }
    explicit Cube(ulk::bistream& in) : Enemy(in) {}
};

// Unlike a cube it starts without a parent; a test that needs one has to set it.
class Part : public ChildEnemy {
public:
    Part() { setBox(ulk::Box(ulk::vector4(5, 5, 5, 1))); }
    explicit Part(ulk::bistream& in) : ChildEnemy(in) {}
};

// Notes the destruction it is told of.
class Watch : public TControler<BasicEnemy> {
public:
    void onDestroy(DestroyMessage* m) override { destroyedBy.push_back(m->sender); }
    // Kept as a list, so comparing it with a single sender also proves that the call came exactly
    // once.
    std::vector<GameObject*> destroyedBy;
};

// The set may not exist before the first explosion, and that counts as zero.
size_t liveExplodes() {
    ParticleSet<Explode>* set = ParticleSet<Explode>::peekInstance();
    return set ? set->live.size() : 0;
}

class EnemyTest : public ::testing::Test {
protected:
    EnemyTest() {
        // The expected debris counts, such as 144 pieces for a side of 75, hold for level 1.
        game.level = 1;
        resetGlobals();
    }
    // The collision box is updated last, after the position is set, so the body and its box agree
    // when a test begins.
    Cube* make(float side, float l = 10, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1)) {
        Cube* c = new Cube(side, l);
        c->setPosition(at);
        c->processMessages();
        c->updateCollision();
        return c;
    }
    // A ship of session 0 with a charge of 10.
    Ship* chargedShip() {
        // Starting from 10 instead of 0 shows that a bonus is added to the charge and does not
        // replace it.
        Ship* ship = new Ship(0);
        ship->charge = 10;
        return ship;
    }
    TestMatch game;
};

}  // namespace

// The round trips below find the stream constructors through these names.
ZORVAN_REGISTER_OBJECT(Cube, "class zorvan::test::Cube");
ZORVAN_REGISTER_OBJECT(Part, "class zorvan::test::Part");

namespace {

TEST_F(EnemyTest, NewEnemyIsASolidEnemyOnTheRootLayer) {
    Cube* c = make(20);
    EXPECT_EQ(c->getKind(), 0x402);
    EXPECT_EQ(c->getParent(), getGlobals());
    EXPECT_EQ(c->chargeBonus, 0.0f);
    EXPECT_FALSE(c->upgraded);
    EXPECT_EQ(c->bound.max.x, 1500.0f);
    EXPECT_EQ(c->bound.min.y, -1500.0f);
    // Exactly one entry: the enemy enters the match by itself and is not listed twice.
    EXPECT_EQ(std::count(game.getObjects().begin(), game.getObjects().end(), c), 1);
    Part* p = new Part();
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(EnemyTest, UpgradeRaisesLifeByItsSizeAndDoublesTheBonus) {
    // Life of 50 or less is multiplied by 2.5 and anything above by 2, so 50 becomes 125 while
    // 50.5 becomes just 101. The rows at 50 and 50.5 pin the limit from both sides.
    struct Case {
        float life;
        float upgraded;
    } cases[] = {{50, 125}, {80, 160}, {1, 2.5f}, {50.5f, 101}};
    for (const Case& c : cases) {
        Cube* e = make(20, c.life);
        e->chargeBonus = 30;
        e->upgrade();
        EXPECT_TRUE(e->upgraded);
        EXPECT_EQ(e->getLife(), c.upgraded) << c.life;
        EXPECT_EQ(e->chargeBonus, 60.0f);
    }
    // The upgraded flag does not block a second upgrade; the rule is applied again to the raised
    // life.
    Cube* twice = make(20, 20);
    twice->upgrade();
    twice->upgrade();
    EXPECT_EQ(twice->getLife(), 125.0f);  // 20 -> 50, and 50 is still "50 or less"
}

TEST_F(EnemyTest, DestroyedByAPlayerPaysTheBonusAndLeavesDebrisAndExplosions) {
    Cube* e = make(75);  // 421875: 144 pieces at level 1, 52 explosions
    e->chargeBonus = 25;
    boost::intrusive_ptr<Watch> watch(new Watch());
    e->setControler(watch);
    Ship* ship = chargedShip();
    // Debris: 18 x 421875 / 37.5^3 = 18 x 8 = 144. Explosions: 421875 / 8000 = 52.7, cut to 52.
    EXPECT_EQ(e->getFractionCount(), 144);
    EXPECT_EQ(e->getExplodeCount(), 52);
    const size_t draws = game.draws;
    const size_t explodes = liveExplodes();
    destroyWith(e, ship, 0);
    EXPECT_EQ(ship->charge, 35.0f);
    // Each piece of debris takes three draws from the match, so the counter tells how many pieces
    // were made.
    EXPECT_EQ(game.draws - draws, 144u * 3);
    EXPECT_EQ(liveExplodes() - explodes, 52u);
    EXPECT_TRUE(e->isDestroyed());
    EXPECT_EQ(watch->destroyedBy, std::vector<GameObject*>{ship});
    // Destruction queues the kill and does not carry it out at once, so the message is still there
    // to inspect. The check guards back(), which is undefined on an empty queue.
    ASSERT_FALSE(e->getMessages().empty());
    EXPECT_EQ(e->getMessages().back()->getType(), Message::kKill);
    EXPECT_EQ(e->getMessages().back()->sender, ship);
}

TEST_F(EnemyTest, DestroyedByAnythingElsePaysNobody) {
    Cube* e = make(75);
    e->chargeBonus = 25;
    Ship* ship = chargedShip();
    // A sender that is no player; the ship is a bystander whose charge must stay at 10 while the
    // debris is made as usual.
    Block* rock = new Block();
    const size_t draws = game.draws;
    destroyWith(e, rock, 0);
    EXPECT_EQ(ship->charge, 10.0f);
    EXPECT_EQ(game.draws - draws, 144u * 3);
}

TEST_F(EnemyTest, NonZeroValueKeepsTheExplosionsAndDropsTheDebris) {
    Cube* e = make(75);
    const size_t draws = game.draws;
    const size_t explodes = liveExplodes();
    // The draw counter stands still although 52 explosions appear, so the explosions take no draws
    // and the counter measures debris alone.
    destroyWith(e, nullptr, 1);
    EXPECT_EQ(game.draws, draws);
    EXPECT_EQ(liveExplodes() - explodes, 52u);
}

TEST_F(EnemyTest, SmallBodiesLeaveNoExplosionsOrNoDebris) {
    // 19.9 cubed is about 7881, just short of the 8000 that one explosion needs.
    Cube* e = make(19.9f);  // volume below 8000
    EXPECT_EQ(e->getExplodeCount(), 0);
    Cube* tiny = make(14);  // 18 x 2744 / 37.5^3 = 0.94
    EXPECT_EQ(tiny->getFractionCount(), 0);
    const size_t draws = game.draws;
    const size_t explodes = liveExplodes();
    destroyWith(tiny, nullptr, 0);
    EXPECT_EQ(game.draws, draws);
    EXPECT_EQ(liveExplodes(), explodes);
}

TEST_F(EnemyTest, KilledByLifeRunningOutCreditsTheLastPlayerAttacker) {
    Cube* e = make(20, 3);
    e->chargeBonus = 40;
    Ship* ship = chargedShip();
    // The damage of 5 exceeds the life of 3 but waits in the queue; the single step then handles
    // it through to the kill, since both flags are set afterwards.
    game.sync().sendDamageMessage(ship, e, 5, nullptr);
    e->step();
    EXPECT_TRUE(e->isDestroyed());
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(ship->charge, 50.0f);
}

TEST_F(EnemyTest, BoundIsTestedStrictlyOnTheBodyCentre) {
    // At 1499 the box of side 10 already reaches 1504 and the enemy stays, so the centre decides.
    // A centre exactly on 1500 counts as outside.
    struct Case {
        float x;
        bool removed;
    } cases[] = {{1499, false}, {1500, true}, {-1500, true}};
    for (const Case& c : cases) {
        Cube* e = make(10, 10, ulk::vector4(c.x, 0, 0, 1));
        game.sync().sendUpdateMessage(nullptr, e);
        const size_t draws = game.draws;
        e->step();
        EXPECT_EQ(e->isDead(), c.removed) << c.x;
        // Leaving the bound removes the enemy without destroying it, hence no debris either.
        EXPECT_FALSE(e->isDestroyed());
        EXPECT_EQ(game.draws, draws);
    }
    // Parts are not held to the bound: this one is far outside and lives on.
    Part* p = new Part();
    p->setPosition(ulk::vector4(5000, 0, 0, 1));
    game.sync().sendUpdateMessage(nullptr, p);
    p->step();
    EXPECT_FALSE(p->isDead());
}

TEST_F(EnemyTest, StepMovesTheCollisionBoxWithTheBody) {
    Cube* e = make(10);
    e->setPosition(ulk::vector4(100, 0, 0, 1));
    e->step();
    // 100 plus the half side of 5; a box left where make put it would still end at 5.
    EXPECT_FLOAT_EQ(e->collision.getBoundingBox().max.x, 105.0f);
}

TEST_F(EnemyTest, StreamFormAppendsBonusAndUpgradedAfterTheBound) {
    Cube* e = make(20, 10, ulk::vector4(1, 2, 3, 1));
    e->chargeBonus = 12.5f;
    e->upgraded = true;
    const std::vector<char> all = serialized(*e);
    ulk::bbuffer chain;
    // The qualified call skips the override in Enemy and writes the base part alone, which must be
    // an exact prefix of the full record.
    e->EnemyChain::serialize(chain);
    const std::vector<char> expected = concatBytes(chain.bytes(), Bytes()
                                                                      .f32(12.5f)  // chargeBonus
                                                                      .u8(1)       // upgraded
                                                                      .bytes);
    EXPECT_EQ(hex(all), hex(expected));
    const std::vector<char> bound = Bytes()
                                        .vec4(1500, 1500, 1500, 1)     // bound max
                                        .vec4(-1500, -1500, -1500, 1)  // bound min
                                        .bytes;
    // Two vectors of four floats, 32 bytes, close the base part, maximum first.
    EXPECT_EQ(hex(std::vector<char>(chain.bytes().end() - 32, chain.bytes().end())), hex(bound));

    Cube* copy = registryRoundTrip<Cube>(game, *e);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->chargeBonus, 12.5f);
    EXPECT_TRUE(copy->upgraded);
    EXPECT_EQ(copy->getLife(), 10.0f);
    EXPECT_EQ(copy->getParent(), getGlobals());

    Part* p = new Part();
    p->setParent(e);
    p->processMessages();
    Part* pcopy = registryRoundTrip<Part>(game, *p);
    ASSERT_NE(pcopy, nullptr);
    // The record carries the parent link, which resolves to the same enemy because that one is
    // still in the match.
    EXPECT_EQ(pcopy->getParent(), e);
}

TEST_F(EnemyTest, TruncatedEnemyRecordRaises) {
    Cube* e = make(20);
    std::vector<char> all = serialized(*e);
    // The last byte is the upgraded flag, so everything before it still reads and the very last
    // field has to raise the error.
    all.pop_back();
    ulk::bbuffer cut;
    cut.write(all.data(), static_cast<int32_t>(all.size()));
    clearLinkageQueue();
    EXPECT_THROW(Cube{cut}, Error);
    // Cleared again so that nothing queued by the refused read reaches the next test.
    clearLinkageQueue();
}

}  // namespace
