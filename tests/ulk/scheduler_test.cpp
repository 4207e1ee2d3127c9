/*
 * Tests the task scheduler through small Task subclasses that record what ran, where and in what
 * order. A scheduled task is run by a worker or by a thread that waits, and its plain, unlocked
 * results are read after a wait has returned. One Scheduler may exist at a time, so each must be
 * destroyed before the next is built. A thread count of 1 leaves no workers and makes the order
 * predictable, while larger counts bring in pinning, concurrent runs and waits made from inside a
 * task.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cpu.h"
#include "ulk/Scheduler.h"

namespace {

using ulk::Scheduler;
using ulk::Task;

// Gives the CPU numbers in ascending order. On failure the list is empty, which cannot equal the
// non-empty lists it is compared with, so an error shows as wrong pinning.
std::vector<int> affinityOf(pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (pthread_getaffinity_np(thread, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Appends its number to a shared log and remembers the thread that ran it.
class LogTask : public Task {
public:
    // The log and mutex are held by reference and must outlive the task's last run. The fixture
    // owns them and outlives each test's local scheduler.
    LogTask(int number, std::vector<int>& log, std::mutex& mutex)
        : number_(number), log_(log), mutex_(mutex) {}
    void run() override {
        ranOn = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(number_);
    }
    std::thread::id ranOn;

private:
    int number_;
    std::vector<int>& log_;
    std::mutex& mutex_;
};

class FunctionTask : public Task {
public:
    explicit FunctionTask(std::function<void()> f) : f_(std::move(f)) {}
    void run() override { f_(); }

private:
    std::function<void()> f_;
};

struct LogFixture : ::testing::Test {
    std::vector<int> log;
    std::mutex mutex;
    std::vector<std::shared_ptr<LogTask>> makeTasks(int n) {
        std::vector<std::shared_ptr<LogTask>> tasks;
        for (int i = 0; i < n; ++i) tasks.push_back(std::make_shared<LogTask>(i, log, mutex));
        return tasks;
    }
    std::vector<int> logged() {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
};

// With one thread there are no workers: nothing runs until the caller waits,
// and then the caller runs the queue front to back.
TEST_F(LogFixture, SingleThreadRunsTasksOnlyInsideWaitsInQueueOrder) {
    Scheduler scheduler(1);
    ASSERT_EQ(scheduler.getWorkerCount(), 0);
    auto tasks = makeTasks(6);
    scheduler.scheduleRange(tasks.begin(), tasks.begin() + 4);
    scheduler.schedule(tasks[4]);
    scheduler.schedule(tasks[5]);
    for (auto& t : tasks) EXPECT_FALSE(t->isFinished());
    EXPECT_TRUE(logged().empty());

    // Tasks 0 and 1 are ahead in the queue, so the waiting thread runs them first. It stops as
    // soon as 2 is done, with 3 still queued.
    scheduler.waitFor(tasks[2]);
    EXPECT_EQ(logged(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(tasks[3]->isFinished());

    scheduler.waitForRange(tasks.begin() + 3, tasks.begin() + 4);
    EXPECT_EQ(logged(), (std::vector<int>{0, 1, 2, 3}));

    scheduler.waitForAll();
    EXPECT_EQ(logged(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (auto& t : tasks) {
        EXPECT_TRUE(t->isFinished());
        EXPECT_EQ(t->ranOn, std::this_thread::get_id());
    }

    // A finished task can be scheduled again.
    scheduler.schedule(tasks[0]);
    EXPECT_FALSE(tasks[0]->isFinished());
    scheduler.waitFor(tasks[0]);
    EXPECT_EQ(logged().back(), 0);
}

TEST_F(LogFixture, WaitForNeverScheduledTaskReturnsAtOnce) {
    Scheduler scheduler(1);
    auto tasks = makeTasks(2);
    scheduler.schedule(tasks[1]);
    // A task counts as finished until it is first scheduled. Otherwise waitFor would wait for a
    // task that is in no queue and can never finish.
    EXPECT_TRUE(tasks[0]->isFinished());
    scheduler.waitFor(tasks[0]);
    EXPECT_TRUE(logged().empty());  // the queued one was left alone
    scheduler.waitForAll();
}

// The thread count includes the calling thread, so 8 threads mean 7 workers. Zero or a negative
// count means one thread per CPU: 3 workers on four CPUs.
TEST(Scheduler, ThreadCountGivesWorkers) {
    const int cpus = platform::cpuCount();
    struct Case {
        int32_t threads;
        int32_t workers;
    } cases[] = {{1, 0}, {2, 1}, {8, 7}, {0, cpus - 1}, {-3, cpus - 1}};
    for (const Case& c : cases) {
        Scheduler scheduler(c.threads);
        EXPECT_EQ(scheduler.getWorkerCount(), c.workers) << "thread count " << c.threads;
    }
}

// Main thread to processor 0, worker i to processor i mod count, processors
// being the CPUs of the set the process started with.
bool pinningMatches(const Scheduler& scheduler, const std::vector<int>& cpus, std::string& why) {
    const int n = static_cast<int>(cpus.size());
    if (affinityOf(pthread_self()) != std::vector<int>{cpus[0]}) {
        why = "main thread not on the first cpu";
        return false;
    }
    // Worker i sits at index i - 1, as number 0 is the main thread. With four CPUs, worker 3
    // belongs on cpus[3] and worker 4 wraps to cpus[0], beside the main thread.
    for (int i = 1; i <= scheduler.getWorkerCount(); ++i) {
        pthread_t t = scheduler.getWorkers()[i - 1]->getThread()->native_handle();
        if (affinityOf(t) != std::vector<int>{cpus[i % n]}) {
            why = "worker " + std::to_string(i) + " not on cpu " + std::to_string(cpus[i % n]);
            return false;
        }
    }
    return true;
}

TEST(Scheduler, PinsThreadsOverProcessCpus) {
    const std::vector<int>& cpus = platform::cpuList();
    ASSERT_EQ(static_cast<int>(cpus.size()), platform::cpuCount());
    Scheduler scheduler(8);
    std::string why;
    EXPECT_TRUE(pinningMatches(scheduler, cpus, why)) << why;
}

// In a fresh process limited to (at most) four CPUs, the eight threads wrap
// around the set, and a thread started afterwards can take the whole set back.
TEST(SchedulerDeathTest, PinningWrapsAroundRestrictedSetAndOtherThreadsRestoreIt) {
    // This style starts the test binary anew for the child, which therefore has no threads left
    // from earlier tests. The narrowed affinity stays confined to the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        std::vector<int> chosen;
        cpu_set_t limited;
        CPU_ZERO(&limited);
        for (int cpu = 0; cpu < CPU_SETSIZE && chosen.size() < 4; ++cpu)
            if (CPU_ISSET(cpu, &set)) {
                chosen.push_back(cpu);
                CPU_SET(cpu, &limited);
            }
        // Each check has its own exit code, from 2 to 6, so a failed run tells which step did not
        // hold.
        if (sched_setaffinity(0, sizeof limited, &limited) != 0) std::_Exit(2);
        if (platform::cpuList() != chosen) std::_Exit(3);

        Scheduler scheduler(8);
        std::string why;
        if (!pinningMatches(scheduler, chosen, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            std::_Exit(4);
        }
        std::vector<int> inherited, restored;
        std::thread other([&] {
            // On Linux a new thread inherits its creator's affinity, here that of the main thread
            // pinned to the first CPU. It stays confined there until it asks for the full set.
            inherited = affinityOf(pthread_self());
            platform::restoreThreadAffinity();
            restored = affinityOf(pthread_self());
        });
        other.join();
        if (inherited != std::vector<int>{chosen[0]}) std::_Exit(5);
        if (restored != chosen) std::_Exit(6);
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(Scheduler, SecondSchedulerIsRefusedUntilTheFirstIsGone) {
    EXPECT_EQ(Scheduler::getInstance(), nullptr);
    {
        Scheduler first(2);
        EXPECT_EQ(Scheduler::getInstance(), &first);
        try {
            // The throw must leave the first scheduler undisturbed: getInstance still has to point
            // to it, and it still has to run tasks.
            Scheduler second(2);
            FAIL() << "second scheduler was built";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Scheduler::Scheduler()");
        }
        // The first one still works.
        EXPECT_EQ(Scheduler::getInstance(), &first);
        std::atomic<int> ran(0);
        auto task = std::make_shared<FunctionTask>([&] { ++ran; });
        first.schedule(task);
        first.waitFor(task);
        EXPECT_EQ(ran.load(), 1);
    }
    EXPECT_EQ(Scheduler::getInstance(), nullptr);
    auto again = std::make_unique<Scheduler>(3);
    EXPECT_EQ(Scheduler::getInstance(), again.get());
    EXPECT_EQ(again->getWorkerCount(), 2);
}

TEST_F(LogFixture, TaskOwnedByAnotherThreadStaysQueuedForIt) {
    Scheduler scheduler(1);
    auto tasks = makeTasks(2);
    // The owner's id exists only once its thread has been started, so this flag holds the thread
    // back. If it waited before the task was queued, waitFor would return at once and the task
    // would stay unrun.
    std::atomic<bool> go(false);
    std::thread owner([&] {
        while (!go.load()) std::this_thread::yield();
        scheduler.waitFor(tasks[0]);
    });
    tasks[0]->setOwnerThread(owner.get_id());
    scheduler.schedule(tasks[0]);
    scheduler.schedule(tasks[1]);

    scheduler.waitFor(tasks[1]);
    EXPECT_EQ(logged(), std::vector<int>{1});
    EXPECT_EQ(scheduler.popTask(), nullptr);  // skipped, not removed
    EXPECT_FALSE(tasks[0]->isFinished());

    go = true;
    owner.join();
    EXPECT_TRUE(tasks[0]->isFinished());
    EXPECT_EQ(tasks[0]->ranOn, tasks[0]->getOwnerThread());
    scheduler.waitForAll();  // queue is empty now
}

TEST_F(LogFixture, WorkersLeaveTasksOwnedByTheMainThread) {
    Scheduler scheduler(4);
    auto tasks = makeTasks(50);
    for (auto& t : tasks) t->setOwnerThread(std::this_thread::get_id());
    scheduler.scheduleRange(tasks.begin(), tasks.end());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(logged().empty());
    scheduler.waitForAll();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(logged(), expected);  // the main thread alone, in queue order
    for (auto& t : tasks) EXPECT_EQ(t->ranOn, std::this_thread::get_id());
}

TEST(Scheduler, WorkersRunTasksWithoutAnyoneWaiting) {
    Scheduler scheduler(3);
    std::atomic<int> ran(0);
    std::vector<std::shared_ptr<FunctionTask>> tasks;
    for (int i = 0; i < 10; ++i) tasks.push_back(std::make_shared<FunctionTask>([&] { ++ran; }));
    scheduler.scheduleRange(tasks.begin(), tasks.end());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ran.load() < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(ran.load(), 10);
    // The counter rises inside run, before the task counts as finished. ran and tasks are
    // destroyed before the scheduler, so the workers must be done with them here.
    scheduler.waitForAll();
}

TEST(Scheduler, DestructionDropsQueuedTasksUnrun) {
    std::atomic<int> ran(0);
    std::weak_ptr<Task> dropped;
    {
        Scheduler scheduler(1);
        auto task = std::make_shared<FunctionTask>([&] { ++ran; });
        dropped = task;
        scheduler.schedule(task);
        // With no workers and no wait, nothing runs the task. The weak pointer then shows whether
        // destruction released the queue's reference.
        task.reset();  // the queue holds the only reference
        EXPECT_FALSE(dropped.expired());
    }
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(ran.load(), 0);
}

// waitForAll must not return while a worker still runs a task, even when the
// queue is already empty.
TEST(Scheduler, WaitForAllWaitsForTasksRunningOnWorkers) {
    Scheduler scheduler(4);
    std::atomic<int> started(0), running(0), done(0);
    std::vector<std::shared_ptr<FunctionTask>> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(std::make_shared<FunctionTask>([&] {
            // started rises after running, and running falls last. Once three starts are seen, a
            // running count above zero after waitForAll means it returned too early; the sleep
            // keeps tasks busy meanwhile.
            ++running;
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ++done;
            --running;
        }));
    for (int round = 0; round < 3; ++round) {
        started = 0;
        scheduler.scheduleRange(tasks.begin(), tasks.end());
        // Let the workers take all three, so the queue is empty.
        while (started.load() < 3) std::this_thread::yield();
        scheduler.waitForAll();
        EXPECT_EQ(running.load(), 0);
        for (auto& t : tasks) EXPECT_TRUE(t->isFinished());
    }
    EXPECT_EQ(done.load(), 9);
}

// The frame pattern: one outer task fans slices out and waits for them while
// the main thread waits for the outer task; schedulers come and go between
// bursts. Each slice writes plain memory that the waiter then reads, so the
// thread sanitizer checks that waiting orders those accesses.
class Slice : public Task {
public:
    // Call this only while the slice is neither queued nor running, since run reads these plain
    // fields without a lock.
    void set(int frame, int index) {
        frame_ = frame;
        index_ = index;
    }
    void run() override {
        // Frame 2, slice 3, k 5 gives 2000 + 24 + 5 = 2029. With 40 slices the part added to the
        // thousands ends at 319, so frames do not overlap and a stale slice changes the sum.
        for (int k = 0; k < 8; ++k) values[k] = frame_ * 1000 + index_ * 8 + k;
    }
    int values[8] = {};

private:
    int frame_ = 0, index_ = 0;
};

class Frame : public Task {
public:
    // The scheduler is held as a reference to the caller's pointer, so one Frame serves each
    // scheduler in turn as that pointer changes.
    Frame(Scheduler*& scheduler, std::vector<std::shared_ptr<Slice>>& slices)
        : scheduler_(scheduler), slices_(slices) {}
    void run() override {
        for (int i = 0; i < static_cast<int>(slices_.size()); ++i) slices_[i]->set(frame, i);
        scheduler_->scheduleRange(slices_.begin(), slices_.end());
        // This waits from inside a task. With a single thread, the main thread is already running
        // this task within its own wait and must run the slices here itself.
        scheduler_->waitForRange(slices_.begin(), slices_.end());
        sum = 0;
        for (auto& s : slices_)
            for (int v : s->values) sum += v;
    }
    int frame = 0;
    long long sum = 0;

private:
    Scheduler*& scheduler_;
    std::vector<std::shared_ptr<Slice>>& slices_;
};

// Works the total out without any task. Frame 1 with two slices gives 8000 + 28 for the first and
// 8000 + 92 for the second, 16120 together.
long long expectedSum(int frame, int slices) {
    long long sum = 0;
    for (int i = 0; i < slices; ++i)
        for (int k = 0; k < 8; ++k) sum += frame * 1000 + i * 8 + k;
    return sum;
}

TEST(SchedulerStress, ManyFramesAndSchedulersComingAndGoing) {
    const int32_t threadCounts[] = {1, 2, 4, 8, 0, 3};
    const int kSlices = 40, kFrames = 200;
    std::vector<std::shared_ptr<Slice>> slices;
    for (int i = 0; i < kSlices; ++i) slices.push_back(std::make_shared<Slice>());
    Scheduler* current = nullptr;
    auto frame = std::make_shared<Frame>(current, slices);
    std::atomic<int> loose(0);
    std::vector<std::shared_ptr<FunctionTask>> looseTasks;
    for (int i = 0; i < 30; ++i) looseTasks.push_back(std::make_shared<FunctionTask>([&] { ++loose; }));

    int rounds = 0;
    for (int32_t threads : threadCounts) {
        for (int repeat = 0; repeat < 2; ++repeat, ++rounds) {
            Scheduler scheduler(threads);
            current = &scheduler;
            for (int f = 0; f < kFrames; ++f) {
                // On a scheduler's first pass this returns at once. Later it must come before sum
                // is read and frame->frame is written, as both are plain fields the task uses.
                scheduler.waitFor(frame);  // previous frame's work
                if (f > 0) {
                    ASSERT_EQ(frame->sum, expectedSum(f - 1, kSlices));
                }
                frame->frame = f;
                scheduler.schedule(frame);
                // Meanwhile the main thread "draws", and sometimes adds work.
                if (f % 10 == 0) scheduler.scheduleRange(looseTasks.begin(), looseTasks.end());
                // Each batch is waited for five frames after it was queued, so none of its tasks
                // is pending when the batch is scheduled again at the next multiple of ten.
                if (f % 10 == 5) scheduler.waitForRange(looseTasks.begin(), looseTasks.end());
            }
            scheduler.waitForAll();
            ASSERT_TRUE(frame->isFinished());
            ASSERT_EQ(frame->sum, expectedSum(kFrames - 1, kSlices));
            for (auto& s : slices) ASSERT_TRUE(s->isFinished());
            current = nullptr;
        }
    }
    // 12 rounds with 20 batches of 30 tasks give 7200 runs; a lost or repeated task would change
    // the count.
    EXPECT_EQ(loose.load(), rounds * (kFrames / 10) * 30);
}

}  // namespace
