/*
 * Checks the horde rule's wave sequence, its two endings and its stream form, using stub waves
 * that end after a few frames in place of the real scripts. The rule creates a script through the
 * installed wave makers, waits until that script is dead, then moves on to the next wave or, after
 * wave 30, to the cleared state. Game over and cleared each follow a timetable counted from the
 * frame in which the state changed. Makers, globals and the current rule are shared outside the
 * match, so setup has to come before the rule is constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/RuleServices.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using rule::horde::Rule;
using ruletest::Match;
using ruletest::PlayerRef;
using test::Bytes;
using test::hex;

// A wave that ends itself after a set number of frames and remembers the
// first stage draw it sees.
class ShortWave : public rule::IWave {
public:
    // Static because the makers take no arguments, so a test has no other way to pass a length to
    // waves the rule creates itself.
    static int32_t length;
    ShortWave() : firstDraw(drawStageRandom()) {}
    // Takes no draw, unlike the default constructor: reading a wave back must not advance the
    // stage generator, whose draw count is part of the rule's record.
    explicit ShortWave(ulk::bistream& in) : IWave(in), firstDraw(0) {}
    void process(int32_t f) override {
        // Frames count from 0 and the test is strictly greater, so a length of 10 lets frames 0 to
        // 10 pass and ends the wave in frame 11, its twelfth step.
        if (f > length) end();
    }
    double firstDraw;
};
int32_t ShortWave::length = 10;
ZORVAN_REGISTER_OBJECT(ShortWave, "class zorvan::ShortWave");
rule::IWave* makeShortWave() { return new ShortWave(); }

// An enemy stand-in that records destroy messages.
class Target : public test::Probe {
public:
    uint16_t getKind() const override { return 0x402; }
};

// Fills all fifteen maker slots with the stub before a rule exists, because the rule's constructor
// already makes its first wave.
class HordeRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 15; ++i) rule::horde::setWaveMaker(i, &makeShortWave);
        // One test shortens the waves to a length of 1, so the default is restored for every test.
        ShortWave::length = 10;
        resetGlobals();
    }
    void TearDown() override {
        // The slots outlive the fixture; emptying them keeps the stub waves out of tests that run
        // later.
        for (int i = 0; i < 15; ++i) rule::horde::setWaveMaker(i, nullptr);
    }
    // The argument is the number of waves skipped, not the first wave: 0 starts at wave 1, 15 at
    // wave 16 and 29 at wave 30.
    Rule* start(int32_t s) {
        Rule* r = new Rule(s);
        match.rule = r;
        return r;
    }
    Match match;
};

TEST_F(HordeRuleTest, ConstructionStartsTheFirstWave) {
    Rule* rule = start(0);
    EXPECT_EQ(rule::horde::getCurrentRule(), rule);
    EXPECT_EQ(getStartWave(), 0);
    EXPECT_EQ(rule->getWave(), 1);
    ASSERT_NE(rule->getAnnounce(), nullptr);
    EXPECT_EQ(rule->getAnnounce()->pending, L"wave 1");
    EXPECT_EQ(getStageGenerator()->getSeed(), 1u);
    ShortWave* wave = dynamic_cast<ShortWave*>(rule->getScript());
    ASSERT_NE(wave, nullptr);
    ulk::Random seeded(1);
    // Matches only if the generator was seeded with the wave number before the wave was
    // constructed. The draw maps a real r to 2r - 1, so 0.25 would become -0.5.
    EXPECT_EQ(wave->firstDraw, 2.0 * seeded.genReal() - 1.0);
    EXPECT_FALSE(isLatePhase());
    EXPECT_EQ(test::bitsOf(getDriftVelocity()), test::bitsOf(ulk::vector4(0, -0.012f, 0, 0)));
    ASSERT_NE(rule->getTeam(), nullptr);
}

TEST_F(HordeRuleTest, LatePhaseFromWaveSixteenRaisesDifficultyOnce) {
    struct Case {
        int32_t level;
        float raise;
    };
    for (const Case& c : {Case{0, 5}, Case{1, 9}, Case{2, 15}, Case{3, 24}, Case{4, 45}}) {
        match.level = c.level;
        resetGlobals();
        // Read after the level is set and the globals are reset, so that the difference is the
        // late phase's raise alone.
        const float before = getDifficulty();
        Rule* rule = start(15);
        EXPECT_EQ(rule->getWave(), 16);
        EXPECT_TRUE(isLatePhase());
        EXPECT_EQ(getDifficulty(), before + c.raise) << c.level;
        // Moves on to wave 17, still in the late phase, where a second raise would double the
        // difference.
        rule->nextWave();
        EXPECT_EQ(getDifficulty(), before + c.raise) << "raised again";
        // The match drops its pointer before the rule is released, so it is not left holding a
        // rule that has gone when the next case starts.
        match.rule = nullptr;
        match.releaseObject(rule);
    }
}

TEST_F(HordeRuleTest, WavesFollowEachOtherAsScriptsEnd) {
    Rule* rule = start(0);
    match.join(1, "a");
    // Runs frames 0 to 10, the last ones the script survives. Its end and the rule's reaction then
    // take one step each, because the rule only looks for a dead script when it is stepped itself.
    match.steps(11);
    EXPECT_EQ(rule->getWave(), 1);
    match.step();  // the script kills itself
    match.step();  // the rule finds it dead and starts wave 2
    EXPECT_EQ(rule->getWave(), 2);
    EXPECT_EQ(getStageGenerator()->getSeed(), 2u);
}

TEST_F(HordeRuleTest, DeadPlayersCountdownByPlayerCount) {
    start(0);
    PlayerRef p[4];
    for (int i = 0; i < 4; ++i) p[i] = match.join(i + 1, "p");
    // Three of the four players stay alive, so the match goes on and the dead one gets a finite
    // wait; the living keep 0.
    match.killShip(*p[2]);
    match.step();
    EXPECT_EQ(p[2]->respawnTime, 1800);
    EXPECT_EQ(p[0]->respawnTime, 0);
}

TEST_F(HordeRuleTest, GameOverTimetable) {
    Rule* rule = start(0);
    PlayerRef a = match.join(1, "a");
    match.step();
    match.killShip(*a);
    match.step();
    EXPECT_EQ(rule->getState(), Rule::GAME_OVER);
    // 216000 frames are 60 minutes at 3600 a minute, far beyond the 600 frames left, so this
    // amounts to no respawn.
    EXPECT_EQ(a->respawnTime, 216000);
    // The step that found nobody alive counts as frame 0 of the game over state. From there 99
    // steps reach frame 99, one more 100, 30 more 130, then 469 and 1 reach 600.
    match.steps(99);
    EXPECT_EQ(match.first<rule::horde::FadeOut>(), nullptr);
    match.step();  // frame 100
    ASSERT_NE(match.first<rule::horde::FadeOut>(), nullptr);
    EXPECT_EQ(match.first<rule::horde::FadeOut>()->color.w, 0.8f);
    match.steps(30);  // frame 130
    rule::horde::Result* result = match.first<rule::horde::Result>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(test::bitsOf(result->color), test::bitsOf(ulk::vector4(1, 1, 1, 1)));
    match.steps(469);
    EXPECT_EQ(match.endGames, 0);
    match.step();  // frame 600
    EXPECT_EQ(match.endGames, 1);
}

TEST_F(HordeRuleTest, ClearedWhenWaveThirtyEndsEvenIfTheLastPlayerDiesThen) {
    ShortWave::length = 1;
    // Starts at wave 30, the last one, so the end of its script clears the match instead of
    // starting another wave.
    Rule* rule = start(29);
    PlayerRef a = match.join(1, "a");
    Target* enemy = new Target();
    match.step();
    match.step();
    // With a length of 1, frames 0 and 1 pass and frame 2 ends the script. The rule notices only
    // in its next step, which leaves room to kill the player in between.
    match.step();  // script ends
    match.killShip(*a);
    match.step();  // found dead in the same frame as nobody alive
    // Both endings are due in this step and clearing must win, though the dead player still gets
    // the long wait of a finished match.
    EXPECT_EQ(rule->getState(), Rule::CLEARED);
    EXPECT_EQ(a->respawnTime, 216000);
    // The clearing step is frame 0, so this stops at 299. The two single steps lead to 301, then
    // 399 more reach 700, 150 more 850, and 449 plus 1 reach 1300.
    match.steps(299);
    auto destroyed = [&] { return std::count(enemy->log.begin(), enemy->log.end(), "destroy 1"); };
    EXPECT_EQ(destroyed(), 0);
    match.step();  // 300
    match.step();  // the message is handled in the enemy's next step
    EXPECT_EQ(destroyed(), 1);
    match.steps(399);  // 700
    ASSERT_NE(match.first<rule::horde::FadeOut>(), nullptr);
    EXPECT_EQ(test::bitsOf(match.first<rule::horde::FadeOut>()->color), test::bitsOf(ulk::vector4(1, 1, 1, 1)));
    match.steps(150);  // 850
    ASSERT_NE(match.first<rule::horde::Result>(), nullptr);
    EXPECT_EQ(test::bitsOf(match.first<rule::horde::Result>()->color), test::bitsOf(ulk::vector4(0, 0, 0, 1)));
    match.steps(449);
    EXPECT_EQ(match.endGames, 0);
    match.step();  // 1300
    EXPECT_EQ(match.endGames, 1);
}

TEST_F(HordeRuleTest, ResultTableByFractionKills) {
    Rule* rule = start(0);
    match.join(1, "ann");
    match.join(2, "bo");
    Team* team = dynamic_cast<Team*>(rule->getTeam());
    ASSERT_NE(team, nullptr);
    // Kills are credited by player id within the one shared team. Player 2 joined last but has
    // more kills, so the expected table lists bo first.
    team->addFractionKill(2);
    team->addFractionKill(2);
    team->addDeath(1);
    EXPECT_EQ(rule->resultText(),
              "                result\n\n"
              "        bo : 2 destroy, 0 death\n\n"
              "       ann : 0 destroy, 1 death\n\n");
}

TEST_F(HordeRuleTest, ServerCommentOnlyWithPlayers) {
    match.level = 2;
    Rule* rule = start(4);
    // Constructing the rule publishes nothing while the match is empty; the first comment appears
    // when a player joins.
    EXPECT_TRUE(match.comments.empty());
    match.join(1, "a");
    ASSERT_FALSE(match.comments.empty());
    // The wave shown is the current one, 5 for a start of 4, and the player count follows each
    // join.
    EXPECT_EQ(match.comments.back(), "horde+heavy+wave5+1players");
    match.join(2, "b");
    EXPECT_EQ(match.comments.back(), "horde+heavy+wave5+2players");
    rule::setServerRegistration(nullptr);  // not hosting
    const size_t n = match.comments.size();
    rule->updateServerComment();
    EXPECT_EQ(match.comments.size(), n);
}

TEST_F(HordeRuleTest, StreamFormAndRelink) {
    Rule* rule = start(3);
    match.join(1, "a");
    match.step();
    const uint32_t scriptId = rule->getScript()->getId();
    const std::vector<char> body = ruletest::bodyOf(*rule);
    // Seven fields of four bytes close the record. Start stays at 3 while wave is one ahead at 4;
    // the remaining four are object ids.
    const std::vector<char> tail = Bytes()
                                       .i32(0)                          // state
                                       .i32(3)                          // start
                                       .i32(4)                          // wave
                                       .i32(rule->getBackground()->getId())  // background
                                       .i32(scriptId)                   // script
                                       .i32(rule->getAnnounce()->getId())
                                       .i32(rule->getTeam()->getId())
                                       .bytes;
    ASSERT_GT(body.size(), tail.size());
    EXPECT_EQ(hex(std::vector<char>(body.end() - tail.size(), body.end())), hex(tail));
    // Generator part just before: seed 4, one draw by the wave.
    const std::vector<char> generator = Bytes().i32(4).i32(1).bytes;
    // The eight bytes before the tail hold the generator's seed, equal to the wave number, and its
    // draw count. The count is 1 because the stub wave draws once when constructed.
    EXPECT_EQ(hex(std::vector<char>(body.end() - tail.size() - 8, body.end() - tail.size())), hex(generator));

    Rule* copy = test::registryRoundTrip<Rule>(match, *rule);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getScript(), rule->getScript());
    EXPECT_EQ(copy->getTeam(), rule->getTeam());
    // A completed read makes the copy the current rule, whereas the failed read in the next test
    // must leave the old one in place.
    EXPECT_EQ(rule::horde::getCurrentRule(), copy);
}

TEST_F(HordeRuleTest, TruncatedRecordRaisesAndKeepsTheCurrentRule) {
    Rule* rule = start(0);
    match.step();
    ulk::bbuffer full;
    SerializeObject(full, *rule);
    const std::vector<char> bytes = full.bytes();
    ulk::bbuffer cut;
    // Dropping three bytes leaves one byte of the final team id, so the read fails at the very
    // last field, after everything else was accepted. Even then the current rule and the start
    // wave must be untouched.
    cut.write(bytes.data(), static_cast<int64_t>(bytes.size() - 3));
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(cut), Error);
    EXPECT_EQ(rule::horde::getCurrentRule(), rule);
    EXPECT_EQ(getStartWave(), 0);
}

TEST_F(HordeRuleTest, WrongKindOfIdRaises) {
    Rule* rule = start(0);
    match.step();
    ulk::bbuffer b;
    SerializeObject(b, *rule);
    std::vector<char> bytes = b.bytes();
    // Point the team id at the announce object.
    const uint32_t announce = rule->getAnnounce()->getId();
    // The id belongs to a live object, only not to a team. Reading therefore succeeds, as it
    // merely stores ids, and the error comes when relinking looks the object up and finds the
    // wrong type.
    std::memcpy(&bytes[bytes.size() - 4], &announce, 4);
    ulk::bbuffer bad;
    bad.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    clearLinkageQueue();
    GameObject* read = DeserializeObject(bad);
    match.adopt(read);
    EXPECT_THROW(read->reconstructLinkage(), Error);
}

}  // namespace
}  // namespace zorvan
