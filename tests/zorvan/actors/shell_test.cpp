/*
 * Drives a shell frame by frame and checks its parts, its controlers and its saved form. A shell
 * carries two halves, each with a front piece as its child; damage to a front piece goes on to the
 * half, and the halves slide apart or together under shellState, which the launcher changes as it
 * goes through its phases. Hits and contacts take effect once settle() has run, so the tests call
 * it before looking at the result. Many frame checks come in pairs, on the last frame before a
 * change and on the frame that makes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Blaster.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class ShellTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the globals are reset with the match already in
    // place.
    ShellTest() { resetGlobals(); }

    Shell* make(IControler* c, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1),
                const ulk::vector4& dir = ulk::vector4(0, 1, 0, 0)) {
        return game.spawn<Shell>(c, at, dir);
    }

    EnemyMatch game;
    RecordingResourceScope resource;
};

}  // namespace

TEST_F(ShellTest, NewShellHasItsHalvesAndFrontPiecesInItsGroup) {
    Shell* s = make(new Shell_BurstMissile(300, true));
    EXPECT_EQ(s->getLife(), 5.0f);
    EXPECT_EQ(s->chargeBonus, 20.0f);
    EXPECT_EQ(s->getDrawPriority(), 1.1f);
    // The halves meet at y = 0, and the front pieces start at x = 15, where the halves end. The
    // comparison is on exact bits, so even a rounding difference in a corner fails.
    EXPECT_EQ(bitsOf(s->halves[0]->box), bitsOf(ulk::Box(ulk::vector4(-17.5f, 0, -20, 1), ulk::vector4(15, 20, 20, 1))));
    EXPECT_EQ(bitsOf(s->halves[1]->box), bitsOf(ulk::Box(ulk::vector4(-17.5f, -20, -20, 1), ulk::vector4(15, 0, 20, 1))));
    EXPECT_EQ(bitsOf(s->fronts[0]->box), bitsOf(ulk::Box(ulk::vector4(15, 0, -18, 1), ulk::vector4(35, 15, 18, 1))));
    EXPECT_EQ(bitsOf(s->fronts[1]->box), bitsOf(ulk::Box(ulk::vector4(15, -15, -18, 1), ulk::vector4(35, 0, 18, 1))));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s->halves[i]->getLife(), 12.0f);
        EXPECT_EQ(s->halves[i]->getParent(), s);
        EXPECT_EQ(s->fronts[i]->getParent(), s->halves[i]);
        EXPECT_EQ(s->halves[i]->getGroup(), s->getGroup());
        EXPECT_EQ(s->fronts[i]->getGroup(), s->getGroup());
    }
    // Upgrading multiplies life by 2.5 (5 to 12.5, 12 to 30) but doubles the bonus (20 to 40).
    // Called on the shell alone, it has to reach the front pieces as well.
    s->upgrade();
    EXPECT_EQ(s->getLife(), 12.5f);
    EXPECT_EQ(s->chargeBonus, 40.0f);
    EXPECT_EQ(s->accelScale, 0.5f);
    EXPECT_EQ(s->halves[1]->getLife(), 30.0f);
    EXPECT_TRUE(s->fronts[1]->upgraded);
}

TEST_F(ShellTest, FrontPieceHandsItsHitsToItsHalf) {
    Shell* s = make(nullptr);
    Ship* ship = new Ship();
    const float frontLife = s->fronts[0]->getLife();
    hitWith(s->fronts[0], ship, 3);
    game.settle();
    EXPECT_EQ(s->halves[0]->getLife(), 9.0f);
    EXPECT_EQ(s->fronts[0]->getLife(), frontLife);
    EXPECT_EQ(s->fronts[0]->getDamage(), 3.0f);  // flashes with its half
    EXPECT_EQ(s->halves[1]->getLife(), 12.0f);
}

TEST_F(ShellTest, DestroyingAHalfRemovesItsFrontPieceButNotTheShell) {
    Shell* s = make(nullptr);
    Shell::Parts* half = s->halves[1];
    Shell::Front* front = s->fronts[1];
    destroyWith(half, nullptr, 1);
    game.settle();
    game.ticks(2);
    EXPECT_TRUE(front->isDestroyed());
    EXPECT_EQ(s->halves[1], nullptr);
    EXPECT_EQ(s->fronts[1], nullptr);
    EXPECT_FALSE(s->isDead());
}

TEST_F(ShellTest, HalvesOpenToTwelveAndCloseInTwelveFrames) {
    Shell_Launcher* c = new Shell_BurstMissile(300, false);
    Shell* s = make(c);
    // Opening is started by hand. The launcher needs 300 / 3 = 100 frames to emerge, so it is
    // still in its first phase throughout this test. The halves move one unit a frame, and the
    // twelfth step both reaches 12 and returns the state to 0.
    s->shellState = 1;
    game.ticks(11);
    EXPECT_EQ(s->halves[0]->getRelativePosition().y, 11.0f);
    EXPECT_EQ(s->shellState, 1);
    game.tick();
    EXPECT_EQ(s->halves[0]->getRelativePosition().y, 12.0f);
    EXPECT_EQ(s->halves[1]->getRelativePosition().y, -12.0f);
    EXPECT_EQ(s->shellState, 0);
    c->closeShell();
    game.ticks(11);
    EXPECT_EQ(s->shellState, 2);
    game.tick();
    EXPECT_EQ(s->halves[0]->getRelativePosition().y, 0.0f);
    EXPECT_EQ(s->halves[1]->getRelativePosition().y, 0.0f);
    EXPECT_EQ(s->shellState, 0);
}

TEST_F(ShellTest, LauncherEmergesInDistanceOverThreeFrames) {
    for (float distance : {300.0f, 100.0f}) {
        Shell* s = make(new Shell_BurstMissile(distance, false), ulk::vector4(0, -200, 0, 1));
        Shell_Launcher* c = controlerOf<Shell_Launcher>(s);
        const uint32_t group = s->getGroup();
        // The division drops its fraction: 100 / 3 gives 33 frames, yet these still have to cover
        // the full 100, from y = -200 to -100. The average step is therefore slightly more than 3.
        const int frames = static_cast<int>(distance / 3);
        game.ticks(frames - 1);
        EXPECT_EQ(c->phase, 0) << distance;
        game.tick();
        EXPECT_EQ(c->phase, 1) << distance;
        EXPECT_NEAR(s->getRelativePosition().y, -200 + distance, 1e-3f);
        EXPECT_NE(s->getGroup(), group);
        EXPECT_EQ(s->halves[0]->getGroup(), s->getGroup());
    }
}

TEST_F(ShellTest, LauncherAimsOpensFiresClosesTurnsAndLeaves) {
    Ship* ship = new Ship();
    ship->setPosition(ulk::vector4(300, 0, 0, 1));
    game.seat(ship);
    // Distance 30 makes emerging take 10 frames. By frame 40 the shell is opening, on frame 71 it
    // fires, by frame 101 it is closing, and by frame 161 it has reached phase 5 to leave. Opening
    // takes 12 frames, so the halves are fully apart before the shot.
    Shell* s = make(new Shell_GravityMissile(30, true));
    Shell_Launcher* c = controlerOf<Shell_Launcher>(s);
    game.ticks(10);  // emerged
    game.ticks(30);
    EXPECT_EQ(s->shellState, 1);
    game.ticks(30);
    EXPECT_EQ(c->phase, 2);
    EXPECT_TRUE(game.all<GravityMissile>().empty());
    game.tick();
    std::vector<GravityMissile*> missiles = game.all<GravityMissile>();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0]->getGroup(), s->getGroup());
    EXPECT_TRUE(missiles[0]->followStage);
    EXPECT_EQ(bitsOf(missiles[0]->direction), bitsOf(s->direction));
    EXPECT_EQ(c->phase, 3);
    game.ticks(30);
    EXPECT_EQ(c->phase, 4);
    EXPECT_EQ(s->shellState, 2);
    game.ticks(60);
    EXPECT_EQ(c->phase, 5);
    game.ticks(10);
    EXPECT_NEAR(s->velocity.length(), 1.0f, 1e-4f);
}

TEST_F(ShellTest, UpgradedLauncherFiresTwiceTwentyNineFramesApart) {
    Shell* s = make(new Shell_BurstMissile(30, false));
    s->upgrade();
    Shell_Launcher* c = controlerOf<Shell_Launcher>(s);
    game.ticks(70);
    EXPECT_EQ(c->phase, 2);
    game.tick();
    EXPECT_EQ(game.all<BurstMissile>().size(), 1u);
    // The first missile leaves on frame 71 and the second on frame 100. Phase 3 waits for the
    // second one.
    game.ticks(28);
    EXPECT_EQ(game.all<BurstMissile>().size(), 1u);
    game.tick();
    EXPECT_EQ(game.all<BurstMissile>().size(), 2u);
    EXPECT_EQ(c->phase, 3);
}

TEST_F(ShellTest, BlasterShellFiresItsShotsLeftEveryEightyFrames) {
    Shell_Blaster* c = new Shell_Blaster(2);
    Shell* s = make(c, ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    EXPECT_NEAR(s->velocity.x, 1.3f, 1e-6f);
    std::vector<int> shots;
    for (int n = 1; n <= 560; ++n) {
        const size_t before = game.all<Blaster>().size();
        game.tick();
        // A rise in the count marks a shot. The two lie 80 frames apart, and the loop runs on past
        // frame 440, where a third would be due, to show that none follows.
        if (game.all<Blaster>().size() > before) shots.push_back(n);
        if (n == 250) {
            EXPECT_EQ(s->shellState, 1);
        }
    }
    EXPECT_EQ(shots, (std::vector<int>{280, 360}));
    EXPECT_EQ(c->shots, 0);
    EXPECT_NEAR(s->velocity.x, 2.0f, 1e-5f);
}

TEST_F(ShellTest, TerrainBreaksItForNobodyAndOtherSolidsGrind) {
    Shell* s = make(nullptr);
    Sphere* enemy = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402);
    // Contact with the 0x402 sphere costs the half 0.1, from 12 to 11.9, while one touch of the
    // 0x404 sphere destroys the shell outright. The exact list of sounds allows one explosion and
    // nothing from the grinding.
    touch(s->fronts[0], enemy);
    game.settle();  // the front piece relays the damage
    game.settle();
    EXPECT_NEAR(s->halves[0]->getLife(), 11.9f, 1e-5f);
    touch(s, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404));
    game.settle();
    EXPECT_TRUE(s->isDestroyed());
    EXPECT_EQ(resource->played, std::vector<std::string>{"explosion2.wav 1 0"});
}

TEST_F(ShellTest, StreamFormsAndRoundTrip) {
    Shell* s = make(new Shell_BurstMissile(300, true));
    game.ticks(3);
    s->shellState = 2;
    const std::vector<char> bytes = serialized(*s);
    Bytes tail;
    // Six values of 4 bytes make up the last 24; what precedes them is not compared here.
    tail.i32(s->halves[0]->getId())  // half 0
        .i32(s->halves[1]->getId())  // half 1
        .i32(s->fronts[0]->getId())  // front piece 0
        .i32(s->fronts[1]->getId())  // front piece 1
        .i32(3)                      // frame counter
        .i32(2);                     // shell state
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - 24, bytes.end())), hex(tail.bytes));

    ulk::bbuffer cb;
    SerializeControler(cb, s->getControler());
    Bytes rec;
    rec.str("class zorvan::Shell_BurstMissile")
        .i32(s->getId())   // object
        .i32(3)            // phase counter
        .f32(300)          // emerge distance
        .vec4(0, 0, 0, 1)  // escape vector
        .u8(1)             // drift
        .i32(0);           // phase
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));

    Shell* b = make(new Shell_Blaster(3));
    ulk::bbuffer bb;
    SerializeControler(bb, b->getControler());
    Bytes brec;
    brec.str("class zorvan::Shell_Blaster").i32(b->getId()).i32(0).i32(3);
    EXPECT_EQ(hex(bb.bytes()), hex(brec.bytes));

    ulk::bbuffer named;
    SerializeObject(named, *s->fronts[0]);
    Bytes head;
    // The record begins with the class name as text, template argument included, so renaming
    // either class changes the saved form.
    head.str("class zorvan::HaveMarunageAttrib<class zorvan::Shell::Parts>");
    EXPECT_EQ(hex(std::vector<char>(named.bytes().begin(), named.bytes().begin() + head.bytes.size())),
              hex(head.bytes));

    Shell* copy = registryRoundTrip<Shell>(game, *s);
    ASSERT_NE(copy, nullptr);
    // Ids are resolved to living objects: the copy points at the original's front piece and has
    // none of its own.
    EXPECT_EQ(copy->fronts[1], s->fronts[1]);
    EXPECT_EQ(copy->shellState, 2);
    registryRoundTrip<Shell::Parts>(game, *s->halves[0]);
    registryRoundTrip<Shell::Front>(game, *s->fronts[0]);
    registryRoundTrip<Shell>(game, *b);

    ulk::bbuffer cut;
    cut.write(bytes.data(), 10);
    clearLinkageQueue();
    expectCutRecordRaises(*s, 1);
}
