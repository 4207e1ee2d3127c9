/*
 * Checks the shared base of the rules and of the wave scripts through two small recorders, LogRule
 * and LoopWave, which note the frame numbers handed to process(). Stepping the match drives both,
 * and writing to the inherited counter inside process() shows how restarts behave. The late-phase
 * flag and the stage generator are process-wide: constructing a rule resets them, its stream
 * record carries them, and releasing it clears them. Tests that touch them therefore depend on the
 * order of construction, draws and round trips.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/RuleBase.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using ruletest::Match;
using test::Bytes;
using test::hex;

// Records the frames it is shown; changes state at a set frame.
class LogRule : public rule::RuleBase {
public:
    LogRule() {}
    // Restores the base fields alone. The log and changeAt are not streamed, so a restored rule
    // starts with an empty log and changeAt at -1.
    explicit LogRule(ulk::bistream& in) : RuleBase(in) {}
    void addPlayer(PlayerInfoRef) override {}
    void removePlayer(PlayerInfoRef) override {}
    void process(int32_t f) override {
        seen.push_back(f);
        // The base advances the counter after process() returns, so writing 0 here makes the next
        // call see 1, not 0.
        if (f == changeAt) frame = 0;
    }
    std::vector<int32_t> seen;
    int32_t changeAt = -1;
};

// A script that rewinds itself at frame 10000 and counts how often it sees frames 0 and 1. The
// tallies stay out of the stream.
class LoopWave : public rule::IWave {
public:
    LoopWave() {}
    explicit LoopWave(ulk::bistream& in) : IWave(in) {}
    void process(int32_t f) override {
        // The rewind changes the counter but not f, which stays 10000 for the rest of this call,
        // so neither check below matches on the rewinding frame.
        if (f == 10000) {
            count = 0;
            ++loops;
        }
        if (f == 1) ++ones;
        if (f == 0) ++zeros;
    }
    int loops = 0, ones = 0, zeros = 0;
};

ZORVAN_REGISTER_OBJECT(LogRule, "class zorvan::LogRule");
ZORVAN_REGISTER_OBJECT(LoopWave, "class zorvan::LoopWave");

TEST(RuleBaseTest, ConstructionResetsTheProcessWideItems) {
    Match match;
    // Both items get values that differ from the reset ones, so the checks after construction
    // can't pass on leftovers.
    setLatePhase(true);
    setStageGenerator(boost::intrusive_ptr<ulk::Random>(new ulk::Random(77)));
    {
        LogRule* rule = new LogRule();
        EXPECT_FALSE(isLatePhase());
        ASSERT_NE(getStageGenerator(), nullptr);
        EXPECT_EQ(getStageGenerator()->getSeed(), 0u);
        EXPECT_EQ(rule->getDrawPriority(), 10.0f);
        EXPECT_EQ(rule->getKind(), 0);
        EXPECT_EQ(match.getObjects().back(), rule);
        // Raised again so that the check after the block proves the release clears it, not the
        // construction. The block also ends the pointer's scope right after the release.
        setLatePhase(true);
        match.releaseObject(rule);
    }
    EXPECT_FALSE(isLatePhase());
    EXPECT_EQ(getStageGenerator(), nullptr);
}

TEST(RuleBaseTest, StateChangeShowsFrameOneNext) {
    Match match;
    LogRule* rule = new LogRule();
    rule->changeAt = 3;
    match.steps(6);
    // Six steps: the counter runs 0 to 3, is rewound during frame 3, and goes on with 1 and 2.
    // Frame 0 is not shown a second time.
    EXPECT_EQ(rule->seen, (std::vector<int32_t>{0, 1, 2, 3, 1, 2}));
}

TEST(RuleBaseTest, LoopingScriptHasAPeriodOfTenThousand) {
    Match match;
    LoopWave* wave = new LoopWave();
    // Steps 1 to 10001 show frames 0 to 10000, the next 10000 show 1 to 10000, and the last shows
    // 1 again. That gives one zero, two loops, three ones and a counter left at 2.
    match.steps(20002);
    EXPECT_EQ(wave->zeros, 1);
    EXPECT_EQ(wave->loops, 2);
    EXPECT_EQ(wave->ones, 3);
    EXPECT_EQ(wave->getCount(), 2);
}

TEST(RuleBaseTest, StreamFormAndRestoredGeneratorContinues) {
    Match match;
    LogRule* rule = new LogRule();
    match.steps(5);
    setLatePhase(true);
    // Three draws move the generator on, so the record must hold a draw count of 3 beside the seed
    // of 0.
    getStageRandom();
    getStageRandom();
    getStageRandom();
    const std::vector<char> expected = Bytes()
                                           .gameObject(rule->getId())
                                           .vec4(0, 0, 0, 1)  // position
                                           .identity()        // matrix
                                           .u8(1)             // matrix dirty
                                           .i32(5)            // frame
                                           .u8(1)             // late phase
                                           .i32(0)            // generator seed
                                           .i32(3)            // draws made
                                           .bytes;
    EXPECT_EQ(hex(ruletest::bodyOf(*rule)), hex(expected));

    LogRule* copy = test::registryRoundTrip<LogRule>(match, *rule);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(isLatePhase());
    EXPECT_EQ(copy->getFrameCount(), 5);
    // The reference repeats the restored position: same seed, three draws thrown away. The fourth
    // must then match, after getStageRandom maps r to 2r - 1, for example 0.75 to 0.5.
    ulk::Random reference(0);
    for (int i = 0; i < 3; ++i) reference.genReal();
    EXPECT_EQ(getStageRandom(), static_cast<float>(2.0 * reference.genReal() - 1.0));
    EXPECT_NE(copy->describe().find("  frame: 5\n"), std::string::npos);
}

TEST(RuleBaseTest, TruncatedRecordsRaise) {
    Match match;
    LogRule* rule = new LogRule();
    match.step();
    ulk::bbuffer full;
    SerializeObject(full, *rule);
    const std::vector<char> bytes = full.bytes();
    // The record ends with the late-phase byte, the seed and the draw count, 1 + 4 + 4 bytes. The
    // cuts break the draw count, then the seed, and finally drop all three, so each of these reads
    // meets the end of the data.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 5, bytes.size() - 9}) {
        ulk::bbuffer b;
        b.write(bytes.data(), static_cast<int64_t>(cut));
        EXPECT_THROW(DeserializeObject(b), Error) << cut;
    }
}

TEST(RuleBaseTest, WaveStreamForm) {
    Match match;
    LoopWave* wave = new LoopWave();
    match.steps(7);
    const std::vector<char> expected =
        Bytes().gameObject(wave->getId()).vec4(0, 0, 0, 1).identity().u8(1).i32(7).bytes;
    EXPECT_EQ(hex(ruletest::bodyOf(*wave)), hex(expected));
    LoopWave* copy = test::registryRoundTrip<LoopWave>(match, *wave);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCount(), 7);
}

TEST(RuleBaseTest, RespawnListOrderTextAndColour) {
    Match match;
    match.localSID = 2;
    new LogRule();
    ruletest::PlayerRef a = match.join(1, "alice");
    ruletest::PlayerRef b = match.join(2, "bob");
    ruletest::PlayerRef c = match.join(3, "carol");
    ruletest::PlayerRef d = match.join(4, "dave");
    Team* mine = new Team();
    mine->addPlayer(2);
    mine->addPlayer(3);
    match.killShip(*a);
    match.killShip(*b);
    match.killShip(*c);
    a->respawnTime = 600;
    b->respawnTime = 59;
    c->respawnTime = 120;
    // Lines are sorted by the time left, not by session id, and dave is absent because his ship is
    // alive. Frames become whole seconds by dividing by 60 and dropping the rest: 59 gives 0, 120
    // gives 2, 600 gives 10.
    const std::vector<rule::RuleBase::RespawnLine> lines = rule::RuleBase::respawnLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "bob: respawn 0s");
    EXPECT_EQ(lines[1].text, "carol: respawn 2s");
    EXPECT_EQ(lines[2].text, "alice: respawn 10s");
    // White marks the local player, blue a team mate, red anyone else.
    EXPECT_EQ(test::bitsOf(lines[0].color), test::bitsOf(ulk::vector4(1, 1, 1, 1)));
    EXPECT_EQ(test::bitsOf(lines[1].color), test::bitsOf(ulk::vector4(0.4f, 0.4f, 1, 1)));
    EXPECT_EQ(test::bitsOf(lines[2].color), test::bitsOf(ulk::vector4(1, 0.4f, 0.4f, 1)));
}

TEST(RuleBaseTest, ScoreOrdering) {
    Match match;
    ruletest::PlayerRef a = match.join(1, "a");
    ruletest::PlayerRef b = match.join(2, "b");
    Team* ta = new Team();
    ta->addPlayer(1);
    Team* tb = new Team();
    tb->addPlayer(2);
    for (int i = 0; i < 3; ++i) ta->addPlayerKill(1), tb->addPlayerKill(2);
    ta->addDeath(1);
    EXPECT_TRUE(rule::comparePlayerScore(tb, ta));
    EXPECT_FALSE(rule::comparePlayerScore(ta, tb));
    // Now it is 4 kills and 1 death against 3 kills and none. Kills minus deaths would tie at 3,
    // so a true result shows that kills are compared before deaths.
    ta->addPlayerKill(1);
    EXPECT_TRUE(rule::comparePlayerScore(ta, tb));
}

}  // namespace
}  // namespace zorvan
