/*
 * Pins down the byte form of object records, object lists, vector lists and player records, and
 * how the readers react to damaged input. Records come either from the writers under test or by
 * hand from named() and bytesOf(), and are then read back and compared as hex text or raw bytes.
 * errorOf() turns a failed read into its message. Where a read breaks off halfway,
 * getLiveObjectCount() is compared with an earlier value, so an object left behind shows up
 * although no pointer to it is returned.
 */
#include <gtest/gtest.h>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using namespace zorvan::test;

namespace zorvan {
namespace test {

// Never registered: it cannot be written.
class Stray : public Probe {};

// A record of its own kind, held by counted reference.
struct Tally : RefCounter {
    Tally(int32_t k) : kills(k) {}
    // Reads back the one integer that serialize() writes; the two must stay in step.
    explicit Tally(ulk::bistream& in) : kills(0) { ulk::readInt32(in, kills); }
    void serialize(ulk::bostream& out) const { ulk::writeInt32(out, kills); }
    int32_t kills;
};

}  // namespace test
}  // namespace zorvan

namespace {

class ObjectStreams : public ::testing::Test {
protected:
    // The linkage queue lives outside the fixture, so entries from an earlier test must not reach
    // this one.
    void SetUp() override { clearLinkageQueue(); }
    FakeGame game;
};

// Gives the text of the Error that the bytes raise, or "no error" when the read succeeds. Other
// exception types pass through and fail the test.
std::string errorOf(const std::vector<char>& bytes) {
    ulk::bbuffer in;
    in.bytes() = bytes;
    try {
        DeserializeObject(in);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// writeString() puts a length before the name, while the body is appended raw, which gives the
// layout of a whole record.
std::vector<char> named(const std::string& name, const std::vector<char>& body) {
    ulk::bbuffer b;
    ulk::writeString(b, name);
    b.bytes().insert(b.bytes().end(), body.begin(), body.end());
    return b.bytes();
}

}  // namespace

TEST_F(ObjectStreams, ARecordIsTheNameThenTheBodyAndReadsBackExactly) {
    Probe* p = new Probe(ulk::vector4(1, 2, 3, 1));
    // Drains the queue, so that the record carries a message count of 0 as expected below.
    p->processMessages();
    ulk::bbuffer in = recordOf(*p);
    const uint8_t id = static_cast<uint8_t>(p->getId());
    // The expected bytes hold only the low byte of the id and zeros for the other three, which is
    // right for ids up to 255 only.
    ASSERT_LT(p->getId(), 256u);
    EXPECT_EQ(hex(in.bytes()),
              hex(concatBytes(named("class zorvan::test::Probe", {}),
                              bytesOf({
                                  id, 0, 0, 0,                                             // id
                                  0, 0, 0, 0,                                              // no messages
                                  0, 0,                                                    // killed, destroyed
                                  0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x3F,  // position
                              }))));
    ulk::writeInt32(in, 0x12345678);  // whatever follows the record
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    EXPECT_EQ(read->getId(), p->getId());
    EXPECT_EQ(read->getPosition().z, 3.0f);
    // The reader must stop at the end of its own record and leave the four extra bytes unread.
    EXPECT_EQ(in.tellRead(), in.size() - 4);
}

TEST_F(ObjectStreams, NamesMatchWholeAndExactly) {
    // Id 99, a zero message count and two clear flags, but no position. The error must quote the
    // name, so the name is rejected before the short body matters.
    const std::vector<char> body = bytesOf({99, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const char* name : {"class zorvan::test::probe", "zorvan::test::Probe", "class zorvan::test::Probe ",
                             "null"})
        EXPECT_EQ(errorOf(named(name, body)), std::string("DeserializeObject() : ") + name);
    EXPECT_EQ(errorOf(named("", body)), "DeserializeObject() : ");
}

TEST_F(ObjectStreams, HostileRecordsRaiseAndLeaveNothingAlive) {
    Probe* p = new Probe();
    const std::vector<char> good = recordOf(*p).bytes();
    // Counted while p is alive, so p is part of the baseline.
    const int32_t live = getLiveObjectCount();
    // Cut everywhere: inside the name, the id, the queue, the flags, the body.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string text = errorOf(std::vector<char>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_NE(text, "no error") << n;
        EXPECT_EQ(getLiveObjectCount(), live) << n;
    }
    // A name longer than the stream.
    EXPECT_EQ(errorOf(bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 'c'})), "DeserializeObject() : truncated stream");
}

TEST_F(ObjectStreams, UnregisteredClassesCannotBeWritten) {
    Stray* s = new Stray();
    ulk::bbuffer out;
    // Stray inherits from a class that can be written, so this shows that the base's registration
    // is not used for it.
    EXPECT_THROW(SerializeObject(out, *s), Error);
}

TEST_F(ObjectStreams, ListsAreACountThenRecordsAndReadAllOrNothing) {
    ulk::bbuffer empty;
    SerializeObjectList(empty, {});
    EXPECT_EQ(hex(empty.bytes()), "00 00 00 00 ");
    std::vector<GameObject*> none;
    DeserializeObjectList(empty, none);
    EXPECT_TRUE(none.empty());

    Probe* a = new Probe();
    Block* b = new Block();
    a->processMessages();  // queued messages would need the second pass
    b->processMessages();
    ulk::bbuffer two;
    SerializeObjectList(two, {a, b});
    const std::vector<char> good = two.bytes();
    game.releaseObject(a);
    game.releaseObject(b);
    // Counted once a and b are released, so it is the level to return to after each read below.
    const int32_t live = getLiveObjectCount();

    std::vector<GameObject*> read;
    DeserializeObjectList(two, read);
    ASSERT_EQ(read.size(), 2u);
    ulk::bbuffer again;
    SerializeObjectList(again, read);
    EXPECT_EQ(again.bytes(), good);
    // The game did not adopt these objects, so the test releases them; otherwise the live counts
    // below would be two too high.
    for (GameObject* o : read) o->release();

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> cut = good;
    cut.resize(cut.size() - 1);
    std::vector<char> absurd = good;
    // Byte 3 is the top byte of the little-endian count, so 2 becomes 0x7F000002.
    absurd[3] = 0x7F;
    std::vector<char> second = good;
    // Skips the list count (4), the first record (4 + 25 name, 4 id, 4 message count, 2 flags, 16
    // position), the second name's length (4) and "class " (6). That is index 69, the z of
    // "zorvan".
    second[4 + 4 + 25 + 4 + 4 + 2 + 16 + 4 + 6] = 'X';  // the second record's name
    for (const Case& c : {Case{"cut in the last record", cut}, Case{"absurd count", absurd},
                          Case{"unknown second class", second}}) {
        ulk::bbuffer in;
        in.bytes() = c.bytes;
        // The entry already present shows that a failed read leaves the caller's list alone, even
        // when the first record was good.
        std::vector<GameObject*> list{nullptr};
        EXPECT_THROW(DeserializeObjectList(in, list), Error) << c.what;
        EXPECT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(getLiveObjectCount(), live) << c.what;
    }
}

TEST_F(ObjectStreams, Vector4VectorsAndRecordLists) {
    ulk::bbuffer b;
    writeVector4Vector(b, {ulk::vector4(1, 2, 3, 1)});
    EXPECT_EQ(hex(b.bytes()), hex(bytesOf({1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80,
                                           0x3F})));
    // Starts with five entries to show that reading replaces the old contents.
    std::vector<ulk::vector4> v(5);
    readVector4Vector(b, v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].y, 2.0f);

    ulk::bbuffer bad;
    // Announces two vectors, but only one follows.
    ulk::writeInt32(bad, 2u);
    ulk::writeVector4(bad, ulk::vector4());
    EXPECT_THROW(readVector4Vector(bad, v), Error);

    ulk::bbuffer r;
    writePlayerRecords<Tally>(r, {new Tally(3), new Tally(4)});
    // Unlike readVector4Vector(), this reader appends: one entry before and two read make three.
    std::vector<boost::intrusive_ptr<Tally>> records{new Tally(1)};
    readPlayerRecords(r, records, 4);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2]->kills, 4);
    // The vector is the sole holder, so the reader has kept no extra reference.
    EXPECT_EQ(records[2]->getRefCount(), 1);
    ulk::bbuffer huge;
    // A count of 1000 with no records behind it.
    ulk::writeInt32(huge, 1000u);
    EXPECT_THROW(readPlayerRecords(huge, records, 4), Error);
}
