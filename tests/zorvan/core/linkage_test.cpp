/*
 * Checks how object references survive a stream: writing stores ids, the first reading pass puts
 * them in a shared queue, and reconstructLinkage() takes them out and turns them into pointers.
 * The queue does not say which field an id belongs to, so writing, reading and relinking must
 * visit the fields in the same order. Tests push single ids by hand or send a whole object through
 * the stream, and the fixture empties the queue before each one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/FakeGame.h"

// Stand-ins for the enemy and ground interfaces of the actor families.
namespace zorvan {
namespace test {
// EnemyFace and GroundFace are unrelated siblings under Solid, so an object of one can be looked
// up as the other and fail.
class EnemyFace : public Solid {};
class GroundFace : public Solid {};
}  // namespace test
}  // namespace zorvan

using namespace zorvan;
using namespace zorvan::test;

namespace zorvan {
namespace test {

class Ground : public GroundFace {
public:
    Ground() { getCurrentGame()->addObject(this); }
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    uint16_t getKind() const override { return 0x404; }

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};

// Holds a fixed array of three solids and a vector of any objects.
class Web : public Probe {
public:
    Web() {}
    explicit Web(ulk::bistream& in) : Probe(in) {
        // The ids go to the queue and ends stays null for now. Array before vector, after the
        // Probe part, must match serialize() and reconstructLinkage().
        readObjectIds(in, 3);
        // Also gives others its size, one null entry per id, so the second pass knows how many ids
        // to take.
        readObjectIdVector(in, others);
    }
    void serialize(ulk::bostream& out) const override {
        Probe::serialize(out);
        writeObjectIds(out, ends);
        writeObjectIdVector(out, others);
    }
    void reconstructLinkage() override {
        Probe::reconstructLinkage();
        // The reference makes the loop set the array slots themselves. Null slots take an id from
        // the queue too.
        for (Solid*& s : ends) s = ReconstructLinkage<Solid>();
        relinkObjectVector(others);
    }
    Solid* ends[3] = {nullptr, nullptr, nullptr};
    std::vector<GameObject*> others;
};

ZORVAN_REGISTER_OBJECT(Web, "class zorvan::test::Web");
ZORVAN_REGISTER_TYPE_NAME(Ground, "class zorvan::test::Ground");
// Error texts show this registered name, so a failed lookup of EnemyFace speaks of IEnemy.
ZORVAN_REGISTER_TYPE_NAME(EnemyFace, "class zorvan::IEnemy");

}  // namespace test
}  // namespace zorvan

namespace {

class Linkage : public ::testing::Test {
protected:
    void SetUp() override { clearLinkageQueue(); }
    FakeGame game;
};

// Gives the message of an Error, while an exception of another type passes through and fails the
// test. A call that does not throw gives a text no expectation here equals.
std::string errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST_F(Linkage, AZeroIdIsNullInEveryFormWithoutAsking) {
    for (int form = 0; form < 4; ++form) {
        pushLinkageId(0);
        switch (form) {
            case 0: EXPECT_EQ(ReconstructLinkage<GameObject>(), nullptr); break;
            case 1: EXPECT_EQ(ReconstructLinkage<Solid>(), nullptr); break;
            case 2: EXPECT_EQ(ReconstructLinkage<EnemyFace>(), nullptr); break;
            case 3: EXPECT_EQ(lookupLinkageObject(), nullptr); break;
        }
    }
    EXPECT_TRUE(getLinkageQueue().empty());
    ulk::bbuffer out;
    Solid* none[1] = {nullptr};
    writeObjectIds(out, none);
    EXPECT_EQ(hex(out.bytes()), "00 00 00 00 ");
}

TEST_F(Linkage, AnIdOfNoObjectRaisesInTheTypedFormsOnly) {
    // Far beyond the ids handed out so far, so no object in the game answers to it.
    const uint32_t id = nextObjectId() + 1000;
    pushLinkageId(id);
    EXPECT_EQ(lookupLinkageObject(), nullptr);
    pushLinkageId(id);
    EXPECT_EQ(errorText([] { ReconstructLinkage<GameObject>(); }),
              "class zorvan::GameObject (" + std::to_string(id) + ")ReconstructLinkage() : object not found\n");
    pushLinkageId(id);
    EXPECT_EQ(errorText([] { ReconstructLinkage<Solid>(); }),
              "class zorvan::Solid (" + std::to_string(id) + ")ReconstructLinkage() : object not found\n");
}

TEST_F(Linkage, AnObjectOfAnotherClassRaisesNamingBoth) {
    Ground* g = new Ground();
    pushLinkageId(g->getId());
    EXPECT_EQ(errorText([] { ReconstructLinkage<EnemyFace>(); }),
              "class zorvan::test::Ground / class zorvan::IEnemy (" + std::to_string(g->getId()) +
                  ")ReconstructLinkage() : type not matched\n");
    pushLinkageId(g->getId());
    // The same id works for GroundFace, a real base of the object, so the error above was about
    // the class alone.
    EXPECT_EQ(ReconstructLinkage<GroundFace>(), g);
}

TEST_F(Linkage, PoppingAnEmptyQueueRaises) {
    EXPECT_EQ(errorText([] { popLinkageId(); }), "popLinkageId() : linkage queue is empty");
    EXPECT_THROW(ReconstructLinkage<Solid>(), Error);
}

TEST_F(Linkage, ArraysAndVectorsWriteIdsAndRelinkInOrder) {
    Block* x = new Block();
    Block* z = new Block();
    Probe* p = new Probe();
    Web* w = new Web();
    w->ends[0] = x;
    w->ends[2] = z;
    w->others = {p, nullptr, x};
    for (GameObject* o : game.getObjects()) o->processMessages();
    ulk::bbuffer in = recordOf(*w);
    const std::vector<char>& b = in.bytes();
    // The expected bytes spell an id as one byte and three zeros, which is right only below 256.
    // The tail compared is 12 bytes of array, 4 of count and 12 of vector.
    ASSERT_LT(z->getId(), 256u);
    // After the Probe body: three ids with 0 in the middle, then the vector.
    EXPECT_EQ(hex(std::vector<char>(b.end() - 28, b.end())),
              hex(bytesOf({static_cast<uint8_t>(x->getId()), 0, 0, 0, 0, 0, 0, 0,  // ends[0], ends[1] null
                           static_cast<uint8_t>(z->getId()), 0, 0, 0,              // ends[2]
                           3, 0, 0, 0,                                              // vector count
                           static_cast<uint8_t>(p->getId()), 0, 0, 0, 0, 0, 0, 0,
                           static_cast<uint8_t>(x->getId()), 0, 0, 0})));
    game.releaseObject(w);

    Web* read = static_cast<Web*>(DeserializeObject(in));
    game.adopt(read);
    EXPECT_EQ(read->others.size(), 3u);
    EXPECT_EQ(read->others[0], nullptr);  // unset until the second pass
    // Three from the array and three from the vector: null references are queued as 0 and count
    // too.
    EXPECT_EQ(getLinkageQueue().size(), 6u);
    read->reconstructLinkage();
    EXPECT_TRUE(getLinkageQueue().empty());
    EXPECT_EQ(read->ends[0], x);
    EXPECT_EQ(read->ends[1], nullptr);
    EXPECT_EQ(read->ends[2], z);
    // x was written twice, for ends[0] and others[2], and both ids lead back to the one object.
    EXPECT_EQ(read->others, (std::vector<GameObject*>{p, nullptr, x}));
    EXPECT_EQ(recordOf(*read).bytes(), in.bytes());
}

TEST_F(Linkage, AnEmptyVectorIsItsCountOnly) {
    Web* w = new Web();
    w->processMessages();
    ulk::bbuffer in = recordOf(*w);
    EXPECT_EQ(hex(std::vector<char>(in.bytes().end() - 4, in.bytes().end())), "00 00 00 00 ");
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    // The vector's count of 0 is not queued, as it is not an id.
    EXPECT_EQ(getLinkageQueue().size(), 3u);  // the fixed array only
    read->reconstructLinkage();
    EXPECT_TRUE(static_cast<Web*>(read)->others.empty());
}

TEST_F(Linkage, AVectorCountIsBoundedByTheBytesLeft) {
    ulk::bbuffer in;
    ulk::writeInt32(in, 3u);
    ulk::writeInt32(in, 1u);
    ulk::writeInt32(in, 2u);
    std::vector<GameObject*> v{nullptr};
    // A count of 3 needs 12 bytes and only 8 are left, so it is refused before an id is queued.
    EXPECT_EQ(errorText([&] { readObjectIdVector(in, v); }), "readObjectIdVector() : bad count 3");
    EXPECT_TRUE(getLinkageQueue().empty());
}

TEST_F(Linkage, AWholeReadStartsFromAnEmptyQueue) {
    Web* w = new Web();
    w->processMessages();
    ulk::bbuffer good = recordOf(*w);
    // A read that fails in its second pass leaves ids behind.
    pushLinkageId(nextObjectId() + 500);
    EXPECT_THROW(ReconstructLinkage<Solid>(), Error);
    // Without the clearing below, this 7 would be popped as the next record's first id, for
    // ends[0], and shift the later ones by one.
    pushLinkageId(7);
    clearLinkageQueue();
    GameObject* read = DeserializeObject(good);
    game.adopt(read);
    read->reconstructLinkage();
    EXPECT_TRUE(getLinkageQueue().empty());
}
