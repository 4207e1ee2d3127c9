/*
 * Runs a deathmatch rule inside a simulated match and checks its state at exact frames. Each test
 * creates the rule through the fixture, which hands it to the match; players then join, and every
 * match step advances the rule by one frame. Time is counted in frames, 3600 to the minute,
 * starting at frame 0, so the frame numbered N is processed by step N + 1. The last tests turn the
 * rule into bytes and read it back, with intact and with damaged data.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using rule::deathmatch::Rule;
using ruletest::Match;
using ruletest::PlayerRef;
using test::Bytes;
using test::hex;

// Stands in for an enemy. The log that the results test searches for destroy messages comes from
// the probe base class.
class Target : public test::Probe {
public:
    uint16_t getKind() const override { return 0x402; }
};

// Globals such as difficulty and late phase live outside the match, so they are reset before each
// test; otherwise one test's rises would show up in the next.
class DeathmatchRuleTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    // Installs the rule in the match before anyone joins, because teams are made as players join.
    // The argument is in minutes: 5 gives a limit of 5 * 3600 = 18000 frames.
    Rule* start(int32_t minutes) {
        Rule* r = new Rule(minutes);
        match.rule = r;
        return r;
    }
    Match match;
};

TEST_F(DeathmatchRuleTest, ConstructionSetsTheStage) {
    Rule* rule = start(5);
    EXPECT_EQ(rule->getLimit(), 18000);
    EXPECT_EQ(match.areaMax.x, 100);
    EXPECT_EQ(match.areaMin.y, -170);
    // Comparing bit patterns demands exact floats, so even a zero with the wrong sign would fail.
    EXPECT_EQ(test::bitsOf(getGlobalsBox2()), test::bitsOf(ulk::Box(ulk::vector4(483, 456, 100, 1))));
    EXPECT_EQ(test::bitsOf(getDriftVelocity()), test::bitsOf(ulk::vector4(0, -0.012f, 0, 0)));
    ASSERT_NE(dynamic_cast<rule::deathmatch::Wave1*>(rule->getScript()), nullptr);
}

TEST_F(DeathmatchRuleTest, DifficultyRisesEveryMinuteAndLatePhaseAfterThree) {
    match.level = 1;
    Rule* rule = start(5);
    match.join(1, "a");
    const float base = getDifficulty();
    std::vector<int32_t> rises;
    int32_t lateAt = -1;
    float last = base;
    // The bound is inclusive: frame 18000 is the 18001st step, and both the fifth rise and the
    // change to results happen in it.
    for (int32_t f = 0; f <= 18000; ++f) {
        match.step();
        if (getDifficulty() != last) {
            rises.push_back(f);
            last = getDifficulty();
        }
        if (lateAt < 0 && isLatePhase()) lateAt = f;
    }
    EXPECT_EQ(rises, (std::vector<int32_t>{3600, 7200, 10800, 14400, 18000}));
    // The late phase starts one frame after the third rise: 3 * 3600 = 10800, then 10801.
    EXPECT_EQ(lateAt, 10801);
    EXPECT_EQ(rule->getState(), Rule::RESULTS);
    float expected = base;
    // Added up in five steps as the rule does, since a single multiplication by 5 could round
    // differently and the comparison is exact.
    for (int i = 0; i < 5; ++i) expected = expected + 18.0f * 0.1f;
    EXPECT_EQ(getDifficulty(), expected);
}

TEST_F(DeathmatchRuleTest, TimeShown) {
    Rule* rule = start(5);
    EXPECT_EQ(rule->timeText(), "time 5:00");
    // Frames 0 to 17940 have now run, leaving 59, which is less than a second and shows as 0:00.
    // The next 60 steps process 17941 to 18000, and the last of them reaches the limit.
    match.steps(18000 - 59);
    EXPECT_EQ(rule->getFrameCount(), 18000 - 59);
    EXPECT_EQ(rule->timeText(), "time 0:00");
    match.steps(60);
    EXPECT_EQ(rule->getState(), Rule::RESULTS);
}

TEST_F(DeathmatchRuleTest, TeamsPerPlayerRespawnAndResults) {
    Rule* rule = start(1);
    PlayerRef a = match.join(1, "ann");
    PlayerRef b = match.join(2, "bo");
    PlayerRef c = match.join(3, "cy");
    ASSERT_EQ(rule->getTeams().size(), 3u);
    Team* ta = findTeamBySID(1);
    Team* tb = findTeamBySID(2);
    // Both get three kills, so only ann's single death tells the two rows of the result table
    // apart.
    for (int i = 0; i < 3; ++i) ta->addPlayerKill(1), tb->addPlayerKill(2);
    ta->addDeath(1);
    match.leave(3);
    EXPECT_EQ(rule->getTeams().size(), 2u);
    Target* enemy = new Target();
    match.killShip(*b);
    match.step();
    EXPECT_EQ(b->respawnTime, 600);
    match.steps(3600);  // frame 3600 reaches the limit
    EXPECT_EQ(rule->getState(), Rule::RESULTS);
    // A death during results gets a wait of 9999 frames, longer than the 700 frames until the game
    // ends, so the player does not return.
    match.killShip(*a);
    match.step();  // results frame 1
    EXPECT_EQ(a->respawnTime, 9999);
    EXPECT_EQ(dynamic_cast<ruletest::Ship*>(b->ship)->invincible, 9999);
    // The destroy message is sent in one step and handled in the enemy's next, hence the extra
    // step before the log is read.
    match.step();
    EXPECT_EQ(std::count(enemy->log.begin(), enemy->log.end(), "destroy 1"), 1);
    EXPECT_EQ(rule->getScript(), nullptr);
    match.steps(198);  // frame 200
    rule::deathmatch::Result* result = match.first<rule::deathmatch::Result>();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(match.first<rule::deathmatch::Black>(), nullptr);
    // With equal kills, bo's row with no death stands above ann's although ann joined first. The
    // player who left has no row.
    EXPECT_EQ(result->text,
              L"                result\n\n"
              L"        bo : 3 kill, 0 death\n\n"
              L"       ann : 3 kill, 1 death\n\n");
    match.steps(499);
    EXPECT_EQ(match.endGames, 0);
    match.step();  // 700
    EXPECT_EQ(match.endGames, 1);
}

TEST_F(DeathmatchRuleTest, ServerComment) {
    match.level = 4;
    start(3);
    match.join(1, "a");
    ASSERT_FALSE(match.comments.empty());
    EXPECT_EQ(match.comments.back(), "deathmatch+future+1players");
}

TEST_F(DeathmatchRuleTest, StreamFormAndRelink) {
    Rule* rule = start(2);
    match.join(1, "a");
    match.join(2, "b");
    match.steps(3);
    // Only the end of the record is compared, as the rule's own fields come last. Objects are
    // written as ids, which relinking turns back into pointers to the same live objects.
    const std::vector<char> body = ruletest::bodyOf(*rule);
    const std::vector<char> tail = Bytes()
                                       .i32(7200)  // limit
                                       .i32(0)     // state
                                       .i32(rule->getBackground()->getId())  // background
                                       .i32(rule->getScript()->getId())
                                       .i32(2)  // team count
                                       .i32(rule->getTeams()[0]->getId())
                                       .i32(rule->getTeams()[1]->getId())
                                       .bytes;
    EXPECT_EQ(hex(std::vector<char>(body.end() - tail.size(), body.end())), hex(tail));
    Rule* copy = test::registryRoundTrip<Rule>(match, *rule);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTeams(), rule->getTeams());
    EXPECT_EQ(copy->getScript(), rule->getScript());

    rule::deathmatch::Wave1* wave = dynamic_cast<rule::deathmatch::Wave1*>(rule->getScript());
    EXPECT_NE(test::registryRoundTrip<rule::deathmatch::Wave1>(match, *wave), nullptr);
}

TEST_F(DeathmatchRuleTest, OversizedTeamCountRaises) {
    Rule* rule = start(2);
    match.step();
    ulk::bbuffer b;
    SerializeObject(b, *rule);
    std::vector<char> bytes = b.bytes();
    // As no player has joined, the team list is empty and its count is the last four bytes. At
    // four bytes per id this count would need 2^32 bytes, a size that wraps to 0 in 32 bits, so
    // the read has to raise an error.
    const uint32_t huge = 0x40000000;
    std::memcpy(&bytes[bytes.size() - 4], &huge, 4);  // the count (no teams)
    ulk::bbuffer bad;
    bad.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(bad), Error);
}

}  // namespace
}  // namespace zorvan
