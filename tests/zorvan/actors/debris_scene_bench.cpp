// Frame step of a match crowded with real debris: pieces packed so close
// that each touches about ten others, pushing and bouncing on the workers.
// Each run measures 30 frames after 3 to settle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/FrameBench.h"
#include "zorvan/core/support/GameFixtures.h"
// The bench programs link no support files; take the test objects whole.
#include "zorvan/core/support/GameFixtures.cpp"

namespace {

using namespace zorvan;

class DebrisFactory : public gametest::TestFactory {
public:
    GameObject* createFraction() override { return TCache<Fraction>::getInstance().create(); }
};

// 20,000 pieces fill 900 x 900; fewer fill a square of the same density.
struct Scene {
    Scene(int threads, int pieces) : scheduler(threads) {
        gametest::MessageLog::get().setEnabled(false);
        setInputClient(std::make_shared<gametest::FakeInputClient>());
        GameSettings settings;
        settings.mode = 3;
        settings.seed = 7;
        game = createGame(settings);
        if (!Globals::peekInstance()) {
            new Globals();
            Globals::peekInstance()->reset();
        }
        setDriftVelocity(0, 0, 0);
        const float side = 900.0f * std::sqrt(static_cast<float>(pieces) / 20000.0f);
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>((i % 8) - 3.5f) * side / 8;
            const float y = static_cast<float>((i / 8) - 2.0f) * side / 5;
            new gametest::TestSolid(ulk::vector4(x, y, 0, 1), 10.0f + (i % 3) * 5.0f, i % 2 ? 0x402 : 0x404);
        }
        for (int i = 0; i < pieces; ++i) {
            Fraction* f = TCache<Fraction>::getInstance().create();
            const float a = game->getRandom();
            const float b = game->getRandom();
            const float c = game->getRandom();
            const float d = game->getRandom();
            f->setPosition(ulk::vector4((a - 0.5f) * side, (b - 0.5f) * side, 0, 1));
            f->setVel(ulk::vector4((c - 0.5f) * 1.5f, (d - 0.5f) * 1.5f, 0, 1));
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
    DebrisFactory factory;
    boost::intrusive_ptr<Game> game;
};

void BM_DenseDebrisFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    gametest::timeFrames(state, *scene.game);
    // Pieces left at the end: the scene stays crowded while it is measured.
    state.counters["pieces"] = static_cast<double>(scene.game->getFractionIndex().size());
}

void BM_DenseDebrisMainStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    gametest::timeMainSteps(state, *scene.game);
}

void args(benchmark::internal::Benchmark* b) {
    gametest::sceneArgs(b);
    // A fixed number of frames: run for long, the pieces push each other
    // out of the play box and the scene thins out.
    b->Iterations(30);
}

BENCHMARK(BM_DenseDebrisFrame)->Apply(args)->UseRealTime();
BENCHMARK(BM_DenseDebrisMainStep)->Apply(args)->UseManualTime();

}  // namespace
