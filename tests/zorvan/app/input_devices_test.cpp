/*
 * Checks how keyboard, joystick and mouse states become the input word of a frame. The low four
 * bits are up, down, left and right, and button n is 0x10 shifted left by n, so button 5 is 0x200.
 * The keyboard and joystick cases are tables run through parameterised tests, each with a Config
 * of its own in which some keys or pads are moved. The last tests cover a missing joystick, which
 * must give zero.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <vector>

#include "zorvan/app/InputDevices.h"
#include "zorvan/core/Config.h"

using namespace zorvan;

namespace {

struct KeyCase {
    const char* name;
    // Key codes that are down; the test sets them in a table indexed by code.
    std::vector<int> held;
    uint16_t word;
};

class KeyboardWord : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardWord, FromHeldKeys) {
    Config config("/nonexistent/config");
    // Direction keys moved off the arrows: w s d a.
    config.key[6] = SDLK_w;
    config.key[7] = SDLK_s;
    config.key[8] = SDLK_d;
    config.key[9] = SDLK_a;
    // 'a' now steers left. If button 4 stayed on it, "configuredLeft" would give 0x104 instead of
    // 0x04.
    config.key[4] = SDLK_q;  // button 4 no longer on 'a'
    std::vector<Uint8> keys(SDLK_LAST, 0);
    for (int k : GetParam().held) keys[k] = 1;
    EXPECT_EQ(GetParam().word, keyboardWord(keys.data(), static_cast<int>(keys.size()), config));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardWord,
    ::testing::Values(KeyCase{"nothing", {}, 0}, KeyCase{"upArrowAlwaysSteers", {SDLK_UP}, 0x01},
                      KeyCase{"configuredUp", {SDLK_w}, 0x01},
                      KeyCase{"upWinsOverDown", {SDLK_UP, SDLK_DOWN}, 0x01},
                      KeyCase{"rightWinsOverLeft", {SDLK_LEFT, SDLK_RIGHT}, 0x08},
                      KeyCase{"configuredLeft", {SDLK_a}, 0x04},
                      KeyCase{"diagonal", {SDLK_DOWN, SDLK_d}, 0x02 | 0x08},
                      // z x v c q s: buttons 0 .. 5 (s is also "down" here).
                      KeyCase{"buttons", {SDLK_z, SDLK_x, SDLK_v, SDLK_c, SDLK_q}, 0x1F0},
                      KeyCase{"keyOnTwoRoles", {SDLK_s}, 0x02 | 0x200}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyboardWordTest, CodesOutsideTheKeyTableReadAsNotHeld) {
    Config config("/nonexistent/config");
    // Both codes lie outside the table, one below and one above, and must be refused before they
    // are used as an index.
    config.key[0] = -5;
    config.key[1] = 1 << 20;
    std::vector<Uint8> keys(SDLK_LAST, 1);
    const uint16_t word = keyboardWord(keys.data(), static_cast<int>(keys.size()), config);
    // The whole table reads as held, so a zero here comes from the range check alone.
    EXPECT_EQ(0, word & 0x30);
    // With all directions held, up wins over down and right over left, which leaves 0x09.
    EXPECT_EQ(0x01 | 0x08, word & 0x0F);
    EXPECT_EQ(0, keyboardWord(nullptr, 0, config));
}

struct StickCase {
    const char* name;
    // Positive x is right and positive y is down. An axis must pass the threshold: 15000 gives
    // nothing, 15001 gives right.
    int32_t x, y;
    // Indices of the state bytes set to pressed, which the pad settings map to buttons.
    std::vector<int> bytes;
    uint16_t word;
};

class JoystickWord : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickWord, FromState) {
    Config config("/nonexistent/config");
    config.pad[0] = 17;  // axis 2 pushed below -threshold1 acts as button 0
    config.pad[5] = 99;  // no such byte: never pressed
    JoystickState state;
    state.x = GetParam().x;
    state.y = GetParam().y;
    for (int b : GetParam().bytes) state.buttons[b] = 1;
    EXPECT_EQ(GetParam().word, joystickWord(state, config));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickWord,
    ::testing::Values(StickCase{"centred", 0, 0, {}, 0},
                      StickCase{"exactlyAtThresholdIsNoDirection", 15000, -15000, {}, 0},
                      StickCase{"pastThreshold", 15001, -15001, {}, 0x08 | 0x01},
                      StickCase{"downLeft", -20000, 20000, {}, 0x04 | 0x02},
                      StickCase{"halfAxisByteAsButton0", 0, 0, {17}, 0x10},
                      StickCase{"button0ItselfNoLongerMapped", 0, 0, {0}, 0},
                      StickCase{"padsOneToFour", 0, 0, {1, 2, 3, 4}, 0x20 | 0x40 | 0x80 | 0x100},
                      StickCase{"padOutOfRange", 0, 0, {5, 16, 18, 19, 20, 21}, 0}),
    [](const ::testing::TestParamInfo<StickCase>& info) { return std::string(info.param.name); });

TEST(MouseWordTest, OneBitAtMost) {
    EXPECT_EQ(0, mouseWord(0));
    EXPECT_EQ(0x10, mouseWord(SDL_BUTTON(SDL_BUTTON_LEFT)));
    EXPECT_EQ(0x20, mouseWord(SDL_BUTTON(SDL_BUTTON_RIGHT)));
    EXPECT_EQ(0x80, mouseWord(SDL_BUTTON(SDL_BUTTON_MIDDLE)));
    // Left comes before right, and right before middle.
    EXPECT_EQ(0x10, mouseWord(SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT)));
    EXPECT_EQ(0x20, mouseWord(SDL_BUTTON(SDL_BUTTON_RIGHT) | SDL_BUTTON(SDL_BUTTON_MIDDLE)));
}

TEST(JoystickTest, WithoutAJoystickEverythingReadsZero) {
    Config config("/nonexistent/config");
    JoystickState state;
    // The state is filled first, so the zeros below prove that it was cleared and not just left
    // alone.
    state.x = 5;
    state.buttons[3] = 1;
    readJoystickFrom(nullptr, config, state);
    EXPECT_EQ(0, state.x);
    EXPECT_EQ(0, state.buttons[3]);
    EXPECT_EQ(0, joystickWord(state, config));
}

TEST(JoystickTest, WithoutAJoystickTheWordIsZeroWhateverTheThresholds) {
    Config config("/nonexistent/config");
    setConfig(&config);
    // A resting axis reads 0, which is already past a threshold of -1, so comparing alone would
    // report a direction. The smallest value also has no positive counterpart in 32 bits. The word
    // must be zero because there is no joystick, whatever the thresholds are.
    for (int32_t t : {std::numeric_limits<int32_t>::min(), -32768, -1, 0, 15000,
                      std::numeric_limits<int32_t>::max()}) {
        config.threshold1 = t;
        config.threshold2 = t;
        EXPECT_EQ(0, joystickInputFrom(nullptr, config)) << t;
        EXPECT_EQ(0, getJoystickInput()) << t;  // no application: no joystick open
    }
    // The shared pointer refers to a local object, so it is reset before that goes out of scope.
    setConfig(nullptr);
}

}  // namespace
