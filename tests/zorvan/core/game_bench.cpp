// Frame step of the match (update only, no drawing) with many debris pieces.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/support/GameFixtures.h"
// The bench programs link no support files; take the test objects whole.
#include "zorvan/core/support/GameFixtures.cpp"

namespace {

using namespace zorvan;
using gametest::TestFraction;
using gametest::TestSolid;
using ulk::vector4;

struct Scene {
    Scene(int threads, int pieces) : scheduler(threads) {
        gametest::MessageLog::get().setEnabled(false);
        setInputClient(std::make_shared<gametest::FakeInputClient>());
        GameSettings settings;
        settings.mode = 3;
        settings.seed = 1;
        game = createGame(settings);
        for (int i = 0; i < 200; ++i) {
            TestSolid* s = new TestSolid(
                vector4(static_cast<float>((i % 20) * 60 - 570), static_cast<float>((i / 20) * 60 - 270), 0, 1), 10);
            s->setVelocity(vector4((i % 5 - 2) * 0.5f, (i % 3 - 1) * 0.5f, 0, 0));
        }
        for (int i = 0; i < pieces; ++i) {
            TestFraction* f = static_cast<TestFraction*>(factory.createFraction());
            const float a = game->getRandom();
            const float b = game->getRandom();
            const float c = game->getRandom();
            const float d = game->getRandom();
            f->setPosition(vector4(a * 2400 - 1200, b * 1800 - 900, 0, 1));
            f->setVelocity(vector4(c * 2 - 1, d * 2 - 1, 0, 0));
        }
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

// The whole frame: main-thread step, then its asynchronous part.
void BM_Frame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.game->update();
        scene.game->waitForAsyncUpdate();
    }
}

// The asynchronous part alone: collision, worker update, index sorts.
void BM_AsyncPart(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    for (auto _ : state) scene.game->asyncUpdate();
}

// The main thread's share of the frame: update up to handing the rest to
// the workers, timed after the previous frame has finished.
void BM_MainStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.game->waitForAsyncUpdate();
        const auto start = std::chrono::steady_clock::now();
        scene.game->update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    scene.game->waitForAsyncUpdate();
}

void args(benchmark::internal::Benchmark* b) {
    for (int pieces : {1000, 5000, 20000})
        for (int threads : {1, 2, 4, 8}) b->Args({pieces, threads});
    b->ArgNames({"debris", "threads"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Frame)->Apply(args)->UseRealTime();
BENCHMARK(BM_AsyncPart)->Apply(args)->UseRealTime();
BENCHMARK(BM_MainStep)->Apply(args)->UseManualTime();

}  // namespace
