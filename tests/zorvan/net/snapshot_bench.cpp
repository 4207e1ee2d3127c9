// Snapshot of a match with 5,000 objects: writing it (what the host does
// when a peer joins) and reading it back (what the joiner does).
#include <benchmark/benchmark.h>

#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/net/support/CoreFixtures.cpp"
#include "zorvan/net/support/SnapScene.cpp"

namespace {

using namespace zorvan;

// 1 ship, 40 solids and 4,959 debris pieces, stepped a few frames so that
// queues, the grid and the debris orders are filled.
struct Scene {
    Scene() : scheduler(4) {
        factory.words = snaptest::scriptedWord;
        game = snaptest::startScene(4959);
        for (int f = 0; f < 10; ++f) snaptest::stepScene(*game);
    }
    ~Scene() {
        game.reset();
        resetInputClient();
    }
    ulk::Scheduler scheduler;
    snaptest::Factory factory;
    boost::intrusive_ptr<Game> game;
};

void BM_SnapshotSerialize(benchmark::State& state) {
    Scene scene;
    state.counters["objects"] = static_cast<double>(scene.game->getObjects().size());
    size_t bytes = 0;
    for (auto _ : state) {
        Serializer out;
        scene.game->serialize(out);
        bytes = out.bytes().size();
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotSerialize)->Unit(benchmark::kMillisecond);

void BM_SnapshotRestore(benchmark::State& state) {
    Scene scene;
    Serializer out;
    scene.game->serialize(out);
    state.counters["objects"] = static_cast<double>(scene.game->getObjects().size());
    scene.game.reset();
    for (auto _ : state) {
        Deserializer in;
        in.bytes() = out.bytes();
        boost::intrusive_ptr<Game> game = createGameFromStream(in);
        benchmark::DoNotOptimize(game.get());
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond);

}  // namespace
