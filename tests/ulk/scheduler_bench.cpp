#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ulk/Scheduler.h"

namespace {

class TinyTask : public ulk::Task {
public:
    void run() override {
        ++value;
        benchmark::DoNotOptimize(value);
    }
    int value = 0;
};

// One batch scheduled as a range and waited for from the main thread, as the
// frame tasks do: measures queueing, waking the workers and waiting, per task.
void BM_ScheduleAndWaitBatch(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int batch = static_cast<int>(state.range(1));
    ulk::Scheduler scheduler(threads);
    std::vector<std::shared_ptr<TinyTask>> tasks;
    for (int i = 0; i < batch; ++i) tasks.push_back(std::make_shared<TinyTask>());
    for (auto _ : state) {
        scheduler.scheduleRange(tasks.begin(), tasks.end());
        scheduler.waitForRange(tasks.begin(), tasks.end());
    }
    scheduler.waitForAll();
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["per_task"] = benchmark::Counter(
        static_cast<double>(state.iterations() * batch),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheduleAndWaitBatch)
    ->ArgNames({"threads", "batch"})
    ->ArgsProduct({{1, 4, 8}, {1, 30, 300}})
    ->UseRealTime();

// A frame-like batch: 30 slices of some tens of microseconds of work each.
// Against the single-thread figure this shows what the workers gain after
// paying for waking and waiting.
class WorkTask : public ulk::Task {
public:
    void run() override {
        double x = 1.0;
        for (int i = 0; i < 20000; ++i) x = x * 1.0000001 + 1e-9;
        benchmark::DoNotOptimize(x);
    }
};

void BM_ThirtySlicesOfWork(benchmark::State& state) {
    ulk::Scheduler scheduler(static_cast<int>(state.range(0)));
    std::vector<std::shared_ptr<WorkTask>> tasks;
    for (int i = 0; i < 30; ++i) tasks.push_back(std::make_shared<WorkTask>());
    for (auto _ : state) {
        scheduler.scheduleRange(tasks.begin(), tasks.end());
        scheduler.waitForRange(tasks.begin(), tasks.end());
    }
    scheduler.waitForAll();
}
BENCHMARK(BM_ThirtySlicesOfWork)->ArgNames({"threads"})->Arg(1)->Arg(4)->Arg(8)->UseRealTime();

}  // namespace
