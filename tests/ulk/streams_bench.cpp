/*
 * Times writing values into ulk::bbuffer, and drawing from and restoring ulk::Random. The write
 * benchmarks share one batch loop over a single buffer, so the cost of growing it falls on the
 * early batches and the rest time the encoding. Sizes per value are given by hand and must match
 * what the write functions produce.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "ulk/Random.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"

namespace {

// Each iteration writes a batch into a cleared buffer, as a snapshot or a
// network batch does; the buffer keeps its capacity between batches.
constexpr int kBatch = 1000;

// bytesEach only affects the reported rate, not the work done: 1000 ints of 4 bytes count as 4000
// bytes per iteration.
template <typename Write>
void writeBatches(benchmark::State& state, int bytesEach, Write write) {
    ulk::bbuffer b;
    for (auto _ : state) {
        b.clear();
        for (int i = 0; i < kBatch; ++i) write(b, i);
        benchmark::DoNotOptimize(b.bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * bytesEach);
}

void BM_writeInt32(benchmark::State& state) {
    writeBatches(state, 4, [](ulk::bbuffer& b, int i) { ulk::writeInt32(b, i); });
}
BENCHMARK(BM_writeInt32);

void BM_writeVector4(benchmark::State& state) {
    const ulk::vector4 v(1.5f, -2.0f, 3.25f, 1.0f);
    writeBatches(state, 16, [&](ulk::bbuffer& b, int) { ulk::writeVector4(b, v); });
}
BENCHMARK(BM_writeVector4);

void BM_writeMatrix44(benchmark::State& state) {
    ulk::matrix44 m;
    m.translate(1, 2, 3);
    m.rotateZ(30);
    writeBatches(state, 64, [&](ulk::bbuffer& b, int) { ulk::writeMatrix44(b, m); });
}
BENCHMARK(BM_writeMatrix44);

void BM_writeString(benchmark::State& state) {
    const std::string s(static_cast<size_t>(state.range(0)), 'a');
    // The 4 is the length prefix, so Arg(16) counts 20 bytes per string.
    writeBatches(state, 4 + static_cast<int>(s.size()), [&](ulk::bbuffer& b, int) { ulk::writeString(b, s); });
}
BENCHMARK(BM_writeString)->Arg(16)->Arg(256);

void BM_genReal(benchmark::State& state) {
    ulk::Random r(5489);
    for (auto _ : state) {
        double d = r.genReal();
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_genReal);

// Worst accepted restore: a snapshot at the draw-count cap.
void BM_restoreAtCap(benchmark::State& state) {
    ulk::bbuffer b;
    ulk::writeInt32(b, 5489u);
    ulk::writeInt32(b, ulk::Random::kMaxRestoredDraws);
    ulk::Random r;
    for (auto _ : state) {
        // Goes back to the seed; otherwise the second pass would start at the end of the buffer.
        b.seekRead(0);
        bool ok = r.deserialize(b);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_restoreAtCap)->Unit(benchmark::kMillisecond);

}  // namespace
