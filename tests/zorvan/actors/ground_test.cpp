/*
 * Checks what grounds leave behind when destroyed, when they are removed at their bound, how
 * scroll and velocity move them, and how they are streamed. Most tests build a ground through make
 * and then either queue an update and process it or call onDestroy directly. Debris is measured by
 * the match's count of random draws and explosions by the live particles, both as differences from
 * a count taken before. The debris figures depend on the difficulty, which the fixture sets
 * through the level.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/HaveFallAttrib.h"
#include "zorvan/core/Message.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

size_t liveExplodes() {
    // Looks for the particle set without requiring one: before the first explosion there may be
    // none, which counts as 0.
    ParticleSet<Explode>* set = ParticleSet<Explode>::peekInstance();
    return set ? set->live.size() : 0;
}

// Every KillMessage queued at the object, as its senders.
std::vector<GameObject*> killSenders(const GameObject& object) {
    std::vector<GameObject*> senders;
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kKill) senders.push_back(m->sender);
    return senders;
}

class GroundTest : public ::testing::Test {
protected:
    GroundTest() {
        // The level is set before the globals are reset. The expected debris counts rest on the
        // difficulty of 18 that goes with level 1.
        game.level = 1;
        resetGlobals();
    }
    // A ground of the given half size at the position, its construction
    // message handled.
    template <typename G>
    G* make(float half, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1)) {
        G* g = new G();
        // One corner gives a box from -half to +half, so the edge is twice the argument: 45 makes
        // a volume of 90^3.
        g->setBox(ulk::Box(ulk::vector4(half, half, half, 1)));
        g->setPosition(at);
        g->processMessages();
        // Comes after box and position are set, so that the collision shape reflects both.
        g->updateCollision();
        return g;
    }
    // Handled directly, so that the KillMessage it queues stays visible.
    void destroy(GameObject* g, GameObject* by, uint32_t value) {
        DestroyMessage m;
        m.sender = by;
        m.receiver = g;
        // Value 0 asks for debris and explosions, while the value 1 used below gives explosions
        // alone.
        m.value = value;
        g->onDestroy(&m);
    }
    TestMatch game;
};

TEST_F(GroundTest, GroundsAreSolidTerrainOnTheRootLayer) {
    Ground* g = make<Ground>(10);
    EXPECT_EQ(g->getKind(), 0x404);
    EXPECT_EQ(g->getParent(), getGlobals());
    EXPECT_EQ(g->bound.max.x, 2000.0f);
    EXPECT_EQ(g->bound.min.z, -2000.0f);
    ChildGround* c = make<ChildGround>(10);
    EXPECT_EQ(c->getParent(), nullptr);  // its owner parents it
}

TEST_F(GroundTest, DestroyedGroundLeavesDebrisByVolumeAndExplosions) {
    // 90^3 / 45^3 = 8, times 18 at level 1; 729000 / 25000 = 29.
    ASSERT_EQ(getDifficulty(), 18.0f);
    // At this size the debris count is a whole number and the explosion count is 29.16 cut down to
    // 29.
    Ground* g = make<Ground>(45);
    EXPECT_EQ(g->getFractionCount(), 144);
    EXPECT_EQ(g->getExplodeCount(), 29);
    Block* killer = new Block();
    const size_t draws = game.draws;
    const size_t explodes = liveExplodes();
    destroy(g, killer, 0);
    EXPECT_EQ(game.draws - draws, 144u * 3) << "three draws per debris piece";
    EXPECT_EQ(liveExplodes() - explodes, 29u);
    EXPECT_TRUE(g->isDestroyed());
    // Exactly one kill is queued, and it carries on the sender of the destroy message.
    EXPECT_EQ(killSenders(*g), std::vector<GameObject*>{killer});
}

TEST_F(GroundTest, NonZeroDestroyValueLeavesExplosionsOnly) {
    Ground* g = make<Ground>(45);
    const size_t draws = game.draws;
    const size_t explodes = liveExplodes();
    destroy(g, nullptr, 1);
    EXPECT_EQ(game.draws, draws);
    EXPECT_EQ(liveExplodes() - explodes, 29u);
    // A null sender is passed on as it is. The list still has one entry, so the kill was queued.
    EXPECT_EQ(killSenders(*g), std::vector<GameObject*>{nullptr});
}

TEST_F(GroundTest, SmallGroundLeavesNothing) {
    Ground* g = make<Ground>(10);  // 8000 < 45^3 / 18 x ... gives 1; 8000 / 25000 gives 0
    // 18 x 8000 / 91125 is 1.58, cut down to 1.
    EXPECT_EQ(g->getFractionCount(), 1);
    EXPECT_EQ(g->getExplodeCount(), 0);
    // The existing ground answers with the new difficulty at once: the count is worked out when
    // asked for, not stored at construction.
    setDifficulty(10);
    EXPECT_EQ(g->getFractionCount(), 0);  // 10 x 8000 / 91125 = 0.88
}

TEST_F(GroundTest, LeavingTheBoundByItsCentreRemovesWithoutDebris) {
    struct Case {
        float x;
        // The edge itself is outside: 1999 stays, while 2000 and -2000 are removed.
        bool removed;
    } cases[] = {{1999.0f, false}, {2000.0f, true}, {2100.0f, true}, {-2000.0f, true}};
    for (const Case& c : cases) {
        Ground* g = make<Ground>(10, ulk::vector4(c.x, 0, 0, 1));
        const size_t draws = game.draws;
        game.sync().sendUpdateMessage(nullptr, g);
        g->processMessages();
        EXPECT_EQ(g->isDead(), c.removed) << c.x;
        // Removal at the bound leaves the ground dead but not destroyed, which tells it apart from
        // being shot down.
        EXPECT_FALSE(g->isDestroyed());
        EXPECT_EQ(game.draws, draws);
    }
}

TEST_F(GroundTest, BoundUsesTheBodyCentreNotThePosition) {
    Ground* g = new Ground();
    // Position inside, body centre at x = 2005.
    g->setBox(ulk::Box(ulk::vector4(2010, 10, 10, 1), ulk::vector4(2000, -10, -10, 1)));
    g->setPosition(ulk::vector4(0, 0, 0, 1));
    g->processMessages();
    game.sync().sendUpdateMessage(nullptr, g);
    g->processMessages();
    EXPECT_TRUE(g->isDead());
}

TEST_F(GroundTest, ChildGroundIsNeverRemovedByItsBound) {
    // Far outside the 2000 at which a plain Ground is removed.
    ChildGround* c = make<ChildGround>(10, ulk::vector4(5000, 0, 0, 1));
    game.sync().sendUpdateMessage(nullptr, c);
    c->processMessages();
    EXPECT_FALSE(c->isDead());
}

TEST_F(GroundTest, GroundDriftsWithTheScrollTurnedIntoItsParentFrame) {
    getGlobals()->scroll = ulk::vector4(1, 2, 0, 0);
    Frame* layer = new Frame(1);
    layer->inverse.rotateZ(90);  // the layer's inverse turns +x into +y
    Ground* g = make<Ground>(10, ulk::vector4(100, 0, 0, 1));
    g->setParent(layer);
    game.sync().sendUpdateMessage(nullptr, g);
    g->processMessages();
    // The scroll has w = 0, so it is transformed as a direction and a translation in the layer has
    // no effect. A quarter turn from +x to +y makes (1, 2) into (-2, 1), which takes the ground
    // from 100 to about 98 in x.
    const ulk::vector4 expected = ulk::matrix44::transform(layer->inverse, ulk::vector4(1, 2, 0, 0));
    const ulk::vector4& r = g->getRelativePosition();
    EXPECT_FLOAT_EQ(r.x, 100 + expected.x);
    EXPECT_FLOAT_EQ(r.y, expected.y);
    EXPECT_EQ(r.w, 1.0f);
}

TEST_F(GroundTest, MoveGroundAddsItsVelocityAfterTheScroll) {
    getGlobals()->scroll = ulk::vector4(-1, 0, 0, 0);
    MoveGround* g = make<MoveGround>(10, ulk::vector4(0, 0, 0, 1));
    // Scroll and velocity act on different axes, so each component of the result shows which of
    // the two moved it. Both have w = 0, which keeps the position's w at 1.
    g->setVel(ulk::vector4(0, 3, 0.5f, 0));
    game.sync().sendUpdateMessage(nullptr, g);
    g->processMessages();
    const ulk::vector4& r = g->getRelativePosition();
    EXPECT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.y, 3.0f);
    EXPECT_EQ(r.z, 0.5f);
    EXPECT_EQ(r.w, 1.0f);
}

// A falling ground as the blocks of the stages are read back.
class FallingGround : public HaveFallAttrib<HaveVelocity<Ground>> {
public:
    explicit FallingGround(ulk::bistream& in) : HaveFallAttrib<HaveVelocity<Ground>>(in) {}
};

TEST_F(GroundTest, FallingGroundTakesTheScrollOnceThroughItsOwnUpdate) {
    MoveGround* g = make<MoveGround>(10, ulk::vector4(0, 0, 10, 1));
    ulk::bbuffer b;
    // Builds the falling ground's record from a moving ground's: the fall part follows the whole
    // base chain as a flag and a float.
    g->serialize(b);
    ulk::writeBool(b, true);
    ulk::writeValue(b, 0.5f);
    clearLinkageQueue();
    FallingGround* f = new FallingGround(b);
    // The object came straight from its stream constructor, so the test itself joins it to the
    // match and then resolves its links.
    game.adopt(f);
    f->reconstructLinkage();
    getGlobals()->scroll = ulk::vector4(1, 0, 0, 0);
    game.sync().sendUpdateMessage(nullptr, f);
    f->processMessages();
    const ulk::vector4& r = f->getRelativePosition();
    // If the base's scrolling ran as well as the falling update, x would be 2.
    EXPECT_EQ(r.x, 1.0f) << "the ground scrolling of the base is switched off";
    // One update brings z two percent closer to 0, from 10 to 9.8.
    EXPECT_EQ(r.z, 10 * 0.98f);
}

TEST_F(GroundTest, StreamFormIsTheGroundChainWithNothingAdded) {
    Ground* g = make<Ground>(20, ulk::vector4(5, 6, 7, 1));
    // A direction unlike the default, so the last 16 bytes can be recognized as this field.
    g->setDirection(ulk::vector4(0, 1, 0, 0));
    const std::vector<char> body = serialized(*g);
    // The chain ends with the bound box and the direction.
    const std::vector<char> tail = Bytes()
                                       .vec4(2000, 2000, 2000, 1)     // bound max
                                       .vec4(-2000, -2000, -2000, 1)  // bound min
                                       .vec4(0, 1, 0, 0)              // direction
                                       .bytes;
    // The next line steps back from the end by the tail's 48 bytes, which would leave the buffer
    // if the body were shorter.
    ASSERT_GT(body.size(), tail.size());
    EXPECT_EQ(hex(std::vector<char>(body.end() - tail.size(), body.end())), hex(tail));
    const std::vector<char> chain = serialized(static_cast<const GroundChain&>(*g));
    EXPECT_EQ(hex(body), hex(chain));

    EXPECT_EQ(recordName(*g), "class zorvan::Ground");
}

TEST_F(GroundTest, EachGroundClassRoundTripsThroughTheRegistry) {
    Ground* g = make<Ground>(20, ulk::vector4(5, 6, 7, 1));
    Ground* copy = registryRoundTrip<Ground>(game, *g);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), g->getId());
    // The parent is stored as a link as well, and has to lead back to the same root layer.
    EXPECT_EQ(copy->getParent(), getGlobals());

    MoveGround* m = make<MoveGround>(20);
    m->setVel(ulk::vector4(1, 2, 3, 0));
    MoveGround* mcopy = registryRoundTrip<MoveGround>(game, *m);
    ASSERT_NE(mcopy, nullptr);
    EXPECT_EQ(mcopy->velocity.y, 2.0f);

    ChildGround* c = make<ChildGround>(20);
    // A child ground starts without a parent, so it needs one here for the link to be tested.
    c->setParent(g);
    ChildGround* ccopy = registryRoundTrip<ChildGround>(game, *c);
    ASSERT_NE(ccopy, nullptr);
    EXPECT_EQ(ccopy->getParent(), g);

    ulk::bbuffer b;
    SerializeObject(b, *c);
    // The class name starts four bytes into the record and is 25 characters long.
    EXPECT_EQ(std::string(b.bytes().data() + 4, 25), "class zorvan::ChildGround");
}

TEST_F(GroundTest, TruncatedGroundRecordRaises) {
    Ground* g = make<Ground>(20);
    ulk::bbuffer b;
    SerializeObject(b, *g);
    std::vector<char> bytes = b.bytes();
    // The record ends with the direction's last float. Taking 3 of its 4 bytes leaves a value
    // begun but not complete.
    bytes.resize(bytes.size() - 3);
    ulk::bbuffer cut;
    cut.write(bytes.data(), bytes.size());
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(cut), Error);
    // The failed read may have queued links before it threw; they must not carry over into another
    // test.
    clearLinkageQueue();
}

}  // namespace
