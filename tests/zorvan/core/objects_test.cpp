/*
 * Covers the rules of the object base: how ids and groups are numbered, when objects count as
 * live, how kinds are tested and cast, and how messages and named calls reach an object.
 * Hand-written records from probeRecord() and blockRecord() let a test choose ids and groups that
 * the counters would not hand out by themselves. Objects read from such records do not belong to
 * the game until adopt() is called, so a test either adopts them or releases them itself. The last
 * test leaves the game aside and checks plain reference counting.
 */
#include <gtest/gtest.h>

#include <any>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/RefCounter.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/support/FakeGame.h"

// Stand-ins for the enemy and debris interfaces of the actor families
// (named apart so that they never clash with the real ones).
namespace zorvan {
namespace test {
// Empty on purpose: these two types exist so that a cast has distinct targets to succeed or fail
// on.
class EnemyFace : public Solid {};
class FractionFace : public Solid {};
}  // namespace test
}  // namespace zorvan

using namespace zorvan;
using namespace zorvan::test;

namespace {

template <typename I, uint16_t K>
class KindBlock : public I {
public:
    KindBlock() { getCurrentGame()->addObject(this); }
    uint16_t getKind() const override { return K; }
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};
// 0x402 is the 0x400 of a plain Block plus the enemy bit 0x002; debris adds 0x800 to both, giving
// 0xC02.
typedef KindBlock<EnemyFace, 0x402> Enemy;
typedef KindBlock<FractionFace, 0xC02> Debris;
// Carries the enemy bit without being an enemy or debris class.
typedef KindBlock<Solid, 0x402> Impostor;

// Probe record body: id, message count 0, killed, destroyed, position.
ulk::bbuffer probeRecord(uint32_t id) {
    ulk::bbuffer b;
    ulk::writeString(b, "class zorvan::test::Probe");
    ulk::writeInt32(b, id);
    ulk::writeInt32(b, 0u);
    ulk::writeBool(b, false);
    ulk::writeBool(b, false);
    ulk::writeVector4(b, ulk::vector4(1, 2, 3, 1));
    return b;
}

// Same head as a Probe record, but the body ends with the group number in place of a position.
ulk::bbuffer blockRecord(uint32_t id, uint32_t group) {
    ulk::bbuffer b;
    ulk::writeString(b, "class zorvan::test::Block");
    ulk::writeInt32(b, id);
    ulk::writeInt32(b, 0u);
    ulk::writeBool(b, false);
    ulk::writeBool(b, false);
    ulk::writeInt32(b, group);
    return b;
}

class Objects : public ::testing::Test {
protected:
    FakeGame game;
};

}  // namespace

TEST_F(Objects, IdsCountUpAndAStreamIdLiftsTheCounterAboveIt) {
    Probe* a = new Probe();
    Probe* b = new Probe();
    EXPECT_GT(a->getId(), 0u);
    EXPECT_EQ(b->getId(), a->getId() + 1);

    // Counter stands at b's id; read an id 31 above it: counter = id + 1,
    // so the next new object gets id + 2.
    const uint32_t readId = b->getId() + 31;
    // If b has id 2, the record carries 33, the next new object gets 35 and the one after the low
    // read gets 36.
    ulk::bbuffer in = probeRecord(readId);
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    EXPECT_EQ(read->getId(), readId);
    Probe* next = new Probe();
    EXPECT_EQ(next->getId(), readId + 2);

    // A lower id read later leaves the counter where it was.
    ulk::bbuffer low = probeRecord(5);
    game.adopt(DeserializeObject(low));
    EXPECT_EQ((new Probe())->getId(), readId + 3);
}

TEST_F(Objects, AStreamGroupLiftsTheGroupCounter) {
    Block* a = new Block();
    // Groups follow the same rule as ids: if a is in group 1, the stream brings 5 and the next new
    // block gets 7.
    const uint32_t g = a->getGroup() + 4;
    // The id lies well above a's, so the object read cannot share an id with a.
    ulk::bbuffer in = blockRecord(a->getId() + 100, g);
    // The cast is valid because the record names Block, which is a Solid.
    Solid* read = static_cast<Solid*>(DeserializeObject(in));
    game.adopt(read);
    EXPECT_EQ(read->getGroup(), g);
    EXPECT_EQ((new Block())->getGroup(), g + 2);
    // Each new solid starts in a group of its own.
    Block* c = new Block();
    Block* d = new Block();
    EXPECT_EQ(d->getGroup(), c->getGroup() + 1);
}

TEST_F(Objects, IdsThatNameNoObjectAreRefusedAndCountNothing) {
    const int32_t live = getLiveObjectCount();
    // Ids of new objects start above 0. The largest value could not lift the counter either, as
    // adding 1 to it wraps to 0.
    for (uint32_t id : {0u, 0xFFFFFFFFu}) {
        ulk::bbuffer in = probeRecord(id);
        EXPECT_THROW(DeserializeObject(in), Error) << id;
    }
    // A refused id must not leave its half-built object in the live count.
    EXPECT_EQ(getLiveObjectCount(), live);
}

TEST_F(Objects, LiveCountReturnsAfterReleaseAlsoForStreamObjects) {
    const int32_t live = getLiveObjectCount();
    Probe* p = new Probe();
    EXPECT_EQ(getLiveObjectCount(), live + 1);
    // The record has to be taken before the release, since p is gone after it.
    ulk::bbuffer in = recordOf(*p);
    game.releaseObject(p);
    EXPECT_EQ(getLiveObjectCount(), live);
    GameObject* read = DeserializeObject(in);
    EXPECT_EQ(getLiveObjectCount(), live + 1);
    // Never adopted, so one direct release is enough to end it.
    read->release();
    EXPECT_EQ(getLiveObjectCount(), live);
}

TEST_F(Objects, SolidBodyBytes) {
    ulk::bbuffer in = blockRecord(77, 9);
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    ulk::bbuffer out;
    // serialize() writes the body alone; recordOf() puts the class name in front, which is why
    // only the latter is compared with the whole input.
    read->serialize(out);
    EXPECT_EQ(hex(out.bytes()), hex(bytesOf({
                                    0x4D, 0, 0, 0,  // id 77
                                    0, 0, 0, 0,     // no queued messages
                                    0,              // killed
                                    0,              // destroyed
                                    9, 0, 0, 0,     // group
                                })));
    // Written again, the record is the bytes read.
    EXPECT_EQ(recordOf(*read).bytes(), in.bytes());
}

TEST_F(Objects, KindTestsAndCasts) {
    // Null is a legal argument for these tests and casts, and gives false or null.
    EXPECT_FALSE(isPlayer(nullptr));
    EXPECT_FALSE(isSolid(nullptr));
    EXPECT_EQ(toEnemy<EnemyFace>(nullptr), nullptr);
    EXPECT_EQ(toSolid(nullptr), nullptr);

    Debris* debris = new Debris();
    // The is... tests look at the kind bits, so debris passes as enemy, solid and fraction all at
    // once.
    EXPECT_TRUE(isEnemy(debris));
    EXPECT_TRUE(isSolid(debris));
    EXPECT_TRUE(isFraction(debris));
    EXPECT_FALSE(isPlayer(debris));
    EXPECT_EQ(toFraction<FractionFace>(debris), debris);
    EXPECT_EQ(toSolid(debris), debris);
    // The enemy bit alone does not make debris an enemy.
    EXPECT_EQ(toEnemy<EnemyFace>(debris), nullptr);

    Enemy* enemy = new Enemy();
    EXPECT_EQ(toEnemy<EnemyFace>(enemy), enemy);
    EXPECT_EQ(toFraction<FractionFace>(enemy), nullptr);

    Impostor* impostor = new Impostor();
    EXPECT_TRUE(isEnemy(impostor));
    // The bits match, but the object is no EnemyFace. The cast has to check the type as well, or
    // it would hand out a pointer to an unrelated class.
    EXPECT_EQ(toEnemy<EnemyFace>(impostor), nullptr);

    Probe* probe = new Probe();
    EXPECT_EQ(probe->getKind(), 0);
    EXPECT_EQ(toSolid(probe), nullptr);
    EXPECT_EQ((new Block())->getKind(), 0x400);
}

TEST_F(Objects, SetGroupIsAnExactVerbWithAnUnsignedValue) {
    Block* b = new Block();
    // The u suffix matters: std::any gives a value back only as the exact type stored, here
    // unsigned int.
    std::any three = 3u;
    EXPECT_TRUE(b->call("setGroup", &three));
    EXPECT_EQ(b->getGroup(), 3u);
    std::any four = 4u;
    // Verbs are matched with their case. An unknown one returns false and leaves the group at 3.
    EXPECT_FALSE(b->call("setgroup", &four));
    EXPECT_EQ(b->getGroup(), 3u);
    std::any wrong = 5;  // int, not unsigned int
    EXPECT_THROW(b->call("setGroup", &wrong), std::bad_any_cast);
}

TEST_F(Objects, DescribeLines) {
    // Read from a record, so that the id in the expected text is fixed and does not depend on the
    // counter.
    ulk::bbuffer p = probeRecord(12);
    GameObject* probe = DeserializeObject(p);
    game.adopt(probe);
    EXPECT_EQ(probe->describe(), "class zorvan::test::Probe\n  id: 12\n");
    ulk::bbuffer b = blockRecord(13, 7);
    GameObject* block = DeserializeObject(b);
    game.adopt(block);
    EXPECT_EQ(block->describe(), "class zorvan::test::Block\n  id: 13\n  group: 7\n");
}

TEST_F(Objects, DestroyLeadsToKilledInTheSamePass) {
    Probe* p = new Probe();
    game.sync().sendDestroyMessage(nullptr, p, 0);
    // One step handles the construct message, then the destroy, then the kill that the destroy
    // brought about during the same pass.
    p->step();
    EXPECT_TRUE(p->isDestroyed());
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(p->log, (std::vector<std::string>{"construct", "destroy 0", "kill"}));
    // A dead object gets no further messages, except the per-frame update.
    game.sync().sendDamageMessage(nullptr, p, 1.0f, nullptr);
    // The step above emptied the queue, so an empty queue here means that the damage message was
    // turned away when it was sent.
    EXPECT_TRUE(p->getMessages().empty());
    game.sync().sendUpdateMessage(nullptr, p);
    EXPECT_EQ(p->getMessages().size(), 1u);
}

TEST_F(Objects, NamedCallMessageReachesCall) {
    Probe* p = new Probe();
    game.sync().sendCallMessage(nullptr, p, "setPosition", std::any(ulk::vector4(4, 5, 6, 1)));
    p->step();
    EXPECT_EQ(p->getPosition().y, 5.0f);
    EXPECT_EQ(p->log.back(), "call setPosition");
}

namespace {
// Reports its own deletion through a flag owned by the test, which must outlive the object.
struct Counted : RefCounter {
    explicit Counted(bool* gone) : gone_(gone) {}
    ~Counted() override { *gone_ = true; }
    bool* gone_;
};
}  // namespace

TEST(RefCounterTest, DeletesWhenTheLastHolderLetsGo) {
    bool gone = false;
    Counted* c = new Counted(&gone);
    // A new object starts with no holders. The first intrusive_ptr raises the count to 1 and its
    // copy to 2.
    EXPECT_EQ(c->getRefCount(), 0);
    {
        boost::intrusive_ptr<Counted> a(c);
        boost::intrusive_ptr<Counted> b = a;
        EXPECT_EQ(c->getRefCount(), 2);
    }
    // Both pointers left scope, so the count went from 2 to 0 and the object deleted itself; the
    // test must not touch c any more.
    EXPECT_TRUE(gone);
}
