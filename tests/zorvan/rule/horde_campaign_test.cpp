// Whole horde matches, wave after wave, with the real scripts: only the
// rule and its current script are stepped, so what the waves spawn stays
// where it was put and a 30-wave match runs in moments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/HeavyFighter.h"
#include "zorvan/actors/HeavyFighterControler.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/HordeWaves.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using rule::horde::Rule;
using ruletest::Match;

// The last frame each script processes (its end frame + 1), by script
// number 1 to 15.
const int32_t kLastFrame[16] = {0,    2501, 2001, 2201, 2201, 2601, 3001, 3401,
                                3001, 2101, 2601, 2201, 2701, 2801, 3601, 2601};

struct WaveRun {
    int32_t wave;
    std::string script;
    int32_t startFrame;  // match frame of the wave's first script frame
    int32_t lastFrame;   // last script frame seen
    size_t spawns;       // objects the script made
    bool late;           // late phase on while it ran
};

std::string nameOf(const GameObject& o) {
    ulk::bbuffer b;
    SerializeObject(b, o);
    const std::vector<char> bytes = b.bytes();  // name length (4 bytes, small), then the name
    return std::string(bytes.begin() + 4, bytes.begin() + 4 + (bytes[0] & 0xff));
}

class HordeCampaignTest : public ::testing::Test {
protected:
    HordeCampaignTest() { restart(); }

    // A match of its own for every start; the old one goes first, since a
    // match is the current game from its construction to its end.
    void restart() {
        match.reset();
        match.reset(new Match());
        resetGlobals();
        rule = nullptr;
    }

    void stepOne(GameObject* o) {
        if (!o || o->isDead()) return;
        match->sync().sendUpdateMessage(nullptr, o);
        o->step();
    }

    // Plays from the given starting wave until the rule leaves play (or
    // the frame limit), then returns the waves as they ran.
    std::vector<WaveRun> play(int32_t startWave, int32_t limit = 200000) {
        rule = new Rule(startWave - 1);
        match->rule = rule;
        match->join(1, "a");
        std::vector<WaveRun> runs;
        rule::IWave* current = nullptr;
        for (int32_t f = 0; f < limit && rule->getState() == Rule::PLAYING; ++f) {
            ++match->frame;
            stepOne(rule);
            rule::IWave* script = rule->getScript();
            if (script && script != current) {
                current = script;
                runs.push_back(WaveRun{rule->getWave(), nameOf(*script), match->frame, -1, 0, isLatePhase()});
            }
            const size_t before = match->getObjects().size();
            stepOne(script);
            if (script) {
                runs.back().spawns += match->getObjects().size() - before;
                runs.back().lastFrame = script->getCount() - 1;
                runs.back().late = runs.back().late && isLatePhase();
            }
        }
        return runs;
    }

    std::unique_ptr<Match> match;
    Rule* rule = nullptr;
};

std::string scriptFor(int32_t wave) {
    return "class zorvan::rule::horde::Wave" + std::to_string(wave % 15 == 0 ? 15 : wave % 15);
}

TEST_F(HordeCampaignTest, EveryWaveRunsItsScriptToTheEndAndWave30Clears) {
    std::map<int32_t, size_t> reference;  // spawns by wave, from the start at wave 1
    for (int32_t startWave : {1, 9, 16, 30}) {
        SCOPED_TRACE("start " + std::to_string(startWave));
        restart();
        const std::vector<WaveRun> runs = play(startWave);
        ASSERT_EQ(runs.size(), static_cast<size_t>(31 - startWave));
        for (size_t i = 0; i < runs.size(); ++i) {
            const WaveRun& r = runs[i];
            const int32_t wave = startWave + static_cast<int32_t>(i);
            SCOPED_TRACE("wave " + std::to_string(wave));
            EXPECT_EQ(r.wave, wave);
            EXPECT_EQ(r.script, scriptFor(wave));
            const int32_t k = wave % 15 == 0 ? 15 : wave % 15;
            EXPECT_EQ(r.lastFrame, kLastFrame[k]);
            // The next wave follows at once: its first frame is the match
            // frame after the last one this script saw.
            if (i + 1 < runs.size()) {
                EXPECT_EQ(runs[i + 1].startFrame - r.startFrame - r.lastFrame, 1);
            }
            EXPECT_GT(r.spawns, 0u);
            EXPECT_EQ(r.late, wave >= 16);
            if (startWave == 1)
                reference[wave] = r.spawns;
            else
                EXPECT_EQ(r.spawns, reference[wave]);
        }
        // Wave 30's script has ended: cleared, no wave 31, the match ends.
        EXPECT_EQ(rule->getState(), Rule::CLEARED);
        EXPECT_EQ(rule->getWave(), 30);
        for (int i = 0; i < 1300 && match->endGames == 0; ++i) {
            ++match->frame;
            stepOne(rule);
        }
        EXPECT_EQ(match->endGames, 1);
        match->rule = nullptr;
    }
    // The late phase replays the same timetables: waves w and w + 15 make
    // the same number of objects.
    for (int32_t wave = 1; wave <= 15; ++wave) EXPECT_EQ(reference[wave], reference[wave + 15]) << wave;
}

TEST_F(HordeCampaignTest, LateWavesSpawnUpgradedEnemies) {
    std::vector<WaveRun> runs = play(15, 400);  // wave 15, then nothing more in 400 frames
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(isLatePhase());
    restart();
    runs = play(16, 400);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(isLatePhase());
    std::vector<Fighter*> fighters = match->all<Fighter>();
    ASSERT_FALSE(fighters.empty());
    for (Fighter* f : fighters) EXPECT_TRUE(f->upgraded);
}

TEST_F(HordeCampaignTest, StartsPastTheLastWaveStillEnd) {
    for (int32_t startWave : {31, 1000, 2147483647}) {
        SCOPED_TRACE(startWave);
        restart();
        std::vector<WaveRun> runs = play(startWave);
        // Played as wave 30 alone, then cleared.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].wave, 30);
        EXPECT_EQ(runs[0].script, scriptFor(30));
        EXPECT_EQ(rule->getStart(), 29);
        EXPECT_EQ(rule->getState(), Rule::CLEARED);
        for (int i = 0; i < 1300 && match->endGames == 0; ++i) {
            ++match->frame;
            stepOne(rule);
        }
        EXPECT_EQ(match->endGames, 1);
        match->rule = nullptr;
    }
    // A start below the first wave begins at wave 1.
    restart();
    std::vector<WaveRun> runs = play(-2147483647, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].wave, 1);
}

// A match begun at wave 9: the heavy fighters come up from below at the
// wave's frame 100, glide in, cruise, drop their mines, and come apart
// piece by piece.
TEST_F(HordeCampaignTest, HeavyFighterOfWave9FliesItsPlanAndBreaksUp) {
    rule = new Rule(8);
    match->rule = rule;
    match->join(1, "a");
    HeavyFighter* h = nullptr;
    for (int i = 0; i < 200 && !h; ++i) {
        match->step();
        h = match->first<HeavyFighter>();
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(rule->getWave(), 9);
    EXPECT_EQ(rule->getScript()->getCount() - 1, 100);
    HeavyFighter_Straight* plan = dynamic_cast<HeavyFighter_Straight*>(h->getControler().get());
    ASSERT_NE(plan, nullptr);
    EXPECT_FLOAT_EQ(plan->start.x, 360);
    EXPECT_FLOAT_EQ(plan->start.y, -700);
    EXPECT_FLOAT_EQ(plan->target.y, -200);  // 500 along its heading, up

    // Glide: on update 199, 500 sin(89.55 degrees) up from the start.
    while (plan->frame < 199) match->step();
    EXPECT_NEAR(h->getRelativePosition().y, -700 + 500 * std::sin(199 * 0.005 * M_PI / 2), 1e-2);
    EXPECT_FLOAT_EQ(h->getRelativePosition().x, 360);
    match->step();
    EXPECT_FLOAT_EQ(plan->speed, 0.01f);  // cruising from update 200

    // Mines from parts 1 and 2 at 300, 500 and 700.
    const size_t before = match->all<BurstMine>().size();
    while (plan->frame < 300) match->step();
    const size_t atFirstDrop = match->all<BurstMine>().size();
    EXPECT_GE(atFirstDrop - before, 2u);

    // Apart piece by piece: the core outlives every piece but the last,
    // then destroys itself in the next update.
    GameObject* pieces[5] = {h->parts[1], h->arms[0], h->parts[0], h->arms[1], h->parts[2]};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(pieces[i], nullptr);
        match->sync().sendDestroyMessage(nullptr, pieces[i], 0);
        match->step();
        EXPECT_TRUE(pieces[i]->isDead()) << i;
        if (i < 4) {
            EXPECT_FALSE(h->isDead()) << i;
        }
    }
    match->step();
    EXPECT_TRUE(h->isDead());
}

// A snapshot (from a peer) whose rule stands past the last wave: the rule
// clears when that wave's script ends instead of counting on.
TEST_F(HordeCampaignTest, RestoredWavePastTheLastClearsWhenItsScriptEnds) {
    Rule* original = new Rule(28);  // wave 29
    ulk::bbuffer b;
    SerializeObject(b, *original);
    std::vector<char> bytes = b.bytes();
    // ... wave (4 bytes), then the ids of background, script, announce, team.
    const int32_t wave = 1000;
    std::memcpy(&bytes[bytes.size() - 20], &wave, 4);
    ulk::bbuffer patched;
    patched.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The copy takes the original's place and id.
    rule::IWave* script = original->getScript();
    match->releaseObject(original);
    clearLinkageQueue();
    Rule* restored = dynamic_cast<Rule*>(DeserializeObject(patched));
    ASSERT_NE(restored, nullptr);
    match->adopt(restored);
    restored->reconstructLinkage();
    ASSERT_EQ(restored->getWave(), 1000);
    ASSERT_EQ(restored->getScript(), script);
    rule = restored;
    match->rule = rule;
    match->join(1, "a");
    for (int f = 0; f < 4000 && rule->getState() == Rule::PLAYING; ++f) {
        ++match->frame;
        stepOne(rule);
        stepOne(rule->getScript());
    }
    EXPECT_TRUE(script->isDead());
    EXPECT_EQ(rule->getState(), Rule::CLEARED);
    EXPECT_EQ(rule->getWave(), 1000);
}

}  // namespace
}  // namespace zorvan
