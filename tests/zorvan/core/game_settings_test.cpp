/*
 * Checks the byte layout of match settings, the fields they do without in a record, and how
 * fixed-size text fields in messages are cut and ended. Settings go through a byte buffer in both
 * directions, and a short buffer is reported by its readFailed() flag. Messages are built and read
 * in memory, with no match running.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/NMessage.h"

using namespace zorvan;

namespace {

TEST(GameSettingsTest, RecordBytesWithoutTheDelay) {
    GameSettings s;
    s.file = "r1";
    s.level = 4;
    s.mode = 2;
    s.seed = 0x01020304;
    s.delay = 9;
    s.startWave = 7;
    s.minutes = 5;
    s.strength = 2.0f;
    ulk::bbuffer out;
    GameSettings::write(s, out);
    // Integers are little-endian and the text is preceded by its length in four bytes, so the seed
    // 0x01020304 comes out as 4, 3, 2, 1.
    const std::vector<char> expected = {
        2, 0, 0, 0, 'r', '1',  // file
        4, 0, 0, 0,            // level
        2, 0, 0, 0,            // mode
        4, 3, 2, 1,            // seed
        7, 0, 0, 0,            // start wave (the delay is never written)
        5, 0, 0, 0,            // minutes
        0, 0, 0, 0x40,         // strength 2.0
    };
    EXPECT_EQ(expected, out.bytes());

    GameSettings back;
    back.delay = 3;
    GameSettings::read(back, out);
    EXPECT_FALSE(out.readFailed());
    EXPECT_EQ("r1", back.file);
    EXPECT_EQ(4, back.level);
    EXPECT_EQ(2, back.mode);
    EXPECT_EQ(0x01020304, back.seed);
    EXPECT_EQ(3, back.delay);  // the reader leaves it as it was
    EXPECT_EQ(7, back.startWave);
    EXPECT_EQ(5, back.minutes);
    EXPECT_EQ(2.0f, back.strength);
}

TEST(GameSettingsTest, DefaultsAndShortRecord) {
    GameSettings s;
    EXPECT_EQ("", s.file);
    EXPECT_EQ(2, s.level);
    EXPECT_EQ(0, s.mode);
    EXPECT_EQ(0, s.delay);
    EXPECT_EQ(1, s.startWave);
    EXPECT_EQ(3, s.minutes);
    EXPECT_EQ(1.0f, s.strength);
    ulk::bbuffer out;
    GameSettings::write(s, out);
    // The record ends with the four-byte strength, so dropping one byte makes the reader run out
    // in its last field.
    out.bytes().pop_back();
    GameSettings back;
    GameSettings::read(back, out);
    EXPECT_TRUE(out.readFailed());
}

TEST(NMessageTest, InputAndTextFields) {
    NMessage m = NMessage::makeInput(3, 0xBEEF, 17);
    EXPECT_EQ(NMessage::INPUT, m.getType());
    EXPECT_EQ(3u, m.getSender());
    EXPECT_EQ(0xBEEF, m.getInputWord());
    EXPECT_EQ(17u, m.getFrameTime());
    EXPECT_EQ(NMessage::END, NMessage::makeEnd().getType());
    EXPECT_EQ(0u, NMessage::makePause().getFrame());  // no match: frame 0

    NMessage t(NMessage::CHAT, 0);
    t.setText(0, 64, std::string(100, 'x'));
    // One byte of the 64 is kept for the closing zero, so 100 characters are cut to 63.
    EXPECT_EQ(std::string(63, 'x'), t.getText(0, 64));
    EXPECT_EQ(0, t.payload()[63]);
    // A field without a zero byte is read whole.
    for (int i = 0; i < 16; ++i) t.payload()[i] = 'n';
    EXPECT_EQ(std::string(16, 'n'), t.getText(0, 16));
}

}  // namespace
