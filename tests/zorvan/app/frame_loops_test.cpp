#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zorvan/app/App.h"
#include "zorvan/app/FrameLoops.h"
#include "zorvan/core/Config.h"

using namespace zorvan;

namespace {

// A clock that moves 1 ms per read, and by the configured costs when the
// loop updates or draws; it records the order of the calls.
class FakeHost : public LoopHost {
public:
    uint32_t ticks() override { return now++; }
    void update() override {
        log += 'u';
        now += updateCost;
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void draw() override {
        log += 'd';
        now += drawCost;
        ++draws;
    }
    bool isQuitting() override { return draws >= maxDraws; }
    int32_t getFrameRate() override { return frameRate; }

    uint32_t now = 1000;
    uint32_t updateCost = 0, drawCost = 0;
    int updates = 0, draws = 0, maxDraws = 1;
    int32_t frameRate = 60;
    std::string log;
    std::function<void(FakeHost&)> onUpdate;
};

struct TestConfig : Config {
    explicit TestConfig(bool skip) : Config("/nonexistent/config") {
        frameskip = skip;
        vsync = false;
        fps30 = false;
    }
};

TEST(CatchUpTest, ExtraUpdatesOnlyWhenLateAndAllowed) {
    struct Case {
        const char* name;
        bool frameskip;
        uint32_t elapsed;     // since the period's start when catching up starts
        uint32_t updateCost;  // of each extra update
        int done;
        int extra;
    } cases[] = {
        {"onTime", true, 10, 0, 1, 0},
        {"exactly17IsNotLate", true, 17, 0, 1, 0},
        {"lateOneExtraCatchesUp", true, 20, 0, 1, 1},
        {"drawOf40msTwoExtra", true, 40, 0, 1, 2},
        {"slowUpdatesNeverAThird", true, 40, 100, 1, 2},
        {"frameskipOffRunsSlow", false, 100, 0, 1, 0},
        {"thirtyHzPeriodLimitIs34", true, 30, 0, 2, 0},
        {"thirtyHzLate", true, 40, 0, 2, 1},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.updateCost = c.updateCost;
        const uint32_t start = host.now;
        host.now += c.elapsed;
        const TestConfig config(c.frameskip);
        EXPECT_EQ(c.extra, catchUp(host, config, start, c.done)) << c.name;
        EXPECT_EQ(c.extra, host.updates) << c.name;
        EXPECT_EQ(0, host.draws) << c.name;
        if (c.extra == 1 && c.updateCost == 0) {
            // Caught up: waits out the rest of the two periods.
            EXPECT_GE(host.now - start, 17u * (c.done + 1)) << c.name;
        }
    }
}

TEST(Loop60Test, OneUpdateOneDrawPerPeriodAtFiftyThirdsMs) {
    TestConfig config(false);
    FakeHost host;
    host.maxDraws = 6;
    std::vector<uint32_t> starts;
    host.onUpdate = [&](FakeHost& h) { starts.push_back(h.now); };
    run60Loop(host, config);
    EXPECT_EQ("udududududud", host.log);
    ASSERT_EQ(6u, starts.size());
    // Three periods are exactly 50 ms.
    EXPECT_NEAR(50.0, double(starts[4] - starts[1]), 2.0);
}

TEST(Loop60Test, ALatePeriodResetsTheBaseInsteadOfBursting) {
    TestConfig config(false);
    FakeHost host;
    host.maxDraws = 4;
    std::vector<uint32_t> starts;
    host.onUpdate = [&](FakeHost& h) {
        starts.push_back(h.now);
        // The second period takes 200 ms.
        if (starts.size() == 2) h.now += 200;
    };
    run60Loop(host, config);
    ASSERT_EQ(4u, starts.size());
    // After the slow period the next one starts at once, the one after a
    // whole period later: no run of back-to-back catch-up periods.
    EXPECT_LE(starts[2] - starts[1], 205u);
    EXPECT_GE(starts[3] - starts[2], 15u);
}

TEST(Loop30Test, TwoUpdatesPerDraw) {
    TestConfig config(false);
    config.fps30 = true;
    FakeHost host;
    host.maxDraws = 3;
    run30Loop(host, config);
    EXPECT_EQ("uuduuduud", host.log);
}

TEST(LoopSignalTest, LoopsLeaveBySignals) {
    {
        TestConfig config(false);
        config.fps30 = true;
        FakeHost host;
        host.maxDraws = 100;
        EXPECT_THROW(run60Loop(host, config), App::ChangeFrameRate);
        EXPECT_EQ(1, host.draws);  // at the end of the current period
    }
    {
        TestConfig config(false);
        FakeHost host;
        host.maxDraws = 100;
        EXPECT_THROW(run30Loop(host, config), App::ChangeFrameRate);
    }
    {
        TestConfig config(false);
        config.vsync = true;
        FakeHost host;
        host.maxDraws = 100;
        host.frameRate = 101;
        EXPECT_THROW(runVSyncLoop(host, config), App::AbnormalFrameRate);
    }
}

TEST(RunLoopsTest, SwapThatDoesNotWaitTurnsVSyncOffAndGoesOnTimed) {
    TestConfig config(false);
    config.vsync = true;
    FakeHost host;
    host.maxDraws = 5;
    host.frameRate = 150;
    runLoops(host, config);
    EXPECT_FALSE(config.vsync);
    EXPECT_EQ(5, host.draws);
}

TEST(RunLoopsTest, ThirtyFpsSwitchedOnAndOffMidRun) {
    TestConfig config(false);
    // Draw 2 switches "30fps" on, draw 4 off again.
    struct Switcher : FakeHost {
        Config* config = nullptr;
        void draw() override {
            FakeHost::draw();
            if (draws == 2) config->fps30 = true;
            if (draws == 4) config->fps30 = false;
        }
    } switcher;
    switcher.config = &config;
    switcher.maxDraws = 6;
    runLoops(switcher, config);
    // 60 Hz: ud ud; 30 Hz: uud uud; 60 Hz: ud ud.
    EXPECT_EQ("ududuuduududud", switcher.log);
}

}  // namespace
