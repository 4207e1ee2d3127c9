/*
 * Drives the horde wave scripts by frame number and checks what they spawn, where it is placed,
 * when a script ends and how it is stored. Most tests call run, which hands frame numbers straight
 * to process; record turns the new objects into Spawn rows, and the query helpers filter those
 * rows by frame or kind. End frames come from stepping a wave until it reports itself dead. Random
 * placement is checked by repeating the draws on a second generator with the fixture's seed, so
 * the order and number of draws matter, and a test that compares draws later on installs a fresh
 * generator first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ulk/Random.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/HeavyFighter.h"
#include "zorvan/actors/HeavyFighterControler.h"
#include "zorvan/actors/LargeCarrier.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/HordeWaves.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using ruletest::Match;
using test::Bytes;
using test::hex;

// One spawned enemy as the script left it.
struct Spawn {
    // Tag chosen by record. The queries compare this string, so a new tag has to be weighed
    // against the exclusion list in enemiesAt as well.
    std::string kind;
    float x, y;
    // Both stay 0 for blocks, zabs, platforms and hatches, whose direction record does not read.
    float dx, dy;  // direction, when the enemy has one
    // Read from a Fighter_Straight controler; a fighter with another controler keeps 0.
    float speed;   // fighters only
    // The number handed to process, not the wave's own count.
    int32_t frame;
};

class HordeWaveTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so match already exists when the globals are
    // reset. Drift, late phase and generator are shared outside the fixture, so they are set here
    // for every test rather than inherited from the one before.
    HordeWaveTest() {
        resetGlobals();
        setDriftVelocity(0, -0.012f, 0);
        setLatePhase(false);
        // Seeded like the local generators in the tests, which therefore produce the same sequence
        // and can predict a placement.
        setStageGenerator(new ulk::Random(seed));
    }
    // Runs while match is still alive, since members are destroyed after this body. Late phase is
    // cleared because one test turns it on.
    ~HordeWaveTest() override {
        setLatePhase(false);
        setStageGenerator(nullptr);
    }

    // Runs the script's frames first..last straight through process, so
    // what it spawns is seen before anything moves.
    void run(rule::IWave& wave, int32_t first, int32_t last) {
        // Both ends are included: run(wave, 0, 0) plays exactly one frame.
        for (int32_t a = first; a <= last; ++a) {
            // New objects are taken to be those appended past this size. Whatever an earlier wave
            // or run left in the match sits below it and is not recorded again.
            const size_t before = match.getObjects().size();
            wave.process(a);
            const std::vector<GameObject*>& objects = match.getObjects();
            for (size_t i = before; i < objects.size(); ++i) record(objects[i], a);
        }
    }
    // The first cast that matches decides the tag, so a derived type has to be tested before its
    // base. Ground blocks are tried ahead of LargeBlock for this reason.
    void record(GameObject* o, int32_t a) {
        Spawn s{"", 0, 0, 0, 0, 0, a};
        if (Fighter* f = dynamic_cast<Fighter*>(o)) {
            s.kind = "fighter";
            s.dx = f->direction.x;
            s.dy = f->direction.y;
            if (Fighter_Straight* c = dynamic_cast<Fighter_Straight*>(f->getControler().get())) s.speed = c->speed;
        } else if (Shell* sh = dynamic_cast<Shell*>(o)) {
            // Two tags cover all shells: one without a gravity missile controler counts as
            // "burst", whatever else steers it.
            const bool gravity = dynamic_cast<Shell_GravityMissile*>(sh->getControler().get()) != nullptr;
            s.kind = gravity ? "gravity" : "burst";
            s.dx = sh->direction.x;
            s.dy = sh->direction.y;
        } else if (dynamic_cast<rule::LargeBlockGround*>(o)) {
            s.kind = "ground";
        } else if (dynamic_cast<LargeBlock*>(o)) {
            s.kind = "large";
        } else if (dynamic_cast<MediumBlock*>(o)) {
            s.kind = "medium";
        } else if (Egg* e = dynamic_cast<Egg*>(o)) {
            s.kind = "egg";
            s.dx = e->direction.x;
            s.dy = e->direction.y;
        } else if (dynamic_cast<Zab*>(o)) {
            s.kind = "zab";
        } else if (WeakIterator* w = dynamic_cast<WeakIterator*>(o)) {
            s.kind = "weak";
            s.dx = w->direction.x;
            s.dy = w->direction.y;
        } else if (HeavyFighter* h = dynamic_cast<HeavyFighter*>(o)) {
            s.kind = "heavy";
            s.dx = h->direction.x;
            s.dy = h->direction.y;
        } else if (LargeCarrier* c = dynamic_cast<LargeCarrier*>(o)) {
            s.kind = "carrier";
            s.dx = c->direction.x;
            s.dy = c->direction.y;
        } else if (dynamic_cast<rule::LargeSpinningGround*>(o)) {
            s.kind = "rushpad";
        } else if (dynamic_cast<rule::MediumSpinningGround*>(o)) {
            s.kind = "pad";
        } else if (SmallHatch* sh = dynamic_cast<SmallHatch*>(o)) {
            // The medium platforms by what their hatches do.
            const bool laser = dynamic_cast<Hatch_Laser*>(sh->getControler().get()) != nullptr;
            // Likewise, a small hatch without a laser controler is tagged "minehatch".
            s.kind = laser ? "laserhatch" : "minehatch";
        } else {
            // Leaves before the push, so untagged objects do not show up in any size or count the
            // tests compare.
            return;  // parts and the like
        }
        // Read in the same frame as the spawn, before any step, so this is the exact place the
        // script chose.
        const ulk::vector4& p = o->getPosition();
        s.x = p.x;
        s.y = p.y;
        spawns.push_back(s);
    }
    // Keeps spawn order, which the tests rely on when they index the result. Playing a frame twice
    // would merge both sets under one number, hence the spawns.clear() before a replay.
    std::vector<Spawn> at(int32_t frame) const {
        std::vector<Spawn> found;
        for (const Spawn& s : spawns)
            if (s.frame == frame) found.push_back(s);
        return found;
    }
    // The frame's spawns but the falling blocks and the platforms.
    std::vector<Spawn> enemiesAt(int32_t frame) const {
        // Works by exclusion: a kind missing from the list below counts as an enemy.
        std::vector<Spawn> found;
        for (const Spawn& s : at(frame))
            if (s.kind != "medium" && s.kind != "large" && s.kind != "ground" && s.kind != "pad" &&
                s.kind != "rushpad" && s.kind != "minehatch" && s.kind != "laserhatch")
                found.push_back(s);
        return found;
    }
    // A kind that did not spawn has no key here. Tests that look up such a kind copy the map
    // first, because operator[] then inserts it with 0.
    std::map<std::string, int> counts() const {
        std::map<std::string, int> c;
        for (const Spawn& s : spawns) ++c[s.kind];
        return c;
    }
    // Drops a frame only when it equals the one just added: three fighters at 70 give a single 70.
    // This is enough while frames are run in ascending order.
    std::vector<int32_t> framesOf(const std::string& kind) const {
        std::vector<int32_t> f;
        for (const Spawn& s : spawns)
            if (s.kind == kind && (f.empty() || f.back() != s.frame)) f.push_back(s.frame);
        return f;
    }
    // The script run through the match's updates: the last frame it sees
    // before its own kill takes effect.
    int32_t lastFrameSeen(rule::IWave* wave, int limit) {
        // The limit has to lie beyond the expected end, or the result is merely where the stepping
        // stopped. The count is one ahead of the frame last handled: a final count of 2502 means
        // frame 2501.
        for (int i = 0; i < limit && !wave->isDead(); ++i) match.step();
        return wave->getCount() - 1;
    }
    // Stored as the IWave part under its own name; a copy read back writes
    // the same bytes.
    template <typename W>
    void checkStream(W& wave, const std::string& name) {
        // The layout checked is a 4-byte name length, the name, the wave's data and a 4-byte count
        // at the very end. For "class zorvan::rule::horde::Wave1" the length is 32.
        ulk::bbuffer b;
        SerializeObject(b, wave);
        const std::vector<char> bytes = b.bytes();
        const std::vector<char> head = Bytes().i32(static_cast<int32_t>(name.size())).bytes;
        // Guards the iterator arithmetic below. With a 32-character name more than 4 + 32 + 4 = 40
        // bytes are required, so something must lie between name and count. A failed ASSERT leaves
        // this helper only; the calling test goes on.
        ASSERT_GT(bytes.size(), head.size() + name.size() + 4);
        EXPECT_EQ(hex(std::vector<char>(bytes.begin(), bytes.begin() + 4)), hex(head));  // name length
        EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(name.size())), name);
        const std::vector<char> count = Bytes().i32(wave.getCount()).bytes;  // count, last
        EXPECT_EQ(hex(std::vector<char>(bytes.end() - 4, bytes.end())), hex(count));
        W* copy = test::registryRoundTrip<W>(match, wave);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getCount(), wave.getCount());
    }

    // Shared by the stage generator and the tests' own generators; the predictions hold only while
    // both use the same value.
    static constexpr uint32_t seed = 7;
    Match match;
    // Grows over all runs of a test until it is cleared.
    std::vector<Spawn> spawns;
};

// Compares the position only, so the kind needs its own check. The tolerance leaves room for
// square roots and rounding: neighbouring floats near 700 are already about 0.00006 apart.
void expectNear(const Spawn& s, float x, float y) {
    EXPECT_NEAR(s.x, x, 1e-3) << s.kind << " at frame " << s.frame;
    EXPECT_NEAR(s.y, y, 1e-3) << s.kind << " at frame " << s.frame;
}

// ---------------------------------------------------------------- makers

TEST_F(HordeWaveTest, RuleMakesEachBuiltWaveByNumber) {
    // Numbers wrap after 15, so 16 gives Wave1 again and 19 gives Wave4. A null result would fail
    // too, as dynamic_cast of null is null.
    EXPECT_NE(dynamic_cast<rule::horde::Wave1*>(rule::horde::createWave(1)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave1*>(rule::horde::createWave(16)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave2*>(rule::horde::createWave(2)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave2*>(rule::horde::createWave(17)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave3*>(rule::horde::createWave(3)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave4*>(rule::horde::createWave(19)), nullptr);
    EXPECT_NE(dynamic_cast<rule::horde::Wave5*>(rule::horde::createWave(5)), nullptr);
}

// ---------------------------------------------------------------- Wave1

TEST_F(HordeWaveTest, Wave1Timetable) {
    rule::horde::Wave1& wave = *new rule::horde::Wave1();  // the match owns it
    // Checked before any frame is run, so the area and the player's box must be in place as soon
    // as the wave exists.
    EXPECT_FLOAT_EQ(match.areaMax.x, 50);
    EXPECT_FLOAT_EQ(match.areaMin.y, -100);
    EXPECT_FLOAT_EQ(getGlobals()->playerBox.max.y, 387);
    run(wave, 0, 2600);

    // Rows by frame: 5 x 3, 6 x 4, 6 x 5, 8 x 6 and 17 x 7 fighters, and
    // nothing else; no stage draws.
    EXPECT_EQ(counts(), (std::map<std::string, int>{{"fighter", 15 + 24 + 30 + 48 + 119}}));
    // With no draws, the positions below can be plain constants instead of values predicted from
    // the seed.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 0u);
    const std::vector<int32_t> frames = framesOf("fighter");
    EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.begin() + 7),
              (std::vector<int32_t>{70, 140, 210, 280, 350, 455, 520}));
    // The seventeenth volley of seven: volleys 50 frames apart from 1700 reach 1700 + 16 x 50 =
    // 2500.
    EXPECT_EQ(frames.back(), 2500);
    EXPECT_TRUE(at(401).empty());
    EXPECT_EQ(at(1210).size(), 6u);
    EXPECT_EQ(at(1595).size(), 6u);

    const std::vector<Spawn> first = at(70);
    ASSERT_EQ(first.size(), 3u);
    const float speeds[] = {1.5f, 1.6f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        // Top to bottom: y is 100, 0 and -100 for i = 0, 1, 2.
        expectNear(first[i], 700, 100 - 100 * i);
        EXPECT_NEAR(first[i].dx, -1, 1e-5);
        EXPECT_FLOAT_EQ(first[i].speed, speeds[i]);
    }
    const std::vector<Spawn> down = at(455);
    ASSERT_EQ(down.size(), 4u);
    expectNear(down[0], 150, 700);
    EXPECT_NEAR(down[0].dy, -1, 1e-5);
    EXPECT_FLOAT_EQ(down[1].speed, 1.8f);
    const std::vector<Spawn> right = at(840);
    ASSERT_EQ(right.size(), 5u);
    expectNear(right[2], -700, 0);
    EXPECT_FLOAT_EQ(right[2].speed, 2.1f);
}

// The cross-fire turns 10 degrees a volley: at 1700 it runs along x, at
// 2150 (90 degrees) along y.
TEST_F(HordeWaveTest, Wave1CrossFireTurns) {
    // Only two distant frames are played, so the heading has to follow from the frame number and
    // not from a running angle. Frame 2150 is volley (2150 - 1700) / 50 = 9, and 9 x 10 gives the
    // 90 degrees.
    rule::horde::Wave1& wave = *new rule::horde::Wave1();  // the match owns it
    run(wave, 1700, 1700);
    run(wave, 2150, 2150);
    const std::vector<Spawn> flat = at(1700);
    ASSERT_EQ(flat.size(), 7u);
    // d = (-1, 0), p = (0, -1)
    expectNear(flat[0], 700, -150);
    // A volley is three fighters on one side and four on the other, 150 apart within a side. The
    // first three stand at -700 d plus an offset along p of 150, 0 or -150; the four stand at +700
    // d, from 225 to -225.
    expectNear(flat[1], 700, 0);
    expectNear(flat[2], 700, 150);
    EXPECT_NEAR(flat[0].dx, -1, 1e-5);
    expectNear(flat[3], -700, -225);
    expectNear(flat[6], -700, 225);
    EXPECT_NEAR(flat[3].dx, 1, 1e-5);
    for (const Spawn& s : flat) EXPECT_FLOAT_EQ(s.speed, 2.5f);

    const std::vector<Spawn> turned = at(2150);
    ASSERT_EQ(turned.size(), 7u);
    // d = (0, -1), p = (1, 0)
    expectNear(turned[0], 150, 700);
    // The same formula after the turn: -700 d = (0, 700) and 150 p = (150, 0) give (150, 700) for
    // the first fighter, and 700 d + 225 p gives (225, -700) for the fourth.
    EXPECT_NEAR(turned[0].dy, -1, 1e-5);
    expectNear(turned[3], 225, -700);
    EXPECT_NEAR(turned[3].dy, 1, 1e-5);
}

TEST_F(HordeWaveTest, Wave1LatePhaseUpgradesAndEndsAfter2500) {
    // Set before the wave is built and stepped, so that every fighter it spawns falls in the late
    // phase.
    setLatePhase(true);
    rule::horde::Wave1* wave = new rule::horde::Wave1();
    EXPECT_EQ(lastFrameSeen(wave, 3000), 2501);
    std::vector<Fighter*> fighters = match.all<Fighter>();
    // 15 + 24 + 30 + 48 + 119 = 236, the whole timetable, so all fighters must still be listed
    // when the wave ends. It also keeps the loop below from passing on an empty list.
    ASSERT_EQ(fighters.size(), 236u);
    for (Fighter* f : fighters) EXPECT_TRUE(f->upgraded);
}

TEST_F(HordeWaveTest, Wave1StreamForm) {
    rule::horde::Wave1* wave = new rule::horde::Wave1();
    // Steps first, so that the count has moved on from its start by the time it is stored.
    match.steps(5);
    checkStream(*wave, "class zorvan::rule::horde::Wave1");
}

// ---------------------------------------------------------------- Wave2

TEST_F(HordeWaveTest, Wave2BlockRainDrawsInOrder) {
    rule::horde::Wave2& wave = *new rule::horde::Wave2();  // the match owns it
    run(wave, 0, 0);
    // Frame 0: medium block (s1, s2), then large block (s1, s2).
    ulk::Random r(seed);
    // A draw g becomes 2g - 1, so 0.75 gives 0.5. Declarators in one declaration are evaluated
    // left to right, which makes m1 the first draw and m2 the second; two calls inside one
    // argument list would have no fixed order.
    const double m1 = 2 * r.genReal() - 1, m2 = 2 * r.genReal() - 1;
    const double l1 = 2 * r.genReal() - 1, l2 = 2 * r.genReal() - 1;
    const std::vector<Spawn> zero = at(0);
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_EQ(zero[0].kind, "medium");
    // The first draw sets the height and the second the sideways place, the reverse of what the
    // argument order here suggests.
    expectNear(zero[0], static_cast<float>(280 * m2), static_cast<float>(500 + 50 * m1));
    EXPECT_EQ(zero[1].kind, "large");
    expectNear(zero[1], static_cast<float>(180 * l2), static_cast<float>(500 + 50 * l1));
    // Two draws for each block and none by the blocks themselves.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 4u);
    MediumBlock* block = match.first<MediumBlock>();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->velocity.y, -0.03f);
}

TEST_F(HordeWaveTest, Wave2ShellRows) {
    rule::horde::Wave2& wave = *new rule::horde::Wave2();  // the match owns it
    run(wave, 0, 2100);
    std::map<std::string, int> c = counts();
    // 20 + 10 + 10 + 10 + 7 shell pairs; gravity: k = 5 of the second
    // row, k = 3, 6 of the third and fourth, k = 2 of the last.
    EXPECT_EQ(c["burst"] + c["gravity"], 2 * (10 + 10 + 10 + 10 + 7));
    EXPECT_EQ(c["gravity"], 2 * (1 + 2 + 2 + 1));
    // Integer division counts the multiples, and + 1 adds frame 0: 2000 / 35 = 57, so 58 blocks,
    // the last at 1995.
    EXPECT_EQ(c["medium"], 2000 / 35 + 1);
    EXPECT_EQ(c["large"], 2000 / 100 + 1);

    const std::vector<Spawn> first = enemiesAt(315);  // k = 0, with a block
    ASSERT_EQ(first.size(), 2u);
    expectNear(first[0], 600, -400);
    expectNear(first[1], -650, -400);
    EXPECT_NEAR(first[0].dx, -1, 1e-5);
    EXPECT_NEAR(first[1].dx, 1, 1e-5);

    // 700 is not a multiple of 30: the second row opens at 720 with k = 0.
    EXPECT_TRUE(enemiesAt(700).empty());
    const std::vector<Spawn> second = enemiesAt(720);
    ASSERT_EQ(second.size(), 2u);
    expectNear(second[0], 610, -450);
    expectNear(second[1], -610, -400);
    // The rows of this group are 30 frames apart, so k = 5 falls at 720 + 5 x 30 = 870.
    const std::vector<Spawn> k5 = enemiesAt(870);
    ASSERT_EQ(k5.size(), 2u);
    EXPECT_EQ(k5[0].kind, "gravity");
    EXPECT_EQ(k5[1].kind, "gravity");

    const std::vector<Spawn> third = enemiesAt(1125);  // k = 3
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].kind, "gravity");
    expectNear(third[0], 570, -160);

    const std::vector<Spawn> shells = enemiesAt(1560);  // k = 3, y = 400 - 240
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0].kind, "gravity");
    expectNear(shells[1], -650, 160);

    const std::vector<Spawn> last = enemiesAt(1740);  // k = 2, upwards
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].kind, "gravity");
    expectNear(last[0], -200, -650);
    expectNear(last[1], 200, -650);
    EXPECT_NEAR(last[0].dy, 1, 1e-5);
    EXPECT_TRUE(enemiesAt(1840).empty());
    // The last group fires every 20 frames: k = 2 at 1740 and k = 6 at 1820. Frame 1840 would be k
    // = 7, past its seven pairs.
    EXPECT_EQ(framesOf("burst").back(), 1820);
}

TEST_F(HordeWaveTest, Wave2EndsAfter2000AndStreams) {
    rule::horde::Wave2* wave = new rule::horde::Wave2();
    // The wave is stored early and then stepped on to its end, so writing it out must not disturb
    // the running script.
    match.steps(3);
    checkStream(*wave, "class zorvan::rule::horde::Wave2");
    EXPECT_EQ(lastFrameSeen(wave, 2500), 2001);
}

// ---------------------------------------------------------------- Wave3

TEST_F(HordeWaveTest, Wave3TerrainByNinetiesAndEggs) {
    rule::horde::Wave3& wave = *new rule::horde::Wave3();  // the match owns it
    run(wave, 0, 2300);
    // Terrain where floor(a / 90) mod 4 = 0 among the multiples of 110; 880
    // (880 / 110 = 8) is a plain block.
    EXPECT_EQ(framesOf("ground"), (std::vector<int32_t>{0, 440, 770, 1100, 1870, 2200}));
    ASSERT_EQ(at(880).size(), 3u);  // the block row, then two eggs
    // floor(880 / 90) = 9 and 9 mod 4 = 1, hence a plain block. At 440 the quotient is 4, the
    // remainder 0, and terrain comes instead.
    EXPECT_EQ(at(880)[0].kind, "large");
    std::map<std::string, int> c = counts();
    EXPECT_EQ(c["egg"], 10 + 14 + 10 + 12);
    // Twenty-one rows in all, six of them terrain, so 15 plain blocks. Terrain replaces a block
    // row and does not add to it.
    EXPECT_EQ(c["large"] + c["ground"], 2200 / 110 + 1);
    EXPECT_EQ(c["medium"], 2200 / 30 + 1);

    const std::vector<Spawn> first = enemiesAt(320);  // k = 0
    ASSERT_EQ(first.size(), 2u);
    // One component of 300 along a diagonal, about 212.13. An egg starts 300 back from its target
    // point: from (-100, -250) that puts the first at about (-312.13, -462.13).
    const float r = 300 / std::sqrt(2.0f);
    expectNear(first[0], -100 - r, -250 - r);
    expectNear(first[1], 100 + r, -250 - r);
    EXPECT_NEAR(first[0].dx, 1 / std::sqrt(2.0f), 1e-5);
    const std::vector<Spawn> later = enemiesAt(360);  // k = 1: 100 along n(-1, 0.7)
    ASSERT_EQ(later.size(), 2u);
    // Length of (-1, 0.7), about 1.2207. The target moves 100 along that unit vector, by (-81.92,
    // 57.35), and the egg is then set back by r on both axes, to about (-394.05, -404.79).
    const float n = std::sqrt(1.49f);
    expectNear(later[0], -100 - 100 / n - r, -250 + 70 / n - r);

    const std::vector<Spawn> top = enemiesAt(1200);
    ASSERT_EQ(top.size(), 2u);
    expectNear(top[0], -100 - r, 250 + r);

    // The ring: 30 degrees at 1600, from above left, flying in.
    const std::vector<Spawn> ring = enemiesAt(1600);
    ASSERT_EQ(ring.size(), 1u);
    // On a circle of radius 650 around the origin: 650 sin 30 = 325 to the left and 650 cos 30,
    // about 562.9, up. The heading below is this position negated and divided by 650.
    expectNear(ring[0], -325, 650 * std::sqrt(3.0f) / 2);
    EXPECT_NEAR(ring[0].dx, 0.5f, 1e-5);
    EXPECT_NEAR(ring[0].dy, -std::sqrt(3.0f) / 2, 1e-5);
}

// ---------------------------------------------------------------- Wave4

TEST_F(HordeWaveTest, Wave4ZabFormations) {
    rule::horde::Wave4& wave = *new rule::horde::Wave4();
    run(wave, 0, 0);
    // Medium block (2 draws), then terrain (2 draws and the ground's 6).
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 10u);
    // Starts at 1 because frame 0 was already played above; its spawns are still in the list and
    // count in the totals.
    run(wave, 1, 2300);
    EXPECT_EQ(counts()["zab"], 12 * 12);
    EXPECT_EQ(framesOf("ground"), (std::vector<int32_t>{0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200}));
    EXPECT_EQ(at(100)[0].kind, "medium");
    EXPECT_EQ(at(100)[1].kind, "large");

    const std::vector<Spawn> a = enemiesAt(200);
    ASSERT_EQ(a.size(), 12u);
    // Three zabs in each of four corners. Indexes 0 to 2 run outward from x = 120 to 320 in the
    // upper right, 3 opens the lower right, and 11 closes the lower left.
    expectNear(a[0], 120, 280);
    expectNear(a[2], 320, 280);
    expectNear(a[3], 120, -280);
    expectNear(a[8], -320, 280);
    expectNear(a[11], -320, -280);
    const std::vector<Spawn> b = enemiesAt(400);
    ASSERT_EQ(b.size(), 12u);
    // This formation is two columns instead: index 5 ends the left one at the bottom and 6 opens
    // the right one at the top.
    expectNear(b[0], -370, 300);
    expectNear(b[5], -370, -300);
    expectNear(b[6], 370, 300);
}

// ---------------------------------------------------------------- Wave5

TEST_F(HordeWaveTest, Wave5ArrowheadsShellsEggsAndZabs) {
    rule::horde::Wave5* wave = new rule::horde::Wave5();
    EXPECT_EQ(lastFrameSeen(wave, 3000), 2601);
    spawns.clear();
    // The first wave has used up draws by now, so the second instance gets a fresh sequence. What
    // the first one left in the match is not recorded, because run looks only at objects added
    // during its own frames.
    setStageGenerator(new ulk::Random(seed));
    rule::horde::Wave5& again = *new rule::horde::Wave5();
    run(again, 0, 2800);
    std::map<std::string, int> c = counts();
    // Arrowheads at 210 ... 2590; none at 2800, past the end.
    EXPECT_EQ(c["fighter"], 11 * 35);
    EXPECT_TRUE(at(2800).empty());
    EXPECT_EQ(c["burst"], 12);
    EXPECT_EQ(c["egg"], 14);
    EXPECT_EQ(c["zab"], 39);

    const std::vector<Spawn> arrow = enemiesAt(210);
    ASSERT_EQ(arrow.size(), 11u);
    expectNear(arrow[10], 600, -350);
    // Speeds differ within one arrowhead: index 0 flies at 5.5 and index 5 at 2.7, so the shape
    // changes in flight.
    EXPECT_FLOAT_EQ(arrow[0].speed, 5.5f);
    EXPECT_FLOAT_EQ(arrow[5].speed, 2.7f);
    EXPECT_NEAR(arrow[5].dx, -1, 1e-5);

    const std::vector<Spawn> shells = enemiesAt(740);
    ASSERT_EQ(shells.size(), 7u);
    expectNear(shells[6], -660, -360);
    const std::vector<Spawn> egg = enemiesAt(900);  // 0 degrees: from the top
    ASSERT_EQ(egg.size(), 1u);
    expectNear(egg[0], -150, 600);
    EXPECT_NEAR(egg[0].dy, -1, 1e-5);
    const std::vector<Spawn> zabs = enemiesAt(2160);
    ASSERT_EQ(zabs.size(), 13u);
    expectNear(zabs[0], -260, 360);
    expectNear(zabs[12], -260, -360);
    EXPECT_EQ(framesOf("ground").front(), 0);
    EXPECT_EQ(at(150)[0].kind, "large");
}

TEST_F(HordeWaveTest, Waves3To5StreamForms) {
    rule::horde::Wave3* w3 = new rule::horde::Wave3();
    rule::horde::Wave4* w4 = new rule::horde::Wave4();
    rule::horde::Wave5* w5 = new rule::horde::Wave5();
    // All three waves live in the same match and move on together.
    match.steps(2);
    checkStream(*w3, "class zorvan::rule::horde::Wave3");
    checkStream(*w4, "class zorvan::rule::horde::Wave4");
    checkStream(*w5, "class zorvan::rule::horde::Wave5");
}

// ---------------------------------------------------------------- Waves 6, 7

TEST_F(HordeWaveTest, Waves6And7HatchPlatforms) {
    struct Case {
        int wave;
        std::vector<int32_t> firstFrames;
        // Frames with at least one platform, not platforms: two in the same frame count once.
        size_t platforms;
        int32_t end;
    } cases[] = {
        {6, {180, 270, 360}, 30, 3001},  // 180 ... 2790 every 90
        {7, {175, 350, 525}, 16, 3401},  // none at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        spawns.clear();
        // Reseeded for each case, so wave 7 does not depend on how many draws wave 6 made.
        setStageGenerator(new ulk::Random(seed));
        rule::IWave* w = rule::horde::createWave(c.wave);
        ASSERT_NE(w, nullptr);
        std::vector<int32_t> frames;
        const size_t before = match.getObjects().size();
        // The bound decides the counts. Wave 7 puts its sixteenth platform at 16 x 175 = 2800, so
        // that frame must be included; wave 6 has its thirtieth at 180 + 29 x 90 = 2790.
        for (int32_t a = 0; a <= 2800; ++a) {
            const size_t n = match.getObjects().size();
            w->process(a);
            for (size_t i = n; i < match.getObjects().size(); ++i) {
                GameObject* o = match.getObjects()[i];
                if (dynamic_cast<rule::MediumSpinningGround*>(o) || dynamic_cast<rule::LargeSpinningGround*>(o))
                    if (frames.empty() || frames.back() != a) frames.push_back(a);
            }
        }
        (void)before;
        // Protects the begin() + 3 below, which would run past a shorter list.
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.begin() + 3), c.firstFrames);
        EXPECT_EQ(frames.size(), c.platforms);
        // The frames played by hand stop at 2800, before either end, so the script still has its
        // own end to reach here.
        EXPECT_EQ(lastFrameSeen(w, 4000), c.end);
    }
}

TEST_F(HordeWaveTest, Wave8Carriers) {
    rule::IWave* w = rule::horde::createWave(8);
    ASSERT_NE(dynamic_cast<rule::horde::Wave8*>(w), nullptr);
    EXPECT_FLOAT_EQ(match.areaMax.x, 100);
    // Nothing is stepped, so the carriers found below are still where they were spawned, and no
    // Spawn rows are needed.
    for (int32_t a = 0; a <= 3000; ++a) w->process(a);
    std::vector<LargeCarrier*> carriers = match.all<LargeCarrier>();
    ASSERT_EQ(carriers.size(), 9u);
    EXPECT_FLOAT_EQ(carriers[0]->getPosition().x, 390);
    EXPECT_FLOAT_EQ(carriers[1]->getPosition().x, -390);
    EXPECT_FLOAT_EQ(carriers[7]->getPosition().y, -900);
    EXPECT_NEAR(carriers[8]->direction.y, 1, 1e-5);
}

// ---------------------------------------------------------------- Waves 9 to 15

TEST_F(HordeWaveTest, EveryWaveNumberHasItsScript) {
    // Two full rounds of the fifteen scripts, so the wrap is checked for every number.
    for (int32_t wave = 1; wave <= 30; ++wave) {
        rule::IWave* w = rule::horde::createWave(wave);
        ASSERT_NE(w, nullptr) << wave;
        // 15 and 30 leave no remainder and stand for script 15; 16 gives 1 and 29 gives 14.
        const int32_t k = wave % 15 == 0 ? 15 : wave % 15;
        ulk::bbuffer b;
        SerializeObject(b, *w);
        const std::vector<char> bytes = b.bytes();  // name length (4), then the name
        // One byte of the length is enough, as the names have 32 or 33 characters and the low byte
        // is stored first. The mask keeps a signed char from turning negative.
        const std::string name(bytes.begin() + 4, bytes.begin() + 4 + (bytes[0] & 0xff));
        EXPECT_EQ(name, "class zorvan::rule::horde::Wave" + std::to_string(k)) << wave;
    }
}

TEST_F(HordeWaveTest, Wave9HeavyFightersFromBelow) {
    rule::horde::Wave9& wave = *new rule::horde::Wave9();
    EXPECT_FLOAT_EQ(match.areaMax.x, 100);
    EXPECT_FLOAT_EQ(getGlobals()->playerBox.max.x, 483);
    run(wave, 0, 2200);
    std::map<std::string, int> c = counts();
    // Five of the 17 come in the last row at 1250, which leaves 12 for the seven rows before it.
    EXPECT_EQ(c["heavy"], 17);
    EXPECT_EQ(c["medium"], 2100 / 40 + 1);
    EXPECT_EQ(framesOf("heavy"), (std::vector<int32_t>{100, 250, 400, 550, 700, 850, 1000, 1250}));
    const std::vector<Spawn> last = enemiesAt(1250);
    ASSERT_EQ(last.size(), 5u);
    // An arrowhead pointing up: the outer pair leads at -700, the inner pair follows 50 lower and
    // the single one in the middle 50 lower again.
    const float expected[5][2] = {{360, -700}, {-360, -700}, {180, -750}, {-180, -750}, {0, -800}};
    for (int i = 0; i < 5; ++i) {
        expectNear(last[i], expected[i][0], expected[i][1]);
        EXPECT_NEAR(last[i].dy, 1, 1e-5);
    }
    HeavyFighter* h = match.first<HeavyFighter>();
    ASSERT_NE(h, nullptr);
    EXPECT_NE(dynamic_cast<HeavyFighter_Straight*>(h->getControler().get()), nullptr);
    EXPECT_FLOAT_EQ(h->bound.max.x, 1200);
    EXPECT_FALSE(h->upgraded);
}

TEST_F(HordeWaveTest, Wave10GroundsBlocksAndWeakIterators) {
    rule::horde::Wave10& wave = *new rule::horde::Wave10();
    run(wave, 0, 2700);
    EXPECT_EQ(framesOf("ground"), (std::vector<int32_t>{100, 400, 700, 1000, 1300, 1600, 1900}));
    std::map<std::string, int> c = counts();
    // Multiples of 100 from 0 to 2600 make 27 rows, and terrain takes seven. Its steps of 300
    // would reach 2200 next, but that row is a plain block.
    EXPECT_EQ(c["large"], 27 - 7);  // 0 ... 2600, 2200 included
    EXPECT_EQ(at(2200)[0].kind, "large");
    EXPECT_EQ(c["medium"], 2600 / 30 + 1);
    EXPECT_EQ(c["weak"], 12);
    EXPECT_EQ(framesOf("weak"), (std::vector<int32_t>{100, 300, 500, 900, 1050, 1200, 1400, 1520, 1640, 2000, 2050}));
    // Copied, not bound by reference into the temporary vector. The checked at(0) throws on an
    // empty frame, which fails the test instead of reading past the end.
    const Spawn p2 = enemiesAt(1050).at(0);
    expectNear(p2, -800, -280);
    EXPECT_NEAR(p2.dx, 1, 1e-5);
    const Spawn p3 = enemiesAt(1640).at(0);
    expectNear(p3, -280, 800);
    EXPECT_NEAR(p3.dy, -1, 1e-5);
    const std::vector<Spawn> pair = enemiesAt(2000);
    ASSERT_EQ(pair.size(), 2u);
    expectNear(pair[0], 300, -1100);
    expectNear(pair[1], -300, -1100);
    expectNear(enemiesAt(2050).at(0), 0, -1250);

    // The ground row takes x from its first draw, the block row from its
    // second.
    spawns.clear();
    // A fresh generator makes the replayed frame use the first draws of the sequence, the same
    // ones r gives below.
    setStageGenerator(new ulk::Random(seed));
    run(wave, 400, 400);  // no medium block at 400
    ulk::Random r(seed);
    const float t1 = static_cast<float>(2 * r.genReal() - 1), t2 = static_cast<float>(2 * r.genReal() - 1);
    ASSERT_EQ(at(400).size(), 1u);
    expectNear(at(400)[0], 250 * t1, 600 + 50 * t2);
    // The ground's six come after the two for its position; drawn earlier, they would shift t1 and
    // t2.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 2u + 6u);  // and the ground's own six
    spawns.clear();
    setStageGenerator(new ulk::Random(seed));
    run(wave, 500, 500);
    ulk::Random q(seed);
    const double s1 = 2 * q.genReal() - 1, s2 = 2 * q.genReal() - 1;
    ASSERT_EQ(at(500).size(), 2u);  // the block, then the WeakIterator
    expectNear(at(500)[0], static_cast<float>(280 * s2), static_cast<float>(600 + 50 * s1));
}

TEST_F(HordeWaveTest, Wave11MinePadsFightersShellsAndEggs) {
    rule::horde::Wave11& wave = *new rule::horde::Wave11();
    run(wave, 0, 0);
    // Frame 0: a medium block (2 draws), a mine platform (4), two fighters.
    EXPECT_EQ(getStageGenerator()->getDrawCount(), 6u);
    // A lower bound, because hatches that come with a platform are recorded as spawns too.
    ASSERT_GE(at(0).size(), 4u);
    EXPECT_EQ(at(0)[0].kind, "medium");
    EXPECT_EQ(at(0)[1].kind, "pad");
    ulk::Random r(seed);
    // Skips the two draws the medium block takes before the platform gets its own.
    r.genReal();
    r.genReal();
    // For this platform the draws go, in order, to rotation, sideways velocity, height and x. A
    // swap would keep the draw count but fail the checks below.
    const double s1 = 2 * r.genReal() - 1, s2 = 2 * r.genReal() - 1;
    const double s3 = 2 * r.genReal() - 1, s4 = 2 * r.genReal() - 1;
    expectNear(at(0)[1], static_cast<float>(140 + 80 * s4), static_cast<float>(650 + 30 * s3));
    rule::MediumSpinningGround* pad = match.first<rule::MediumSpinningGround>();
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->velocity.x, static_cast<float>(1.3 * 0.05 * s2));
    EXPECT_FLOAT_EQ(pad->velocity.y, -1.3f);
    EXPECT_FLOAT_EQ(pad->rotSpeed, static_cast<float>(0.9 * s1));

    run(wave, 1, 2300);
    std::map<std::string, int> c = counts();
    EXPECT_EQ(c["pad"], 2100 / 175 + 1);
    EXPECT_EQ(c["fighter"], 2 * 11 + 2 * 10);
    EXPECT_EQ(c["burst"], 2 * 8 * 2);
    EXPECT_EQ(c["egg"], 2 * 8 * 2);
    // Both fighter rows fire at 640, 720 and 800.
    for (int32_t both : {640, 720, 800}) {
        size_t fighters = 0;
        // The comparison adds 1 for a fighter and 0 otherwise. Four means a pair from either row
        // in the same frame.
        for (const Spawn& f : at(both)) fighters += f.kind == "fighter";
        EXPECT_EQ(fighters, 4u) << both;
    }
    // The second pad comes down left of centre.
    const std::vector<int32_t> pads = framesOf("pad");
    EXPECT_EQ(pads[1], 175);
    const std::vector<Spawn> shells = enemiesAt(600);  // k = -3
    ASSERT_EQ(shells.size(), 2u);
    // Shell height is 130 k: k = -3 gives -390 here, and k = 4 gives 520 at frame 1000.
    expectNear(shells[0], 680, -390);
    expectNear(shells[1], -680, -390);
    expectNear(enemiesAt(1000).at(0), 680, 520);  // k = 4 of the second row
    const std::vector<Spawn> eggs = enemiesAt(1710);
    ASSERT_EQ(eggs.size(), 2u);
    expectNear(eggs[1], -680, 520);
    EXPECT_NEAR(eggs[1].dx, 1, 1e-5);
}

TEST_F(HordeWaveTest, Waves12And13PlatformsComeDownInTurns) {
    rule::horde::Wave12& w12 = *new rule::horde::Wave12();
    run(w12, 0, 2800);
    std::map<std::string, int> c = counts();
    // With a platform every 190 frames these are numbers 1, 4, 7, 10 and 13, so one in three is of
    // the large kind.
    EXPECT_EQ(c["rushpad"], 5);  // 190, 760, 1330, 1900, 2470
    EXPECT_EQ(c["pad"], 14 - 5);
    EXPECT_EQ(c["laserhatch"], 0);
    EXPECT_EQ(c["heavy"], 8);
    EXPECT_EQ(c["weak"], 4);
    EXPECT_EQ(framesOf("rushpad"), (std::vector<int32_t>{190, 760, 1330, 1900, 2470}));
    expectNear(enemiesAt(1000).at(0), 380, -850);
    expectNear(enemiesAt(1800).at(1), -380, -1250);

    // 2470 (u = 13, odd): a fighter platform left of centre.
    spawns.clear();
    setStageGenerator(new ulk::Random(seed));
    run(w12, 2470, 2470);
    ulk::Random r(seed);
    // The order differs from Wave11: sideways velocity, x, height, then rotation.
    const float t1 = static_cast<float>(2 * r.genReal() - 1), t2 = static_cast<float>(2 * r.genReal() - 1);
    const float t3 = static_cast<float>(2 * r.genReal() - 1), t4 = static_cast<float>(2 * r.genReal() - 1);
    const Spawn pad = at(2470).at(0);
    EXPECT_EQ(pad.kind, "rushpad");
    expectNear(pad, -75 + 50 * t2, 690 + 10 * t3);
    // Takes the newest ground. The five large ones from the first run are still in the match, so
    // the first match would be an old one.
    rule::LargeSpinningGround* ground = match.all<rule::LargeSpinningGround>().back();
    EXPECT_FLOAT_EQ(ground->velocity.x, 1.3f * 0.03f * t1);
    EXPECT_FLOAT_EQ(ground->rotSpeed, 0.6f * t4);

    spawns.clear();
    // Shares the match with Wave12, but only this wave's process is called, so the cleared list
    // fills with its spawns alone.
    rule::horde::Wave13& w13 = *new rule::horde::Wave13();
    run(w13, 0, 2900);
    c = counts();
    EXPECT_EQ(c["rushpad"], 4);  // u = 1, 4, 7, 10
    EXPECT_EQ(c["pad"], 13 - 4);
    // Four laser hatches on each of the nine medium platforms.
    EXPECT_EQ(c["laserhatch"], 4 * 9);
    EXPECT_EQ(c["minehatch"], 0);
    EXPECT_EQ(c["zab"], 12 * 7);
    EXPECT_EQ(framesOf("zab").back(), 2100);
    const std::vector<Spawn> zabs = enemiesAt(300);
    ASSERT_EQ(zabs.size(), 12u);
    expectNear(zabs[0], 390, -360);
    // Zabs come in mirrored pairs, even indexes on the right and odd ones on the left, from y =
    // -360 up to 240.
    expectNear(zabs[1], -390, -360);
    expectNear(zabs[11], -390, 240);
}

TEST_F(HordeWaveTest, Wave14FightersHeavyFightersAndCarriers) {
    rule::horde::Wave14& wave = *new rule::horde::Wave14();
    run(wave, 0, 3700);
    std::map<std::string, int> c = counts();
    EXPECT_EQ(c["fighter"], 2880 / 80 + 1);
    // (2550 - 100) / 350 + 1 = 8 frames with a pair in each.
    EXPECT_EQ(c["heavy"], 2 * 8);  // 100, 450 ... 2550
    EXPECT_EQ(c["carrier"], 2 * 4);
    EXPECT_EQ(c["medium"], 3600 / 60 + 1);
    EXPECT_EQ(framesOf("carrier"), (std::vector<int32_t>{300, 1000, 1700, 2400}));
    const std::vector<Spawn> heavy = enemiesAt(450);
    ASSERT_EQ(heavy.size(), 2u);
    expectNear(heavy[0], 120, 700);
    expectNear(heavy[1], -120, 700);
    EXPECT_NEAR(heavy[0].dy, -1, 1e-5);
}

TEST_F(HordeWaveTest, Wave15BlocksZabsAndWeakIteratorRows) {
    rule::horde::Wave15& wave = *new rule::horde::Wave15();
    run(wave, 0, 2700);
    EXPECT_EQ(at(0)[1].kind, "large");
    EXPECT_EQ(at(240)[1].kind, "ground");
    std::map<std::string, int> c = counts();
    // One row in four is terrain: (2480 - 240) / 320 + 1 = 8 of the 33 rows, which leaves 25 plain
    // blocks.
    EXPECT_EQ(c["ground"], 8);  // 240, 560, ... 2480
    EXPECT_EQ(c["large"] + c["ground"], 2560 / 80 + 1);
    EXPECT_EQ(c["zab"], 12 * 5 + 6 * 5);
    EXPECT_EQ(c["weak"], 16);
    const std::vector<Spawn> row = enemiesAt(750);
    ASSERT_EQ(row.size(), 6u);
    expectNear(row[0], 390, -380);
    expectNear(row[5], -260, -380);
    const std::vector<Spawn> six = enemiesAt(600);  // the columns, then one WeakIterator
    ASSERT_EQ(six.size(), 13u);
    EXPECT_EQ(six[12].kind, "weak");
    expectNear(six[12], 0, -1300);
    // Aimed rows: placed 1000 back from the target along the heading.
    const std::vector<Spawn> aimed = enemiesAt(1790);
    ASSERT_EQ(aimed.size(), 2u);
    // Length of the heading (-0.8, -1), about 1.2806. Going back 1000 from the target (300, -150)
    // gives about (924.70, 630.87).
    const float n = std::sqrt(0.64f + 1);
    expectNear(aimed[0], 300 + 800 / n, -150 + 1000 / n);
    EXPECT_NEAR(aimed[0].dx, -0.8f / n, 1e-5);
    EXPECT_NEAR(aimed[0].dy, -1 / n, 1e-5);
    const std::vector<Spawn> low = enemiesAt(1880);
    ASSERT_EQ(low.size(), 2u);
    // Length of (1, -0.3), about 1.0440. The start is 1000 back from (-180, -300), at about
    // (-1137.83, -12.65).
    const float m = std::sqrt(1.09f);
    expectNear(low[1], -180 - 1000 / m, -300 + 300 / m);
    expectNear(enemiesAt(1700).at(0), 420, 1000);
}

TEST_F(HordeWaveTest, Waves9To15EndOnTheirFramesAndStream) {
    struct Case {
        int wave;
        // Last frame the script sees, one past the limit in its timetable: Wave9 runs through 2100
        // and ends on 2101.
        int32_t end;
    } cases[] = {{9, 2101}, {10, 2601}, {11, 2201}, {12, 2701}, {13, 2801}, {14, 3601}, {15, 2601}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        setStageGenerator(new ulk::Random(seed));
        rule::IWave* w = rule::horde::createWave(c.wave);
        ASSERT_NE(w, nullptr);
        // Only the script steps: what it spawns stays where it was put.
        for (int i = 0; i < 5; ++i) {
            match.sync().sendUpdateMessage(nullptr, w);
            w->step();
        }
        checkStream(*w, "class zorvan::rule::horde::Wave" + std::to_string(c.wave));
        int guard = 0;
        // The guard is above the longest script, 3601 frames, and makes a wave that does not end
        // fail the check below instead of hanging the test.
        while (!w->isDead() && guard++ < 5000) {
            match.sync().sendUpdateMessage(nullptr, w);
            w->step();
        }
        EXPECT_EQ(w->getCount() - 1, c.end);
    }
}

}  // namespace
}  // namespace zorvan
