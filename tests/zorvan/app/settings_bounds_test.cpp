// The extremes of every setting, through each door it comes in by: a replay
// header, a host's START message, the config file. What comes in is held to
// what the match and the screens can use, and the arithmetic behind it
// (matches of each mode, the joystick, the config dialog's steps) has no
// overflow; the sanitizer build checks the latter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/app/ConfigDialog.h"
#include "zorvan/app/InputDevices.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/support/RealMatch.h"

// The real matches' factory, shared with the rule tests.
#include "zorvan/rule/support/RealMatch.cpp"

using namespace zorvan;

namespace {

const int32_t kInts[] = {INT32_MIN, INT32_MIN + 1, -3600, -1, 0, 1, 4, 5, 30, 31, 32, 60, 61, 596524, INT32_MAX};
const float kInf = std::numeric_limits<float>::infinity();
const float kFloats[] = {-kInf, -FLT_MAX, -1.0f, 0.0f, 0.25f, 0.5f, 2.0f, 5.0f, 7.0f, FLT_MAX, kInf, NAN};

int32_t clampInt(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

struct IntField {
    const char* name;
    int32_t GameSettings::*field;
    int32_t low, high;  // what comes in is held to these; low > high: kept as is
};
const IntField kIntFields[] = {
    {"level", &GameSettings::level, 0, 4},
    {"mode", &GameSettings::mode, 1, 0},  // any other mode plays without a rule
    {"seed", &GameSettings::seed, 1, 0},
    {"start wave", &GameSettings::startWave, 1, 30},
    {"minutes", &GameSettings::minutes, 1, 60},
};

float expectedStrength(float v) { return std::isnan(v) ? 1.0f : v < 0.5f ? 0.5f : v > 5.0f ? 5.0f : v; }

// The settings as a replay file's header brings them.
GameSettings throughReplay(const GameSettings& s) {
    ulk::bbuffer bytes;
    GameSettings::write(s, bytes);
    GameSettings back;
    GameSettings::read(back, bytes);
    EXPECT_FALSE(bytes.readFailed());
    return back;
}

// The settings as a host's START message brings them.
GameSettings throughStart(const GameSettings& s) {
    GameSettings back;
    NMessage::makeStart(s).getSettings(back);
    return back;
}

class SettingsBoundsTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler.reset(new ulk::Scheduler(2)); }
    void TearDown() override {
        scheduler.reset();
        resetInputClient();
    }
    // A match of each mode from the settings, stepped a little.
    void play(GameSettings s) {
        for (int32_t mode = 0; mode < 3; ++mode) {
            s.mode = mode;
            boost::intrusive_ptr<Game> game = realmatch::start(s);
            realmatch::step(*game, 3);
            game.reset();
            resetInputClient();
        }
    }
    realmatch::Factory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
};

TEST_F(SettingsBoundsTest, ReplayHeaderAndStartHoldEveryFieldToItsRange) {
    for (const IntField& f : kIntFields) {
        for (int32_t v : kInts) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v));
            GameSettings s;
            s.*f.field = v;
            const int32_t expected = f.low <= f.high ? clampInt(v, f.low, f.high) : v;
            const GameSettings replay = throughReplay(s);
            const GameSettings start = throughStart(s);
            EXPECT_EQ(expected, replay.*f.field);
            EXPECT_EQ(expected, start.*f.field);
            if (f.field != &GameSettings::mode && f.field != &GameSettings::seed) play(replay);
        }
    }
    for (float v : kFloats) {
        SCOPED_TRACE("strength " + std::to_string(v));
        GameSettings s;
        s.strength = v;
        EXPECT_EQ(expectedStrength(v), throughReplay(s).strength);
        EXPECT_EQ(expectedStrength(v), throughStart(s).strength);
        play(throughReplay(s));
    }
}

// Values that never came through a door still compute: the start wave's
// predecessor and the deathmatch limit in 64 bits.
TEST_F(SettingsBoundsTest, UnboundedValuesHandedOnDirectlyStillCompute) {
    GameSettings s;
    s.startWave = INT32_MIN;
    s.minutes = INT32_MAX;
    play(s);
    s.mode = 3;
    boost::intrusive_ptr<Game> game = realmatch::start(s);
    for (int32_t minutes : {INT32_MIN, -1, 596524, INT32_MAX}) {
        SCOPED_TRACE(minutes);
        rule::deathmatch::Rule* rule = new rule::deathmatch::Rule(minutes);
        EXPECT_EQ(minutes < 0 ? "time 0:00" : "time 596523:14", rule->timeText());
    }
    game.reset();
}

// Every number of the config file at its extremes: what the file holds
// "as read" stays so, and what uses it computes without overflow.
class ConfigBoundsTest : public apptest::ScreenTest {};

TEST_F(ConfigBoundsTest, EveryNumberAtItsExtremes) {
    apptest::GameFolder folder("config");
    const char* keys[] = {"fullscreen", "vsync", "frameskip", "exlight", "shader", "vertex_buffer", "simplebg",
                          "noblur", "30fps", "show_fps", "show_obj", "update", "thread", "port", "bgm", "se",
                          "bgm_volume", "se_volume", "key0", "key5", "key9", "pad0", "pad6", "controller",
                          "daxis1", "daxis2", "threshold1", "threshold2", "hat", "last_port"};
    const std::string values[] = {"-2147483648", "2147483647", "-99999999999999999999", "99999999999999999999"};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        {
            std::ofstream out("config", std::ios::binary | std::ios::trunc);
            for (const char* k : keys) out << k << "=" << v << "\n";
            out << "bloom=" << v << "e30\n";
            out << "color=" << v << "," << v << "," << v << "\n";
        }
        Config loaded("config");
        loaded.load();
        EXPECT_GE(loaded.threadCount, 1);
        EXPECT_LE(loaded.threadCount, 8);
        // strtoll saturates: the low 16 or 32 bits of its result.
        const int64_t read = std::strtoll(v.c_str(), nullptr, 10);
        EXPECT_EQ(static_cast<uint16_t>(read), loaded.port);
        EXPECT_EQ(static_cast<uint16_t>(read), loaded.lastPort);
        EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(read)), loaded.threshold1);

        // The stick at rest: any threshold below 0 counts every position as
        // past it, the smallest int like the others.
        JoystickState rest;
        Config small("/nonexistent/config");
        small.threshold1 = loaded.threshold1 < 0 ? -1 : loaded.threshold1 > 0 ? 1 : 0;
        EXPECT_EQ(joystickWord(rest, small), joystickWord(rest, loaded));

        // The dialog's steps from the file's values land inside their ends.
        config.bloom = loaded.bloom;
        config.bgmVolume = loaded.bgmVolume;
        config.seVolume = loaded.seVolume;
        openConfigDialog();
        dispatch();
        auto* dialog = dynamic_cast<ConfigDialog*>(getScreens().configDialog);
        ASSERT_NE(nullptr, dialog);
        for (int id : {ConfigDialog::kBloomUp, ConfigDialog::kBloomDown, ConfigDialog::kBgmUp, ConfigDialog::kSeDown}) {
            ovo::Window* w = dialog->findWidget(id);
            ASSERT_NE(nullptr, w) << id;
            click(w);
        }
        EXPECT_GE(config.bloom, 0.0f);
        EXPECT_LE(config.bloom, 1.0f);
        EXPECT_EQ(std::min<int64_t>(128, std::max<int64_t>(0, int64_t{loaded.bgmVolume} + 16)), config.bgmVolume);
        EXPECT_EQ(std::min<int64_t>(128, std::max<int64_t>(0, int64_t{loaded.seVolume} - 16)), config.seVolume);
        dialog->close();
        dispatch();
    }
}

}  // namespace
