// Frame step of the match (update only, no drawing) with many debris pieces.
#include <benchmark/benchmark.h>

#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/support/FrameBench.h"
#include "zorvan/core/support/GameFixtures.h"
// The bench programs link no support files; take the test objects whole.
#include "zorvan/core/support/GameFixtures.cpp"

namespace {

using namespace zorvan;
using gametest::TestFraction;
using gametest::TestSolid;
using ulk::vector4;

// Members are built in declaration order, so the scheduler is running before the constructor body
// creates the match. The destructor drops the match first, while scheduler, factory and input
// client still exist.
struct Scene {
    Scene(int threads, int pieces) : scheduler(threads) {
        // Logging is switched off so that its cost does not enter the measured times.
        gametest::MessageLog::get().setEnabled(false);
        setInputClient(std::make_shared<gametest::FakeInputClient>());
        GameSettings settings;
        settings.mode = 3;
        settings.seed = 1;
        game = createGame(settings);
        // A grid of 20 by 10 solids, 60 apart, from (-570, -270) to (570, 270).
        for (int i = 0; i < 200; ++i) {
            TestSolid* s = new TestSolid(
                vector4(static_cast<float>((i % 20) * 60 - 570), static_cast<float>((i / 20) * 60 - 270), 0, 1), 10);
            s->setVelocity(vector4((i % 5 - 2) * 0.5f, (i % 3 - 1) * 0.5f, 0, 0));
        }
        for (int i = 0; i < pieces; ++i) {
            static_cast<TestFraction*>(factory.createFraction())->scatter(*game, 2400, 1800, 1);
        }
        // Untimed frames, so that the new objects are already in the grid and the debris index
        // when measuring starts.
        for (int i = 0; i < 3; ++i) {
            game->update();
            game->waitForAsyncUpdate();
        }
    }
    ~Scene() {
        game.reset();
        setInputClient(nullptr);
    }
    ulk::Scheduler scheduler;
    gametest::TestFactory factory;
    boost::intrusive_ptr<Game> game;
};

void BM_Frame(benchmark::State& state) {
    // The first benchmark argument is the number of pieces, the second the number of threads;
    // Scene takes them the other way round.
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    gametest::timeFrames(state, *scene.game);
}

// The asynchronous part alone: collision, worker update, index sorts.
void BM_AsyncPart(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    // Called directly, with no main step between the iterations.
    for (auto _ : state) scene.game->asyncUpdate();
}

void BM_MainStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    gametest::timeMainSteps(state, *scene.game);
}

void args(benchmark::internal::Benchmark* b) { gametest::sceneArgs(b); }

// Wall time is used because work on the worker threads does not show in the main thread's CPU
// time. BM_MainStep instead reports the times that its helper measures itself.
BENCHMARK(BM_Frame)->Apply(args)->UseRealTime();
BENCHMARK(BM_AsyncPart)->Apply(args)->UseRealTime();
BENCHMARK(BM_MainStep)->Apply(args)->UseManualTime();

}  // namespace
