// The loose blocks and grounds that only come from streams: each reads its
// base body and the fall fields under its own name, writes the same bytes
// back, refuses every truncated record, and moves as a falling body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/DynamicBlock.h"
#include "zorvan/actors/DynamicGround.h"
#include "zorvan/actors/PillerBlock.h"
#include "zorvan/actors/StaticGround.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// The bodies the stream-only classes are written with, built the way the
// game builds their bases.
class VelocityEnemy : public HaveVelocity<Enemy> {};
class VelocityGround : public HaveVelocity<Ground> {};

template <typename Base>
void shape(Base* body, const ulk::vector4& at, const ulk::vector4& v) {
    body->setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
    body->setPosition(at);
    body->setVel(v);
}

class FallBlocksTest : public ::testing::Test {
protected:
    FallBlocksTest() { resetGlobals(); }

    // One record: the class name, the base body, then pushable and bounce
    // when the class falls.
    ulk::bbuffer record(const std::string& name, const GameObject& body, bool falls) {
        ulk::bbuffer b;
        ulk::writeString(b, name);
        body.serialize(b);
        if (falls) {
            ulk::writeBool(b, true);       // pushable
            ulk::writeValue(b, 0.5f);      // bounce
        }
        return b;
    }
    // The four records, each with a body moving at (1, 2, 0).
    std::vector<std::pair<std::string, ulk::bbuffer>> records() {
        const ulk::vector4 v(1, 2, 0, 0);
        VelocityEnemy* enemy = new VelocityEnemy();
        shape(enemy, ulk::vector4(5, 6, 4, 1), v);
        VelocityGround* ground = new VelocityGround();
        shape(ground, ulk::vector4(-5, 6, 4, 1), v);
        Ground* still = new Ground();
        still->setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
        game.settle();
        return {{"class zorvan::DynamicBlock", record("class zorvan::DynamicBlock", *enemy, true)},
                {"class zorvan::PillerBlock", record("class zorvan::PillerBlock", *enemy, true)},
                {"class zorvan::StaticGround", record("class zorvan::StaticGround", *still, false)},
                {"class zorvan::DynamicGround", record("class zorvan::DynamicGround", *ground, true)}};
    }
    GameObject* read(ulk::bbuffer& b) { return readObject(game, b); }

    EnemyMatch game;
};

}  // namespace

TEST_F(FallBlocksTest, EachReadsUnderItsOwnNameAndWritesTheSameBytes) {
    for (auto& named : records()) {
        const std::vector<char> written = named.second.bytes();
        GameObject* o = read(named.second);
        EXPECT_EQ(named.second.tellRead(), named.second.size()) << named.first;
        ulk::bbuffer again;
        SerializeObject(again, *o);
        EXPECT_EQ(hex(again.bytes()), hex(written)) << named.first;
        // The registry's name is the class's, misspelling included.
        EXPECT_EQ(recordName(*o), named.first);
    }
    ulk::bbuffer b = records()[0].second;
    EXPECT_NE(dynamic_cast<DynamicBlock*>(read(b)), nullptr);
    b = records()[1].second;
    EXPECT_NE(dynamic_cast<PillerBlock*>(read(b)), nullptr);
    b = records()[2].second;
    EXPECT_NE(dynamic_cast<StaticGround*>(read(b)), nullptr);
    b = records()[3].second;
    DynamicGround* g = dynamic_cast<DynamicGround*>(read(b));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->pushable);
    EXPECT_EQ(g->bounce, 0.5f);
}

TEST_F(FallBlocksTest, EveryTruncatedRecordRaises) {
    for (auto& named : records()) {
        const std::vector<char>& whole = named.second.bytes();
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            ulk::bbuffer b;
            b.bytes().assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            clearLinkageQueue();
            EXPECT_THROW(DeserializeObject(b), Error) << named.first << " cut at " << cut;
        }
    }
    clearLinkageQueue();
}

TEST_F(FallBlocksTest, FallingBodiesTakeTheScrollOnceAndSink) {
    getGlobals()->scroll = ulk::vector4(3, 0, 0, 0);
    std::vector<std::pair<std::string, ulk::bbuffer>> all = records();
    struct Case {
        size_t record;
        ulk::vector4 before;
    };
    // The falling ones move by velocity + scroll and sink by 2 %; the
    // static ground takes the ground scrolling alone.
    const Case cases[] = {{0, {5, 6, 4, 1}}, {1, {5, 6, 4, 1}}, {3, {-5, 6, 4, 1}}};
    for (const Case& c : cases) {
        GameObject* o = read(all[c.record].second);
        UpdateMessage m;
        o->onUpdate(&m);
        const ulk::vector4 p = o->getPosition();
        EXPECT_FLOAT_EQ(p.x, c.before.x + 1 + 3) << all[c.record].first;
        EXPECT_FLOAT_EQ(p.y, c.before.y + 2) << all[c.record].first;
        EXPECT_FLOAT_EQ(p.z, c.before.z * 0.98f) << all[c.record].first;
    }
    GameObject* still = read(all[2].second);
    const ulk::vector4 before = still->getPosition();
    UpdateMessage m;
    still->onUpdate(&m);
    EXPECT_FLOAT_EQ(still->getPosition().x, before.x + 3);
    EXPECT_FLOAT_EQ(still->getPosition().z, before.z);
}
