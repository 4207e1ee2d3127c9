// The frame measurements of the scene benchmarks, over one match.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

#include "zorvan/core/Game.h"

namespace zorvan {
namespace gametest {

// The whole frame: main-thread step, then its asynchronous part.
inline void timeFrames(benchmark::State& state, Game& game) {
    for (auto _ : state) {
        game.update();
        game.waitForAsyncUpdate();
    }
}

// The main thread's share of the frame: update up to handing the rest to
// the workers, timed after the previous frame has finished (manual time).
inline void timeMainSteps(benchmark::State& state, Game& game) {
    for (auto _ : state) {
        game.waitForAsyncUpdate();
        const auto start = std::chrono::steady_clock::now();
        game.update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    game.waitForAsyncUpdate();
}

// 1,000, 5,000 and 20,000 pieces on 1, 2, 4 and 8 threads, in milliseconds.
inline void sceneArgs(benchmark::internal::Benchmark* b) {
    for (int pieces : {1000, 5000, 20000})
        for (int threads : {1, 2, 4, 8}) b->Args({pieces, threads});
    b->ArgNames({"debris", "threads"})->Unit(benchmark::kMillisecond);
}

}  // namespace gametest
}  // namespace zorvan
