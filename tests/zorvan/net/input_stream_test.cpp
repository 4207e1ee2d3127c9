#include <gtest/gtest.h>

#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputStream.h"

using namespace zorvan;

namespace {

std::vector<unsigned char> bytesOf(const ulk::bbuffer& b) {
    return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end());
}

ulk::bbuffer bufferOf(const std::vector<unsigned char>& bytes) {
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

boost::intrusive_ptr<InputStream> streamOf(std::initializer_list<uint16_t> words) {
    boost::intrusive_ptr<InputStream> s(new InputStream());
    for (uint16_t w : words) s->push(w);
    return s;
}

TEST(InputStreamTest, EmptyStreamReservesAndGivesNothing) {
    InputStream s;
    EXPECT_GE(s.getWords().capacity(), InputStream::kReservedWords);
    EXPECT_EQ(0u, s.getWordCount());
    s.update();
    EXPECT_EQ(0u, s.getCursor());
    EXPECT_EQ(0, s.getCurrentWord());
}

TEST(InputStreamTest, UpdateTakesWordsInOrderAndStopsAtTheEnd) {
    auto s = streamOf({0x0011, 0x0002});
    s->update();
    EXPECT_EQ(0x0011, s->getCurrentWord());
    EXPECT_EQ(0, s->getPreviousWord());
    EXPECT_TRUE(s->isUp());
    EXPECT_TRUE(s->isHeld(0));
    s->update();
    EXPECT_EQ(0x0002, s->getCurrentWord());
    EXPECT_EQ(0x0011, s->getPreviousWord());
    EXPECT_TRUE(s->isDown());
    EXPECT_TRUE(s->isReleased(0));
    // At the end nothing moves, so every test answers as before.
    s->update();
    EXPECT_EQ(2u, s->getCursor());
    EXPECT_EQ(0x0002, s->getCurrentWord());
    EXPECT_EQ(0x0011, s->getPreviousWord());
    EXPECT_TRUE(s->isReleased(0));
}

TEST(InputStreamTest, DirectionBitsAndButtons) {
    struct Case {
        uint16_t word;
        bool up, down, left, right;
        int button;  // held button, -1 for none
    };
    const Case cases[] = {
        {0x0001, true, false, false, false, -1},  {0x0002, false, true, false, false, -1},
        {0x0004, false, false, true, false, -1},  {0x0008, false, false, false, true, -1},
        {0x0010, false, false, false, false, 0},  {0x0200, false, false, false, false, 5},
        {0x8000, false, false, false, false, 11},
    };
    for (const Case& c : cases) {
        auto s = streamOf({c.word});
        s->update();
        EXPECT_EQ(c.up, s->isUp()) << c.word;
        EXPECT_EQ(c.down, s->isDown()) << c.word;
        EXPECT_EQ(c.left, s->isLeft()) << c.word;
        EXPECT_EQ(c.right, s->isRight()) << c.word;
        for (int n = 0; n < 12; ++n) EXPECT_EQ(n == c.button, s->isHeld(n)) << c.word << " button " << n;
    }
}

TEST(InputStreamTest, PushedAndReleasedLastExactlyOneFrame) {
    // button 2 (0x40): off, on, on, off, off
    auto s = streamOf({0, 0x40, 0x40, 0, 0});
    const bool pushed[] = {false, true, false, false, false};
    const bool released[] = {false, false, false, true, false};
    for (int f = 0; f < 5; ++f) {
        s->update();
        EXPECT_EQ(pushed[f], s->isPushed(2)) << "frame " << f;
        EXPECT_EQ(released[f], s->isReleased(2)) << "frame " << f;
    }
}

TEST(InputStreamTest, AdjustDelay) {
    // +3 with a skip counter of 1: the counter goes to 0 and 2 zero words are appended.
    auto s = streamOf({7});
    s->adjustDelay(-1);
    ASSERT_EQ(1, s->getSkipCount());
    s->adjustDelay(3);
    EXPECT_EQ(0, s->getSkipCount());
    EXPECT_EQ((std::vector<uint16_t>{7, 0, 0}), s->getWords());

    // -2 with a skip counter of 0: the next two pushed words are dropped.
    auto t = streamOf({1});
    t->adjustDelay(-2);
    EXPECT_EQ(2, t->getSkipCount());
    t->push(10);
    t->push(11);
    t->push(12);
    EXPECT_EQ((std::vector<uint16_t>{1, 12}), t->getWords());
    EXPECT_EQ(0, t->getSkipCount());
}

TEST(InputStreamTest, FullFormBytes) {
    auto s = streamOf({0x0011, 0x0200, 0x0003});
    s->update();
    s->update();
    s->adjustDelay(-1);
    ulk::bbuffer out;
    s->serialize(out);
    const std::vector<unsigned char> expected = {
        0x00, 0x02,              // current word 0x0200
        0x11, 0x00,              // previous word 0x0011
        0x03, 0x00, 0x00, 0x00,  // word count 3
        0x11, 0x00,              // word 0
        0x00, 0x02,              // word 1
        0x03, 0x00,              // word 2
        0x02, 0x00, 0x00, 0x00,  // cursor 2
        0x01, 0x00, 0x00, 0x00,  // skip counter 1
    };
    EXPECT_EQ(expected, bytesOf(out));

    boost::intrusive_ptr<InputStream> back(new InputStream(out));
    ulk::bbuffer again;
    back->serialize(again);
    EXPECT_EQ(expected, bytesOf(again));
    EXPECT_EQ(0x0200, back->getCurrentWord());
    back->update();
    EXPECT_EQ(0x0003, back->getCurrentWord());
}

TEST(InputStreamTest, WordListForm) {
    auto s = streamOf({0x0010, 0x0001});
    s->update();
    ulk::bbuffer out;
    s->serializeWords(out);
    const std::vector<unsigned char> expected = {
        0x02, 0x00, 0x00, 0x00,  // word count 2
        0x10, 0x00,              // word 0
        0x01, 0x00,              // word 1
    };
    EXPECT_EQ(expected, bytesOf(out));

    // Read back it starts over: cursor 0, both words 0.
    boost::intrusive_ptr<InputStream> back(new InputStream(out, InputStream::kWordList));
    EXPECT_EQ(0u, back->getCursor());
    EXPECT_EQ(0, back->getCurrentWord());
    EXPECT_EQ(0, back->getPreviousWord());
    EXPECT_EQ(0, back->getSkipCount());
    EXPECT_EQ(s->getWords(), back->getWords());
}

TEST(InputStreamTest, EmptyWordListIsACountOfZero) {
    InputStream s;
    ulk::bbuffer out;
    s.serializeWords(out);
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0}), bytesOf(out));
}

TEST(InputStreamTest, ReadInputWordsEmptiesTheListFirst) {
    ulk::bbuffer b = bufferOf({0x01, 0, 0, 0, 0x05, 0x00});
    std::vector<uint16_t> words = {9, 9, 9};
    readInputWords(b, words);
    EXPECT_FALSE(b.readFailed());
    EXPECT_EQ((std::vector<uint16_t>{5}), words);
}

TEST(InputStreamTest, HostileRecordsRaise) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"words cut short", {0, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0x00}},
        {"count beyond the stream", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
        {"no cursor", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"cursor past the words", {0, 0, 0, 0, 0x01, 0, 0, 0, 0x05, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0}},
        {"negative skip counter", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        ulk::bbuffer b = bufferOf(c.bytes);
        EXPECT_THROW(InputStream s(b), Error) << c.what;
    }
    ulk::bbuffer cut = bufferOf({0x03, 0, 0, 0, 0x01, 0x00});
    EXPECT_THROW(InputStream s(cut, InputStream::kWordList), Error);
}

}  // namespace
