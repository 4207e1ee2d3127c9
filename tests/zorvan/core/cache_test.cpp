/*
 * Checks the per-class object pools: which storage create hands out, how storage is counted, which
 * pools getCaches lists, and how DeserializeObject draws on a pool. The classes below hand
 * themselves back from release, to the TCache of their own type. Pools come from getInstance and
 * outlive a test, so counts carry over from one test to the next; several checks therefore compare
 * with a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using namespace zorvan::test;

namespace zorvan {
namespace test {

// A particle: a plain object, pooled.
class Spark : public Object {
public:
    Spark() {}
    void step() override {}
    void draw() override {}
    void release() override { TCache<Spark>::getInstance().recycle(this); }
};

class Ember : public Spark {
public:
    // Needed although Spark already overrides it: the inherited release would recycle an Ember
    // into the pool of Spark.
    void release() override { TCache<Ember>::getInstance().recycle(this); }
};

// Over-aligned, to see that the pool's raw storage honours alignment.
class alignas(64) Wide : public Object {
public:
    void step() override {}
    void draw() override {}
    void release() override { TCache<Wide>::getInstance().recycle(this); }
    float lanes[16] = {};
};

// A pooled game object read back through the object stream.
class Piece : public Block {
public:
    Piece() {}
    explicit Piece(ulk::bistream& in) : Block(in) {}
    void release() override { TCache<Piece>::getInstance().recycle(this); }
};

ZORVAN_REGISTER_TYPE_NAME(Spark, "class zorvan::test::Spark");
ZORVAN_REGISTER_TYPE_NAME(Ember, "class zorvan::test::Ember");
ZORVAN_REGISTER_POOLED_OBJECT(Piece, "class zorvan::test::Piece");

}  // namespace test
}  // namespace zorvan

namespace {

bool listed(const CacheInfo* cache) {
    for (const CacheInfo* c : getCaches())
        if (c == cache) return true;
    return false;
}

size_t position(const CacheInfo* cache) {
    const std::vector<CacheInfo*>& caches = getCaches();
    for (size_t i = 0; i < caches.size(); ++i)
        if (caches[i] == cache) return i;
    return caches.size();
}

}  // namespace

TEST(Caches, ReuseTheMostRecentlyReleasedStorageAndCountEverything) {
    TCache<Spark>& pool = TCache<Spark>::getInstance();
    const size_t before = pool.getObjectCount();
    Spark* a = pool.create();
    Spark* b = pool.create();
    Spark* c = pool.create();
    // Kept now, because c must not be read once it is released.
    const uint32_t lastId = c->getId();
    a->release();
    b->release();
    c->release();
    EXPECT_EQ(pool.getFreeCount(), 3u);
    Spark* again = pool.create();
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(c));
    EXPECT_GT(again->getId(), lastId);  // a new object in every respect
    // The count covers storage in use and free storage alike: three creations, three releases and
    // one reuse still make before + 3.
    EXPECT_EQ(pool.getObjectCount(), before + 3);
    EXPECT_EQ(pool.getStatusText(), "class zorvan::test::Spark : " + std::to_string(before + 3) + "\n");
    again->release();
}

TEST(Caches, OnlyUsedPoolsAreListedInTheOrderOfFirstUse) {
    EXPECT_TRUE(listed(&TCache<Spark>::getInstance()));
    const size_t count = getCaches().size();
    TCache<Ember>& ember = TCache<Ember>::getInstance();
    TCache<Wide>& wide = TCache<Wide>::getInstance();
    // Needs Ember and Wide to be unused so far in this process; had an earlier test touched either
    // pool, the list would grow by less than 2.
    EXPECT_EQ(getCaches().size(), count + 2);
    EXPECT_EQ(position(&ember) + 1, position(&wide));
    TCache<Ember>::getInstance();
    EXPECT_EQ(getCaches().size(), count + 2);
}

TEST(Caches, StatusLineAfterTwelveAllocations) {
    TCache<Ember>& pool = TCache<Ember>::getInstance();
    // A create that reuses free storage leaves the count alone, so the loop goes on until storage
    // for twelve objects exists, provided the pool held no more than that at the start.
    std::vector<Ember*> made;
    while (pool.getObjectCount() < 12) made.push_back(pool.create());
    EXPECT_EQ(pool.getStatusText(), "class zorvan::test::Ember : 12\n");
    for (Ember* e : made) e->release();
}

TEST(Caches, StorageHonoursTheClassAlignment) {
    Wide* w = TCache<Wide>::getInstance().create();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    w->release();
}

TEST(Caches, APooledClassIsReadIntoReleasedStorageFirst) {
    FakeGame game;
    TCache<Piece>& pool = TCache<Piece>::getInstance();
    Piece* released = pool.create();
    // The bytes are taken while the piece is alive; after its release the pointer serves only as
    // an address to compare.
    const std::vector<char> record = recordOf(*released).bytes();
    game.releaseObject(released);  // the piece registered itself with the match
    ASSERT_EQ(pool.getFreeCount(), 1u);
    const size_t before = pool.getObjectCount();

    std::vector<GameObject*> read;
    for (int i = 0; i < 3; ++i) {
        ulk::bbuffer in;
        in.bytes() = record;
        read.push_back(DeserializeObject(in));
    }
    EXPECT_EQ(static_cast<void*>(read[0]), static_cast<void*>(released));
    // The first read takes the one free storage and the other two allocate, hence + 2 and an empty
    // free list.
    EXPECT_EQ(pool.getObjectCount(), before + 2);
    EXPECT_EQ(pool.getFreeCount(), 0u);
    for (GameObject* o : read) o->release();
}

TEST(Caches, AFailedReadKeepsReleasedStorageFreeAndCountsNoObject) {
    FakeGame game;
    TCache<Piece>& pool = TCache<Piece>::getInstance();
    Piece* p = pool.create();
    std::vector<char> record = recordOf(*p).bytes();
    game.releaseObject(p);
    // These baselines come after the release, so there is free storage that a failed read could
    // wrongly use up.
    const size_t free = pool.getFreeCount();
    const size_t owned = pool.getObjectCount();
    const int32_t live = getLiveObjectCount();

    // Cuts off the last 3 bytes, the last 12, and all but the first byte, so reading stops at
    // different depths.
    for (size_t cut : {size_t(3), size_t(12), record.size() - 1}) {
        ulk::bbuffer in;
        in.bytes().assign(record.begin(), record.begin() + static_cast<long>(record.size() - cut));
        EXPECT_THROW(DeserializeObject(in), Error) << cut;
        EXPECT_EQ(pool.getFreeCount(), free) << cut;
        EXPECT_EQ(pool.getObjectCount(), owned) << cut;
        EXPECT_EQ(getLiveObjectCount(), live) << cut;
    }
}
