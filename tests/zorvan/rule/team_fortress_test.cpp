#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "zorvan/actors/Blocks.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/Fortress.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/TeamFortressRule.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using rule::team_fortress::Fortress;
using rule::team_fortress::Rule;
using ruletest::Match;
using ruletest::PlayerRef;
using test::Bytes;
using test::hex;

// Something that logs destroy messages, of a kind the test picks.
class Thing : public test::Probe {
public:
    explicit Thing(uint16_t kind) : kind_(kind) {}
    uint16_t getKind() const override { return kind_; }
    uint16_t kind_;
};

// Counts exact matches in the probe's log, so a test can tell one destroy message from a repeated
// one, and "destroy 0" from "destroy 1".
size_t destroys(const test::Probe& p, const std::string& what) {
    return static_cast<size_t>(std::count(p.log.begin(), p.log.end(), what));
}

class FortressTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    Match match;
};

TEST_F(FortressTest, BuildPlacesPiecesInOneGroup) {
    match.level = 2;
    Fortress* f = Fortress::build(true, 1.5f);
    EXPECT_TRUE(f->getSide());
    EXPECT_EQ(test::bitsOf(f->getPosition()), test::bitsOf(ulk::vector4(-540, 0, 0, 1)));
    // Both corners share x = -540 and differ in y, so the track lets the fortress move up and down
    // but not sideways.
    EXPECT_EQ(test::bitsOf(f->getTrack()),
              test::bitsOf(ulk::Box(ulk::vector4(-540, 200, 1, 1), ulk::vector4(-540, -300, 1, 1))));
    Fortress::Core* core = f->getCore();
    ASSERT_NE(core, nullptr);
    // The strength scales the life: 400 * 1.5 = 600, and the level of 2 set above does not enter
    // into it.
    EXPECT_EQ(core->getLife(), 400 * 1.5f);
    EXPECT_FALSE(core->invincible);
    const uint32_t group = core->getGroup();
    EXPECT_NE(group, 0u);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(f->getArmour(i), nullptr);
        EXPECT_EQ(f->getArmour(i)->getGroup(), group);
        EXPECT_EQ(f->getArmour(i)->getParent(), f);
    }
    EXPECT_EQ(test::bitsOf(f->getArmour(1)->box),
              test::bitsOf(ulk::Box(ulk::vector4(100, 210, 50, 1), ulk::vector4(-100, 55, -50, 1))));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(f->getGate(i)->getGroup(), group);
    // The left fortress is turned about y: its local +x points to -x.
    const ulk::vector4 front = ulk::matrix44::transform(f->getMatrix(), ulk::vector4(100, 0, 0, 1));
    EXPECT_NEAR(front.x, -640, 1e-3);
    Fortress* right = Fortress::build(false, 1);
    const ulk::vector4 back = ulk::matrix44::transform(right->getMatrix(), ulk::vector4(100, 0, 0, 1));
    EXPECT_NEAR(back.x, 640, 1e-3);
    // Two fortresses in one match must not share a group, while the pieces within one must.
    EXPECT_NE(right->getCore()->getGroup(), group);
}

TEST_F(FortressTest, StreamFormsAndRoundTrips) {
    Fortress* f = Fortress::build(false, 1);
    Team* team = new Team();
    f->setTeam(team);
    EXPECT_EQ(f->getCore()->getTeam(), team);
    EXPECT_EQ(f->getFort(3)->getTeam(), team);
    // One step brings the count in the expected bytes below to 1.
    match.step();
    const std::vector<char> body = ruletest::bodyOf(*f);
    Bytes t;
    t.i32(f->getCore()->getId());
    t.i32(f->getGear(0)->getId()).i32(f->getGear(1)->getId());
    t.i32(f->getGate(0)->getId()).i32(f->getGate(1)->getId());
    for (int i = 0; i < 7; ++i) t.i32(f->getArmour(i)->getId());
    for (int i = 0; i < 4; ++i) t.i32(f->getFort(i)->getId());
    t.u8(0);                        // side
    t.i32(1);                       // count
    t.i32(0);                       // state
    t.vec4(540, 200, 1, 1).vec4(540, -300, 1, 1);  // track: max, min
    // Only the end of the body is compared, because the bytes of the base part come first. The
    // tail is 16 ids of 4 bytes, one byte for the side, two 4-byte numbers and two vectors of 16
    // bytes: 64 + 1 + 8 + 32 = 105.
    EXPECT_EQ(hex(std::vector<char>(body.end() - t.bytes.size(), body.end())), hex(t.bytes));
    Fortress* copy = test::registryRoundTrip<Fortress>(match, *f);
    ASSERT_NE(copy, nullptr);
    // The stream carries ids, so the copy is linked to the pieces already in the match and gets
    // the same core pointer, not a second core.
    EXPECT_EQ(copy->getCore(), f->getCore());
    EXPECT_EQ(copy->getTeam(), team);

    Fortress::Core* core = f->getCore();
    const std::vector<char> cb = ruletest::bodyOf(*core);
    const std::vector<char> coreTail = Bytes().f32(1).vec4(core->barColor).bytes;
    EXPECT_EQ(hex(std::vector<char>(cb.end() - coreTail.size(), cb.end())), hex(coreTail));
    EXPECT_NE(test::registryRoundTrip<Fortress::Core>(match, *core), nullptr);
    Fortress::Parts* plate = f->getArmour(0);
    // The components differ from one another, so a swapped order in the stream would show in the
    // comparison.
    plate->glow = ulk::vector4(0.5f, 0.25f, 0, 1);
    const std::vector<char> pb = ruletest::bodyOf(*plate);
    const std::vector<char> glow = Bytes().vec4(0.5f, 0.25f, 0, 1).bytes;
    EXPECT_EQ(hex(std::vector<char>(pb.end() - 16, pb.end())), hex(glow));
    EXPECT_NE(test::registryRoundTrip<Fortress::Parts>(match, *plate), nullptr);
}

TEST_F(FortressTest, TracksTheNearestEnemyShipInsideItsTrack) {
    Fortress* f = Fortress::build(false, 1);
    Team* own = new Team();
    f->setTeam(own);
    PlayerRef p = match.join(1, "a");
    p->ship->setPosition(ulk::vector4(0, 400, 0, 1));
    match.step();
    // The ship at y = 400 is above the track, whose top is 200, so the fortress aims at 200. It
    // closes 0.002 of the gap in a frame: 0 - (0 - 200) * 0.002 = 0.4.
    const float expected = 0.0f - (0.0f - 200.0f) * 0.002f;
    EXPECT_FLOAT_EQ(f->getRelativePosition().y, expected);
    EXPECT_FLOAT_EQ(f->getRelativePosition().x, 540.0f);
}

TEST_F(FortressTest, CoreDamageBarAndCrushing) {
    Fortress* f = Fortress::build(false, 1);
    Fortress::Core* core = f->getCore();
    // This step comes before the life is read, so that later comparisons start from a core that
    // has already been updated once.
    match.step();
    const float life = core->getLife();
    match.sync().sendDamageMessage(nullptr, core, 5, nullptr);
    match.step();
    EXPECT_EQ(core->getLife(), life - 5);
    // Red at the hit, then eased once in the same frame's update.
    EXPECT_GT(core->barColor.x, 0.98f);
    EXPECT_LT(core->barColor.y, 0.05f);
    match.steps(200);
    EXPECT_NEAR(core->barColor.x, 0.8f, 1e-3);
    EXPECT_NEAR(core->barColor.z, 1.0f, 1e-3);
    // From here on the core takes no damage: the second hit of 5 leaves the life at life - 5, and
    // so do the collisions below.
    core->invincible = true;
    match.sync().sendDamageMessage(nullptr, core, 5, nullptr);
    match.step();
    EXPECT_EQ(core->getLife(), life - 5);

    // The two probes differ only in their kind, so the different outcome shows that the core
    // chooses what to crush by kind.
    Thing* debris = new Thing(0xC02);
    Thing* wall = new Thing(0x404);
    match.sync().sendCollideMessage(debris, core, ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0), 1);
    match.sync().sendCollideMessage(wall, core, ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0), 1);
    MediumBlock* block = new MediumBlock();
    match.sync().sendCollideMessage(block, core, ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0), 1);
    // Two steps leave room for the core to handle the collisions and for its destroy messages to
    // arrive. The debris must still have been told just once.
    match.steps(2);
    EXPECT_EQ(destroys(*debris, "destroy 0"), 1u);
    EXPECT_EQ(destroys(*wall, "destroy 0"), 0u);
    EXPECT_TRUE(block->isDead());
    EXPECT_EQ(core->getLife(), life - 5);
}

TEST_F(FortressTest, DestructionSequence) {
    Fortress* f = Fortress::build(false, 1);
    Fortress::Core* core = f->getCore();
    Fortress::Parts* armour[7];
    // The pointers are taken while the fortress is whole, so the checks below do not depend on
    // what getArmour returns after a piece has died.
    for (int i = 0; i < 7; ++i) armour[i] = f->getArmour(i);
    match.step();
    // Setting the life directly skips the damage message; the next step finds the core at zero and
    // starts the sequence with a count of 0.
    core->setLife(0);
    match.step();
    EXPECT_EQ(f->getState(), Fortress::DESTROYED);
    EXPECT_EQ(f->getCount(), 0);
    match.steps(249);  // n = 249
    // The glow grows by 0.003 a frame, so after 249 frames it is 0.747.
    EXPECT_NEAR(armour[0]->glow.x, 0.003f * 249, 1e-4);
    EXPECT_FALSE(armour[3]->isDead());
    match.steps(2);  // n = 250 sent, handled at 251
    EXPECT_TRUE(armour[3]->isDead());
    EXPECT_FALSE(armour[6]->isDead());
    match.steps(419 - 251);  // n = 419
    EXPECT_TRUE(armour[1]->isDead());
    EXPECT_FALSE(f->isDead());
    EXPECT_FALSE(core->isDead());
    // This reaches n = 421. The core and the fortress outlast the armour and are both gone by
    // then, which is why the rule tests wait more than 420 frames before they expect a null core.
    match.steps(2);
    EXPECT_TRUE(core->isDead());
    EXPECT_TRUE(f->isDead());
}

class TeamFortressRuleTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    Rule* start(float strength) {
        Rule* r = new Rule(strength);
        // Without this the match's join, leave and step would not reach the rule. It is set after
        // construction, so the constructor runs while the match has no rule yet.
        match.rule = r;
        return r;
    }
    Match match;
};

TEST_F(TeamFortressRuleTest, ConstructionAndJoining) {
    Rule* rule = start(1);
    EXPECT_EQ(match.areaMax.x, 200);
    EXPECT_EQ(test::bitsOf(getGlobalsBox1()), test::bitsOf(ulk::Box(ulk::vector4(1000, 1000, 1000, 1))));
    EXPECT_EQ(test::bitsOf(getGlobalsBox2()), test::bitsOf(ulk::Box(ulk::vector4(583, 456, 100, 1))));
    ASSERT_NE(rule->getCore(0), nullptr);
    EXPECT_EQ(rule->getCore(0)->getTeam(), rule->getTeam(0));
    EXPECT_LT(rule->getCore(0)->getPosition().x, 0);
    PlayerRef a(new ruletest::Player(1, "a"));
    PlayerRef b(new ruletest::Player(2, "b"));
    PlayerRef c(new ruletest::Player(3, "c"));
    for (const PlayerRef& p : {a, b, c}) {
        // The players are listed by hand instead of through join(), so no ships are made and the
        // positions checked below come from addPlayer alone. Listing comes before addPlayer so
        // that the match's player count already includes the newcomer.
        match.players.push_back(p);
        rule->addPlayer(p);
    }
    EXPECT_TRUE(rule->getTeam(0)->hasRecord(1));
    EXPECT_TRUE(rule->getTeam(1)->hasRecord(2));
    EXPECT_TRUE(rule->getTeam(0)->hasRecord(3));
    EXPECT_EQ(a->position.x, -200);
    EXPECT_EQ(b->position.x, 200);
    ASSERT_FALSE(match.comments.empty());
    EXPECT_EQ(match.comments.back(), "team_fortress+light+3players");
    // This player has no ship, so leaving only takes it off the list and tells the rule.
    match.leave(2);
    EXPECT_FALSE(rule->getTeam(1)->hasRecord(2));
}

TEST_F(TeamFortressRuleTest, DeadPlayersComeBackOnTheirSide) {
    start(1);
    PlayerRef a = match.join(1, "a");
    PlayerRef b = match.join(2, "b");
    match.step();
    b->ship->setPosition(ulk::vector4(-300, 0, 0, 1));
    // This step copies the ship's place to the player, so b would come back at x = -300, on the
    // other side, if the rule did not move it.
    match.step();
    match.killShip(*b);
    match.step();
    // In this frame the match looked at the player before the rule did, so nothing has been
    // counted down yet and the full 600 remains.
    EXPECT_EQ(b->respawnTime, 600);
    match.steps(590);
    // Ten frames are left on the countdown. The position has to be right before it ends, because
    // respawn() makes the ship wherever the player's position is.
    EXPECT_EQ(b->position.x, 200);
    match.steps(10);
    ASSERT_NE(b->ship, nullptr);
    EXPECT_EQ(b->ship->getPosition().x, 200);
}

TEST_F(TeamFortressRuleTest, OneCoreFallsWinnerInvincibleLosersBlowUp) {
    Rule* rule = start(1);
    match.localSID = 1;
    PlayerRef a = match.join(1, "a");  // team 1
    PlayerRef b = match.join(2, "b");  // team 2
    PlayerRef c = match.join(3, "c");  // team 1
    PlayerRef d = match.join(4, "d");  // team 2
    Thing* enemy = new Thing(0x402);
    match.step();
    rule->getCore(1)->setLife(0);
    // This is results frame 0. The counts below add up from here: 2, then 422, 519, 522, 562, 700
    // and at last 1200.
    match.step();
    EXPECT_EQ(rule->getState(), Rule::RESULTS);
    EXPECT_TRUE(rule->getCore(0)->invincible);
    match.steps(2);
    EXPECT_EQ(destroys(*enemy, "destroy 1"), 1u);
    EXPECT_EQ(rule->getScript(), nullptr);
    EXPECT_EQ(dynamic_cast<ruletest::Ship*>(a->ship)->invincible, 9999);
    match.steps(420);  // the fortress has destroyed its core
    EXPECT_EQ(rule->getCore(1), nullptr);
    ASSERT_NE(b->ship, nullptr);
    match.steps(519 - 422);  // results frame 519
    EXPECT_NE(b->ship, nullptr);
    match.steps(3);  // 520, a multiple of 40, destroys; then killed and dropped
    EXPECT_EQ(b->ship, nullptr);
    // The losers go one at a time, 40 frames apart: b at 520 = 13 * 40 and d at 560 = 14 * 40.
    EXPECT_NE(d->ship, nullptr);
    match.steps(40);  // frame 560 and the two after
    EXPECT_EQ(d->ship, nullptr);
    EXPECT_NE(a->ship, nullptr);
    // The match counts this down in each frame without a ship, yet it still reads 9999 some 40
    // frames after b's ship went. The rule therefore keeps setting it again, and a loser does not
    // return during the results.
    EXPECT_EQ(b->respawnTime, 9999);
    match.steps(700 - 562);  // frame 700
    rule::team_fortress::Result* result = match.first<rule::team_fortress::Result>();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(match.first<rule::team_fortress::Black>(), nullptr);
    EXPECT_EQ(result->text,
              L"                you win!\n\n"
              L"team1\n\n"
              L"         a : 0 kill, 0 death\n"
              L"         c : 0 kill, 0 death\n"
              L"\n"
              L"team2\n\n"
              L"         b : 0 kill, 0 death\n"
              L"         d : 0 kill, 0 death\n"
              L"\n");
    // Frame 1199 is the last one before the end; the step after it, frame 1200, calls endGame()
    // exactly once.
    match.steps(499);
    EXPECT_EQ(match.endGames, 0);
    match.step();
    EXPECT_EQ(match.endGames, 1);
}

TEST_F(TeamFortressRuleTest, BothCoresTogetherIsADrawWithoutInvincibility) {
    Rule* rule = start(1);
    match.step();
    rule->getCore(0)->setLife(0);
    // Both lives are zeroed between the same two steps, so the rule finds both cores fallen in one
    // frame. With a step in between, the core still standing would win and turn invincible.
    rule->getCore(1)->setLife(0);
    match.step();
    EXPECT_EQ(rule->getState(), Rule::RESULTS);
    EXPECT_FALSE(rule->getCore(0)->invincible);
    EXPECT_FALSE(rule->getCore(1)->invincible);
    match.steps(430);
    EXPECT_EQ(rule->getCore(0), nullptr);
    EXPECT_EQ(rule->getCore(1), nullptr);
    // The text is asked for directly, as frame 430 is well before the result appears at 700. The
    // headline is 16 spaces, 4 letters and 2 line breaks, which makes 22 characters.
    EXPECT_EQ(rule->resultText().substr(0, 22), "                draw\n\n");
}

TEST_F(TeamFortressRuleTest, Headlines) {
    Rule* rule = start(1);
    match.join(1, "a");
    match.join(2, "b");
    struct Case {
        int32_t local;
        bool fall0, fall1;
        const char* headline;
    };
    // Player 1 is on the first team and player 2 on the second, so a player wins when only the
    // other side's core is gone. Id 9 belongs to nobody and loses, and with both cores standing
    // player 1 loses as well.
    const Case cases[] = {
        {1, true, true, "                draw\n\n"},     {1, false, true, "                you win!\n\n"},
        {2, false, true, "                you lose...\n\n"}, {2, true, false, "                you win!\n\n"},
        {9, true, false, "                you lose...\n\n"}, {1, false, false, "                you lose...\n\n"},
    };
    match.step();
    for (const Case& c : cases) {
        match.localSID = c.local;
        ulk::bbuffer b;
        // Drop the cores as the rule would after they died.
        Rule* copy = nullptr;
        {
            const std::vector<char> body = ruletest::bodyOf(*rule);
            std::vector<char> edited = body;
            // The body ends with the two core ids, 8 bytes, and then the script id, 4 bytes, so
            // the core ids start 12 bytes before the end. A change to the end of the rule's stream
            // must be followed here.
            const size_t coreIds = body.size() - 4 - 8;
            const uint32_t zero = 0;
            // A zero id links to no object, so the copy sees that core as fallen while the
            // original rule and its cores stay as they were for the next case.
            if (c.fall0) std::memcpy(&edited[coreIds], &zero, 4);
            if (c.fall1) std::memcpy(&edited[coreIds + 4], &zero, 4);
            ulk::bbuffer in;
            in.write(edited.data(), static_cast<int64_t>(edited.size()));
            // Emptied before the copy is read, so that reconstructLinkage() below works on this
            // copy's ids and not on leftovers.
            clearLinkageQueue();
            copy = new Rule(in);
            match.adopt(copy);
            copy->reconstructLinkage();
        }
        const std::string text = copy->resultText();
        // Only the start is compared, since the list of teams and players follows the headline.
        EXPECT_EQ(text.substr(0, std::strlen(c.headline)), c.headline) << c.local << c.fall0 << c.fall1;
    }
}

TEST_F(TeamFortressRuleTest, StreamForm) {
    Rule* rule = start(1);
    match.step();
    const std::vector<char> body = ruletest::bodyOf(*rule);
    const std::vector<char> tail = Bytes()
                                       .i32(0)  // state
                                       .i32(rule->getBackground()->getId())  // background
                                       .i32(rule->getTeam(0)->getId())
                                       .i32(rule->getTeam(1)->getId())
                                       .i32(rule->getCore(0)->getId())
                                       .i32(rule->getCore(1)->getId())
                                       .i32(rule->getScript()->getId())
                                       .bytes;
    // Seven ids and numbers of 4 bytes make a tail of 28 bytes. The headline test edits the core
    // ids by their place in this order.
    EXPECT_EQ(hex(std::vector<char>(body.end() - tail.size(), body.end())), hex(tail));
    Rule* copy = test::registryRoundTrip<Rule>(match, *rule);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCore(1), rule->getCore(1));
}

// The gears hold the gates fully open for 29 frames, then turn back.
TEST_F(FortressTest, GearsHoldTheGatesOpenThenClose) {
    Fortress* f = Fortress::build(false, 1);
    for (int i = 0; i < 29; ++i) match.step();
    EXPECT_FLOAT_EQ(f->getGear(0)->rot, 1080);
    // The two gates move in opposite directions by the same amount, 70 up and 70 down.
    EXPECT_NEAR(f->getGate(0)->getRelativePosition().y, 70, 1e-3);
    EXPECT_NEAR(f->getGate(1)->getRelativePosition().y, -70, 1e-3);
    for (int i = 0; i < 10; ++i) match.step();
    // Ten steps later only the direction is checked: the gear is turning back and takes the gate
    // with it.
    EXPECT_LT(f->getGear(0)->rot, 1080);
    EXPECT_LT(f->getGate(0)->getRelativePosition().y, 70);
}

}  // namespace
}  // namespace zorvan
