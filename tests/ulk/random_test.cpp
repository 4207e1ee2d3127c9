#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "ulk/Random.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"

namespace {

// genReal is word * 2^-32 exactly, so the word comes back without loss.
uint32_t word(ulk::Random& r) {
    double d = r.genReal();
    return static_cast<uint32_t>(d * 4294967296.0);
}

std::vector<char> bytesOf(const ulk::Random& r) {
    ulk::bbuffer b;
    r.serialize(b);
    return b.bytes();
}

}  // namespace

TEST(Random, DefaultSeedFollowsTheReferenceSequence) {
    ulk::Random r;
    EXPECT_EQ(r.getSeed(), 5489u);
    std::mt19937 ref;  // default seed 5489
    for (int i = 1; i < 10000; ++i) ASSERT_EQ(word(r), ref()) << "draw " << i;
    EXPECT_EQ(word(r), 4123659995u);  // the reference's 10000th output
    EXPECT_EQ(r.getDrawCount(), 10000u);
}

TEST(Random, OtherSeedsFollowTheReferenceSequence) {
    for (uint32_t seed : {0u, 1u, 42u, 0x7fffffffu, 0xffffffffu}) {
        SCOPED_TRACE(seed);
        ulk::Random r(seed);
        std::mt19937 ref(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(word(r), ref()) << "draw " << i;
    }
}

TEST(Random, GenRealIsWordTimesTwoToMinus32) {
    ulk::Random r(7);
    std::mt19937 ref(7);
    for (int i = 0; i < 1000; ++i) {
        double d = r.genReal();
        ASSERT_EQ(d, ref() * (1.0 / 4294967296.0));
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // The largest word stays below 1 as a double but rounds to 1 as a float.
    double top = 4294967295.0 * (1.0 / 4294967296.0);
    EXPECT_LT(top, 1.0);
    EXPECT_EQ(static_cast<float>(top), 1.0f);
}

TEST(Random, SerializeWritesSeedThenDrawCount) {
    ulk::Random fresh(0x01020304u);
    // seed 04 03 02 01, count 00 00 00 00 (little-endian)
    EXPECT_EQ(bytesOf(fresh), std::vector<char>({4, 3, 2, 1, 0, 0, 0, 0}));

    ulk::Random r(0x01020304u);
    for (int i = 0; i < 0x0105; ++i) r.genReal();
    // seed 04 03 02 01, count 05 01 00 00
    EXPECT_EQ(bytesOf(r), std::vector<char>({4, 3, 2, 1, 5, 1, 0, 0}));
}

TEST(Random, RestoreContinuesTheSequence) {
    // Counts around block edges: 624 words per block, the first draw fills it.
    for (uint32_t n : {0u, 1u, 623u, 624u, 625u, 1000u, 1247u, 1248u, 1249u, 5000u}) {
        SCOPED_TRACE(n);
        ulk::Random original(1234);
        for (uint32_t i = 0; i < n; ++i) original.genReal();

        ulk::bbuffer b;
        original.serialize(b);
        ulk::Random restored(99);
        for (int i = 0; i < 3; ++i) restored.genReal();  // whatever it held is replaced
        ASSERT_TRUE(restored.deserialize(b));
        EXPECT_EQ(restored.getSeed(), 1234u);
        EXPECT_EQ(restored.getDrawCount(), n);
        EXPECT_EQ(bytesOf(restored), bytesOf(original));
        for (int i = 0; i < 1300; ++i) ASSERT_EQ(restored.genReal(), original.genReal()) << "after " << i;
        EXPECT_EQ(restored.getDrawCount(), original.getDrawCount());
    }
}

TEST(Random, DrawsAcrossTheBlockBoundary) {
    // The 625th draw is the first word of the second block; skipping to it
    // (a restore at 624) must land on the same word as drawing through.
    ulk::Random r(5489);
    std::mt19937 ref;
    for (int i = 0; i < 624; ++i) r.genReal();
    ref.discard(624);
    ulk::bbuffer b;
    r.serialize(b);
    ulk::Random s;
    ASSERT_TRUE(s.deserialize(b));
    uint32_t want = ref();
    EXPECT_EQ(word(r), want);
    EXPECT_EQ(word(s), want);
}

TEST(Random, TruncatedRestoreFailsAndKeepsTheGenerator) {
    for (int len : {0, 3, 4, 7}) {
        SCOPED_TRACE(len);
        ulk::Random source(77);
        for (int i = 0; i < 10; ++i) source.genReal();
        ulk::bbuffer b;
        source.serialize(b);
        b.bytes().resize(static_cast<size_t>(len));

        ulk::Random r(5);
        r.genReal();
        ulk::Random copy = r;
        EXPECT_FALSE(r.deserialize(b));
        EXPECT_TRUE(b.fail());
        EXPECT_EQ(bytesOf(r), bytesOf(copy));
        EXPECT_EQ(r.genReal(), copy.genReal());
    }
}

TEST(Random, AbsurdDrawCountIsRefusedQuickly) {
    for (uint32_t count : {0xffffffffu, 0xfffffff0u, ulk::Random::kMaxRestoredDraws + 1}) {
        SCOPED_TRACE(count);
        ulk::bbuffer b;
        ulk::writeInt32(b, 5489u);
        ulk::writeInt32(b, count);
        ulk::writeInt32(b, 0x11223344);  // what follows in the owner's record

        ulk::Random r(3);
        ulk::Random copy = r;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(r.deserialize(b));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(ms, 100);
        EXPECT_TRUE(b.fail());
        int32_t next = 0;
        EXPECT_FALSE(b.read(&next, 4));  // the stream stays failed
        EXPECT_EQ(bytesOf(r), bytesOf(copy));
        EXPECT_EQ(r.genReal(), copy.genReal());
    }
}

TEST(Random, LargeCountsRestore) {
    // Many blocks skipped: the reference at the same position agrees.
    {
        ulk::bbuffer b;
        ulk::writeInt32(b, 2024u);
        ulk::writeInt32(b, 1000003u);
        ulk::Random r;
        ASSERT_TRUE(r.deserialize(b));
        std::mt19937 ref(2024);
        ref.discard(1000003u);
        EXPECT_EQ(word(r), ref());
    }
    // The cap itself is still accepted.
    ulk::bbuffer b;
    ulk::writeInt32(b, 1u);
    ulk::writeInt32(b, ulk::Random::kMaxRestoredDraws);
    ulk::Random r;
    ASSERT_TRUE(r.deserialize(b));
    EXPECT_EQ(r.getDrawCount(), ulk::Random::kMaxRestoredDraws);
}

TEST(Random, CopyIsIndependent) {
    ulk::Random a(11);
    for (int i = 0; i < 700; ++i) a.genReal();
    ulk::Random b = a;
    EXPECT_EQ(b.getRefCount(), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.genReal(), b.genReal());
}
