/*
 * Tests the free functions that game objects call: player search, parent walks, blasts, damage,
 * debris spawning, quad vertices and block order. Most tests run in a live match that the fixture
 * creates with two scheduler threads. Functions that act by message are checked by reading the
 * receivers' queues right after the call, since another frame would process those messages. Where
 * a function searches the grid or the debris index, settle() must run first, or newly made objects
 * are not found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {
namespace {

using gametest::FakePlayerInfo;
using gametest::TestFraction;
using gametest::TestShip;
using gametest::TestSolid;
using ulk::vector4;

class FunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setInputClient(std::make_shared<gametest::FakeInputClient>());
        // The scheduler must exist before the match is created, and TearDown releases them in the
        // opposite order.
        scheduler.reset(new ulk::Scheduler(2));
        GameSettings settings;
        settings.mode = 3;
        game = createGame(settings);
    }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        setInputClient(nullptr);
    }
    // Steps one frame so new objects are in the grid and the debris index,
    // and the asynchronous part is over.
    void settle() {
        game->update();
        // Without this wait the test would read and change objects while the workers may still be
        // using them.
        game->waitForAsyncUpdate();
    }
    // M and type must belong together: the cast is unchecked and relies on the type number alone.
    // The result holds the queued messages themselves, not copies, so it is only good until the
    // object processes its queue.
    template <typename M>
    std::vector<M*> queued(GameObject* o, int32_t type) {
        std::vector<M*> out;
        for (Message* m : o->getMessages())
            if (m->getType() == type) out.push_back(static_cast<M*>(m));
        return out;
    }

    gametest::TestFactory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(FunctionsTest, NearestPlayerTiesAndTeams) {
    // Just a distinct address to compare teams by. There is no object behind it, so nothing may
    // call through it.
    ITeam* red = reinterpret_cast<ITeam*>(0x10);
    TestShip* a = new TestShip(vector4(10, 0, 0, 1), red);
    TestShip* b = new TestShip(vector4(-10, 0, 0, 1), nullptr);
    game->getPlayers().push_back(new FakePlayerInfo(1, a));
    game->getPlayers().push_back(new FakePlayerInfo(2, b));
    EXPECT_EQ(a, findNearestPlayer(vector4(0, 0, 0, 1), nullptr));  // tie: lower index
    // From x = -1 the distances are 11 and 9, so b wins without a tie.
    EXPECT_EQ(b, findNearestPlayer(vector4(-1, 0, 0, 1), nullptr));
    // a is 1 away and b is 19 away, yet b is found: the team passed in is the one to leave out.
    // With b gone, the same search below finds nobody.
    EXPECT_EQ(b, findNearestPlayer(vector4(9, 0, 0, 1), red));
    game->getPlayers().pop_back();
    EXPECT_EQ(nullptr, findNearestPlayer(vector4(0, 0, 0, 1), red));
    EXPECT_EQ(1, setPlayersInvincible(120));
    EXPECT_EQ(120, a->invincible);
}

TEST_F(FunctionsTest, TargetPosition) {
    EXPECT_EQ(0.0f, getTargetPosition(vector4(5, 5, 5, 1)).x);  // no players: the origin
    game->getPlayers().push_back(new FakePlayerInfo(1, nullptr, vector4(7, 8, 9, 1)));
    const vector4 t = getTargetPosition(vector4(0, 0, 0, 1));  // ship dead: its last position
    EXPECT_EQ(7.0f, t.x);
    EXPECT_EQ(9.0f, t.z);
    TestShip* ship = new TestShip(vector4(1, 2, 3, 1), nullptr);
    // The shipless entry stays in the list. The living ship is nearer to the origin, about 3.7
    // against 13.9, and its y of 2 is returned.
    game->getPlayers().push_back(new FakePlayerInfo(0, ship));
    EXPECT_EQ(2.0f, getTargetPosition(vector4(0, 0, 0, 1)).y);
    EXPECT_EQ(ship, getLocalPlayer());
}

// A bare layer for the parent walks, which recognise it by its kind. Attaching and detaching do
// nothing, so its lifetime rests with the test's unique_ptr alone.
class TestLayer : public ILayer {
public:
    void attachChild() override {}
    void detachChild() override {}
    const ulk::matrix44& getInverseMatrix() override { return m_; }
    const ulk::vector4& getPosition() const override { return p_; }
    const ulk::matrix44& getMatrix() override { return m_; }
    uint16_t getKind() const override { return 0x20; }

private:
    ulk::vector4 p_{0, 0, 0, 1};
    ulk::matrix44 m_;
};

TEST_F(FunctionsTest, ParentWalks) {
    std::unique_ptr<TestLayer> layer(new TestLayer());
    TestSolid* body = new TestSolid(vector4(0, 0, 0, 1), 1);
    TestSolid* part = new TestSolid(vector4(0, 0, 0, 1), 1, 0x10);  // an effect, not solid
    // The chain is part, body, layer. Both walks begin with the object itself, so a solid is its
    // own parent solid and a layer its own parent layer, and null gives null.
    part->setParent(body);
    body->setParent(layer.get());
    EXPECT_EQ(body, getParentSolid(part));
    EXPECT_EQ(body, getParentSolid(body));
    EXPECT_EQ(layer.get(), getParentLayer(part));
    EXPECT_EQ(layer.get(), getParentLayer(layer.get()));
    EXPECT_EQ(nullptr, getParentSolid(layer.get()));
    EXPECT_EQ(nullptr, getParentLayer(nullptr));
    // The layer dies at the end of this test, but the solids live on in the match until TearDown.
    // Unlinking them keeps them from pointing at a destroyed parent.
    body->setParent(nullptr);
    part->setParent(nullptr);
}

// A loop of parents (a named call can make one) ends the walks: neither
// finds a solid or a layer where the loop holds none.
TEST_F(FunctionsTest, ParentWalksEndOnALoop) {
    // Kind 0x10 counts as neither solid nor layer, so no walk can stop early and only the loop
    // check ends it.
    TestSolid* a = new TestSolid(vector4(0, 0, 0, 1), 1, 0x10);
    TestSolid* b = new TestSolid(vector4(0, 0, 0, 1), 1, 0x10);
    a->setParent(b);
    b->setParent(a);
    EXPECT_EQ(nullptr, getParentSolid(a));
    EXPECT_EQ(nullptr, getParentLayer(a));
    // The shortest loop, an object that is its own parent.
    a->setParent(a);
    EXPECT_EQ(nullptr, getParentSolid(a));
    EXPECT_EQ(nullptr, getParentLayer(a));
    // The loops are undone so that tearing down the match meets no circular chain.
    a->setParent(nullptr);
    b->setParent(nullptr);
}

// Radius 100, strength 2: at 50 a push of 1.5, at 100 of 1, at 101 none;
// at the centre a push of 2 along +x.
TEST_F(FunctionsTest, BlastStrengthByDistance) {
    // The pushes fit strength x (1 - distance / (2 x radius)): at 50 that is 2 x 0.75 = 1.5, at
    // the rim 2 x 0.5 = 1. The rim itself still counts, and beyond it the push drops from half
    // strength to nothing.
    struct Case {
        vector4 at;
        bool pushed;
        vector4 accel;
    } cases[] = {
        {vector4(50, 0, 0, 1), true, vector4(1.5f, 0, 0, 1)},
        {vector4(0, -100, 0, 1), true, vector4(0, -1, 0, 1)},
        {vector4(101, 0, 0, 1), false, vector4()},
        {vector4(0, 0, 0, 1), true, vector4(2, 0, 0, 1)},
    };
    std::vector<TestSolid*> solids;
    // Created in the order of the cases, so index i below means the same entry in both lists.
    for (const Case& c : cases) solids.push_back(new TestSolid(c.at, 1));
    TestFraction* piece = new TestFraction();
    piece->setPosition(vector4(30, 40, 0, 1));  // debris is found too: 50 away
    settle();
    applyBlast(*game->getThreadSpecificMethod(), vector4(0, 0, 0, 1), 100, 2);
    for (size_t i = 0; i < solids.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<AccelMessage*> a = queued<AccelMessage>(solids[i], Message::kAccel);
        ASSERT_EQ(cases[i].pushed ? 1u : 0u, a.size());
        if (!cases[i].pushed) continue;
        EXPECT_FLOAT_EQ(cases[i].accel.x, a[0]->accel.x);
        EXPECT_FLOAT_EQ(cases[i].accel.y, a[0]->accel.y);
        EXPECT_FLOAT_EQ(1, a[0]->accel.w);
        EXPECT_EQ(nullptr, a[0]->sender);
    }
    std::vector<AccelMessage*> p = queued<AccelMessage>(piece, Message::kAccel);
    ASSERT_EQ(1u, p.size());
    // The direction from the centre is (0.6, 0.8), and times 1.5 this gives (0.9, 1.2).
    EXPECT_FLOAT_EQ(0.9f, p[0]->accel.x);
    EXPECT_FLOAT_EQ(1.2f, p[0]->accel.y);
    // No radius: nothing at all.
    applyBlast(*game->getThreadSpecificMethod(), vector4(0, 0, 0, 1), 0, 2);
    // The solid at the centre is the one even a zero radius could reach. Its single message is
    // still the one from the first blast.
    EXPECT_EQ(1u, queued<AccelMessage>(solids[3], Message::kAccel).size());
}

TEST_F(FunctionsTest, DestroyAllEnemiesAndCollisionDamage) {
    TestSolid* enemy = new TestSolid(vector4(0, 0, 0, 1), 1, 0x402);
    TestSolid* ground = new TestSolid(vector4(0, 0, 0, 1), 1, 0x404);
    TestSolid* ship = new TestSolid(vector4(0, 0, 0, 1), 1, 0x401);
    TestFraction* piece = new TestFraction();
    settle();
    // Of the objects checked, the 0x402 solid and the debris piece each get one message, while the
    // 0x404 ground at the same place gets none.
    destroyAllEnemies(*game->getThreadSpecificMethod());
    std::vector<DestroyMessage*> d = queued<DestroyMessage>(enemy, Message::kDestroy);
    ASSERT_EQ(1u, d.size());
    EXPECT_EQ(1u, d[0]->value);
    EXPECT_EQ(1u, queued<DestroyMessage>(piece, Message::kDestroy).size());
    EXPECT_TRUE(queued<DestroyMessage>(ground, Message::kDestroy).empty());

    struct Case {
        GameObject* sender;
        // Contact with an enemy or the ground hurts. Debris, a sender of the ship's own kind and a
        // missing sender do not, so the function must cope with null.
        bool hurts;
    } cases[] = {{enemy, true}, {ground, true}, {piece, false}, {ship, false}, {nullptr, false}};
    // As in the ship's own step: it sends through the main thread's method.
    ship->setThreadSpecificMethod(game->getThreadSpecificMethod());
    for (const Case& c : cases) {
        CollideMessage m;
        m.sender = c.sender;
        // Nothing empties the ship's queue between the cases, so the count goes 1, 2 and then
        // stays at 2. Only the growth in each case tells whether it hurt.
        const size_t before = queued<DamageMessage>(ship, Message::kDamage).size();
        takeCollisionDamage(m, *ship, 3.5f);
        std::vector<DamageMessage*> got = queued<DamageMessage>(ship, Message::kDamage);
        ASSERT_EQ(before + (c.hurts ? 1 : 0), got.size());
        if (c.hurts) {
            EXPECT_EQ(c.sender, got.back()->sender);
            EXPECT_FLOAT_EQ(3.5f, got.back()->amount);
            EXPECT_EQ(nullptr, got.back()->source);
        }
    }
}

TEST_F(FunctionsTest, SpawnFractionsInsideTheBoxWithThreeDrawsEach) {
    const ulk::Box box(vector4(-10, 20, -1, 1), vector4(10, 40, 1, 1));
    // Taken first because the match may already have drawn numbers and hold objects. The draw
    // count has to be exact: the determinism test includes it in the final hash, so one extra draw
    // would change the match.
    const uint32_t draws = game->getRandomGenerator().getDrawCount();
    const size_t objects = game->getObjects().size();
    spawnFractions(box, ulk::matrix44(), 25);
    EXPECT_EQ(draws + 75, game->getRandomGenerator().getDrawCount());
    ASSERT_EQ(objects + 25, game->getObjects().size());
    // New pieces are appended, so those from the old size onwards are the spawned ones. They are
    // in the list at once, without a frame in between.
    for (size_t i = objects; i < game->getObjects().size(); ++i) {
        const vector4& p = game->getObjects()[i]->getPosition();
        EXPECT_TRUE(p.x >= -10 && p.x <= 10 && p.y >= 20 && p.y <= 40 && p.z >= -1 && p.z <= 1);
    }
    spawnFractions(box, ulk::matrix44(), 0);
    // A negative count acts like zero and takes no draws.
    spawnFractions(box, ulk::matrix44(), -3);
    EXPECT_EQ(draws + 75, game->getRandomGenerator().getDrawCount());
    // The matrix places them.
    ulk::matrix44 m;
    m.translate(1000, 0, 0);
    spawnFractions(box, m, 1);
    // The box spans -10 to 10 in x, so after the shift by 1000 no piece can lie below 990.
    EXPECT_GE(game->getObjects().back()->getPosition().x, 990.0f);
}

TEST(QuadVertices, CornersTextureAndColour) {
    BatchRecord r;
    r.uMin = 0.25f;
    r.uMax = 0.75f;
    r.vMin = 0.1f;
    r.vMax = 0.9f;
    r.color[0] = 10;
    r.color[3] = 200;
    r.matrix.translate(5, 0, 0);
    const SpriteVertex* v = makeQuadVertices(r);
    // The quad lies in the y-z plane, one unit to each side, and the matrix moves it to x = 5. The
    // texture follows the corners: v runs from vMin at y = 1 to vMax at y = -1, and u from uMin at
    // z = 1 to uMax at z = -1.
    const float pos[4][3] = {{5, 1, 1}, {5, -1, 1}, {5, -1, -1}, {5, 1, -1}};
    const float tex[4][2] = {{0.25f, 0.1f}, {0.25f, 0.9f}, {0.75f, 0.9f}, {0.75f, 0.1f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pos[i][0], v[i].x);
        EXPECT_FLOAT_EQ(pos[i][1], v[i].y);
        EXPECT_FLOAT_EQ(pos[i][2], v[i].z);
        EXPECT_FLOAT_EQ(tex[i][0], v[i].u);
        EXPECT_FLOAT_EQ(tex[i][1], v[i].v);
        // The record's one colour must arrive at all four corners.
        EXPECT_EQ(10, v[i].color[0]);
        EXPECT_EQ(200, v[i].color[3]);
    }
}

// Only the depth matters to the comparison, so that is all a test block sets.
class Block : public BackgroundBlock {
public:
    explicit Block(float z) { setPosition(vector4(0, 0, z, 1)); }
};

TEST(CompareBlockZ, DescendingZAndCountsKept) {
    boost::intrusive_ptr<BackgroundBlock> a(new Block(5));
    boost::intrusive_ptr<BackgroundBlock> b(new Block(3));
    boost::intrusive_ptr<BackgroundBlock> c(new Block(3));
    boost::intrusive_ptr<BackgroundBlock> n(new Block(std::nanf("")));
    EXPECT_TRUE(compareBlockZ(a, b));
    EXPECT_FALSE(compareBlockZ(b, a));
    // Equal depths must give false both ways, as a sort needs a strict order; true both ways would
    // break it. A NaN depth also compares false in either direction.
    EXPECT_FALSE(compareBlockZ(b, c));
    EXPECT_FALSE(compareBlockZ(c, b));
    EXPECT_FALSE(compareBlockZ(n, a));
    EXPECT_FALSE(compareBlockZ(a, n));
    // One reference is the test's own pointer, so the comparison has left none behind.
    EXPECT_EQ(1, a->getRefCount());
    EXPECT_EQ(1, b->getRefCount());
}

}  // namespace
}  // namespace zorvan
