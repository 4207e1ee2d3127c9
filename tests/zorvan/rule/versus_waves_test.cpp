// The stage scripts of the two versus modes, stepped on their own: what
// each frame spawns and how many draws it takes from the stage generator
// and from the match's generator.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ulk/Random.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/HeavyFighter.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/StageState.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/TeamFortressRule.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using ruletest::Match;

// What one frame of a script did.
struct Frame {
    std::map<std::string, int> spawns;
    uint32_t stageDraws = 0;
    size_t matchDraws = 0;
};

int n(const std::map<std::string, int>& spawns, const std::string& kind) {
    auto it = spawns.find(kind);
    return it == spawns.end() ? 0 : it->second;
}

// Only falling blocks spawned in the frame.
bool blocksOnly(const std::map<std::string, int>& spawns) {
    return spawns.size() == static_cast<size_t>((n(spawns, "medium") ? 1 : 0) + (n(spawns, "large") ? 1 : 0));
}

std::string kindOf(GameObject* o) {
    if (dynamic_cast<LargeBlock*>(o)) return "large";
    if (dynamic_cast<MediumBlock*>(o)) return "medium";
    if (dynamic_cast<rule::MediumSpinningGround*>(o)) return "minepad";
    if (dynamic_cast<rule::LargeSpinningGround*>(o)) return "rushpad";
    if (dynamic_cast<HeavyFighter*>(o)) return "heavy";
    if (dynamic_cast<WeakIterator*>(o)) return "weak";
    if (dynamic_cast<Zab*>(o)) return "zab";
    return "";  // parts, hatches, guards and the like
}

class VersusWaveTest : public ::testing::Test {
protected:
    VersusWaveTest() {
        resetGlobals();
        setDriftVelocity(0, -0.012f, 0);
        setLatePhase(false);
        setStageGenerator(new ulk::Random(3));
    }
    ~VersusWaveTest() override {
        setLatePhase(false);
        setStageGenerator(nullptr);
    }

    // Steps the script alone for n frames (its count goes on from where it
    // is), recording each frame by the count it processed.
    void run(rule::IWave& wave, int n) {
        for (int i = 0; i < n; ++i) {
            const int32_t a = wave.getCount();
            const size_t objects = match.getObjects().size();
            const uint32_t stage = getStageGenerator()->getDrawCount();
            const size_t draws = match.draws;
            match.sync().sendUpdateMessage(nullptr, &wave);
            wave.step();
            Frame& f = frames[a];
            for (size_t k = objects; k < match.getObjects().size(); ++k) {
                const std::string kind = kindOf(match.getObjects()[k]);
                if (!kind.empty()) ++f.spawns[kind];
            }
            f.stageDraws += getStageGenerator()->getDrawCount() - stage;
            f.matchDraws += match.draws - draws;
            if (f.spawns.empty() && f.stageDraws == 0 && f.matchDraws == 0) frames.erase(a);
        }
    }
    std::vector<int32_t> framesOf(const std::string& kind) const {
        std::vector<int32_t> v;
        for (const auto& f : frames)
            if (f.second.spawns.count(kind)) v.push_back(f.first);
        return v;
    }
    static std::vector<int32_t> every(int32_t first, int32_t last, int32_t step) {
        std::vector<int32_t> v;
        for (int32_t a = first; a <= last; a += step) v.push_back(a);
        return v;
    }

    Match match;
    std::map<int32_t, Frame> frames;
};

TEST_F(VersusWaveTest, DeathmatchTimetable) {
    rule::deathmatch::Wave1* wave = new rule::deathmatch::Wave1();
    run(*wave, 10001);  // frames 0 ... 10000

    EXPECT_EQ(framesOf("medium"), every(0, 10000, 25));
    EXPECT_EQ(framesOf("large"), every(0, 10000, 80));
    EXPECT_EQ(framesOf("minepad"), every(1125, 2500, 125));
    EXPECT_EQ(framesOf("rushpad"), every(5175, 6300, 225));
    EXPECT_EQ(framesOf("zab"), every(3000, 4500, 250));
    EXPECT_EQ(framesOf("heavy"), (std::vector<int32_t>{7200, 7800, 8400}));
    EXPECT_EQ(framesOf("weak"), (std::vector<int32_t>{9000, 9500}));
    for (int32_t a : every(3000, 4500, 250)) EXPECT_EQ(frames[a].spawns["zab"], 12) << a;
    for (int32_t a : {7200, 7800, 8400}) EXPECT_EQ(frames[a].spawns["heavy"], 4) << a;
    EXPECT_EQ(frames[9000].spawns["weak"], 2);

    // Stage draws: two per falling block, three per hatch platform, none
    // for anything else. Match draws: three per medium block, six per large.
    for (const auto& f : frames) {
        const int32_t a = f.first;
        const std::map<std::string, int>& s = f.second.spawns;
        SCOPED_TRACE(a);
        EXPECT_EQ(f.second.stageDraws, static_cast<uint32_t>(2 * (n(s, "medium") + n(s, "large")) +
                                                             3 * (n(s, "minepad") + n(s, "rushpad"))));
        if (blocksOnly(s)) {
            EXPECT_EQ(f.second.matchDraws, static_cast<size_t>(3 * n(s, "medium") + 6 * n(s, "large")));
        }
    }
    EXPECT_EQ(frames[0].stageDraws, 4u);  // both blocks at once
    EXPECT_EQ(frames[0].matchDraws, 9u);

    // The heavy fighters: two from the right heading left, two from the left.
    std::vector<HeavyFighter*> heavy = match.all<HeavyFighter>();
    ASSERT_EQ(heavy.size(), 12u);
    EXPECT_FLOAT_EQ(heavy[0]->getPosition().x, 800);
    EXPECT_FLOAT_EQ(heavy[1]->getPosition().y, -350);
    EXPECT_NEAR(heavy[1]->direction.x, -1, 1e-5);
    EXPECT_FLOAT_EQ(heavy[2]->getPosition().x, -800);
    EXPECT_FLOAT_EQ(heavy[3]->getPosition().y, -110);
    EXPECT_NEAR(heavy[3]->direction.x, 1, 1e-5);

    // Frame 10000 starts the script over: the next frame seen is 1, so the
    // blocks of frame 0 do not come again until 10025 - 10000 = 25.
    EXPECT_EQ(wave->getCount(), 1);
    frames.clear();
    run(*wave, 30);
    EXPECT_EQ(frames.begin()->first, 25);
    EXPECT_EQ(frames.size(), 1u);
}

// Fighter platforms draw spin, then drift, then height; mine platforms
// drift, then height, then spin.
TEST_F(VersusWaveTest, DeathmatchPlatformDrawOrders) {
    rule::deathmatch::Wave1& wave = *new rule::deathmatch::Wave1();  // the match owns it
    wave.process(1125);  // a medium block, then the left mine platform
    wave.process(5175);  // a medium block, then the left fighter platform
    ulk::Random r(3);
    r.genReal();
    r.genReal();
    const float t1 = static_cast<float>(2 * r.genReal() - 1), t2 = static_cast<float>(2 * r.genReal() - 1);
    const float t3 = static_cast<float>(2 * r.genReal() - 1);
    r.genReal();
    r.genReal();
    const double s1 = 2 * r.genReal() - 1, s2 = 2 * r.genReal() - 1, s3 = 2 * r.genReal() - 1;
    rule::MediumSpinningGround* mines = match.first<rule::MediumSpinningGround>();
    rule::LargeSpinningGround* rush = match.first<rule::LargeSpinningGround>();
    ASSERT_NE(mines, nullptr);
    ASSERT_NE(rush, nullptr);
    EXPECT_FLOAT_EQ(mines->getPosition().x, -650);
    EXPECT_FLOAT_EQ(mines->getPosition().y, 280 * t2 - 50);
    EXPECT_FLOAT_EQ(mines->velocity.x, 1.3f);
    EXPECT_FLOAT_EQ(mines->velocity.y, 1.3f * 0.4f * t1);
    EXPECT_FLOAT_EQ(mines->rotSpeed, 0.9f * t3);
    EXPECT_FLOAT_EQ(rush->getPosition().x, -650);
    EXPECT_FLOAT_EQ(rush->getPosition().y, static_cast<float>(250 * s3 - 50));
    EXPECT_FLOAT_EQ(rush->velocity.x, 1.2f);
    EXPECT_FLOAT_EQ(rush->velocity.y, static_cast<float>(1.2 * 0.4 * s2));
    EXPECT_FLOAT_EQ(rush->rotSpeed, static_cast<float>(0.6 * s1));
    std::vector<LargeHatch*> hatches = match.all<LargeHatch>();
    EXPECT_EQ(hatches.size(), 4u);
}

TEST_F(VersusWaveTest, DeathmatchLatePhaseUpgradesWhatTheStageSpawns) {
    setLatePhase(true);
    rule::deathmatch::Wave1& wave = *new rule::deathmatch::Wave1();
    wave.process(7200);
    wave.process(0);
    std::vector<HeavyFighter*> heavy = match.all<HeavyFighter>();
    ASSERT_EQ(heavy.size(), 4u);
    for (HeavyFighter* h : heavy) EXPECT_TRUE(h->upgraded);
    MediumBlock* block = match.first<MediumBlock>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->chargeBonus, 60.0f);  // doubled, not upgraded
    EXPECT_FALSE(block->upgraded);
}

TEST_F(VersusWaveTest, TeamFortressBlocksAtDoubleCharge) {
    rule::team_fortress::Wave1* wave = new rule::team_fortress::Wave1();
    run(*wave, 2201);
    EXPECT_EQ(framesOf("medium"), every(0, 2200, 25));
    EXPECT_EQ(framesOf("large"), every(0, 2200, 110));
    for (const auto& f : frames) {
        const std::map<std::string, int>& s = f.second.spawns;
        EXPECT_TRUE(blocksOnly(s)) << f.first;
        EXPECT_EQ(f.second.stageDraws, static_cast<uint32_t>(2 * (n(s, "medium") + n(s, "large")))) << f.first;
        EXPECT_EQ(f.second.matchDraws, static_cast<size_t>(3 * n(s, "medium") + 6 * n(s, "large"))) << f.first;
    }
    for (LargeBlock* l : match.all<LargeBlock>()) EXPECT_EQ(l->chargeBonus, 120.0f);
    size_t mediums = 0;
    for (MediumBlock* m : match.all<MediumBlock>()) {
        if (dynamic_cast<LargeBlock*>(m)) continue;
        EXPECT_EQ(m->chargeBonus, 60.0f);
        EXPECT_EQ(m->getLife(), 40.0f);
        ++mediums;
    }
    EXPECT_EQ(mediums, 2200u / 25 + 1);
    // Frame 0: the medium block at (320 s2, 600 + 50 s1), then the large
    // one at (180 s2, 600 + 50 s1) with the next two draws.
    ulk::Random r(3);
    const double m1 = 2 * r.genReal() - 1, m2 = 2 * r.genReal() - 1;
    const double l1 = 2 * r.genReal() - 1, l2 = 2 * r.genReal() - 1;
    MediumBlock* first = match.first<MediumBlock>();
    LargeBlock* large = match.first<LargeBlock>();
    EXPECT_FLOAT_EQ(first->getPosition().x, static_cast<float>(320 * m2));
    EXPECT_FLOAT_EQ(first->getPosition().y, static_cast<float>(600 + 50 * m1));
    EXPECT_FLOAT_EQ(large->getPosition().x, static_cast<float>(180 * l2));
    EXPECT_FLOAT_EQ(large->getPosition().y, static_cast<float>(600 + 50 * l1));
    EXPECT_FLOAT_EQ(first->velocity.y, -0.03f);
    EXPECT_FALSE(wave->isDead());  // it never ends by itself
}

}  // namespace
}  // namespace zorvan
