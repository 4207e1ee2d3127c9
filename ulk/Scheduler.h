#pragma once
#include <boost/thread/thread.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "ulk/Task.h"

namespace ulk {

class Scheduler;

namespace impl {

// One worker: takes tasks from its scheduler until told to stop.
class TaskThread {
public:
    // Starts the thread and pins it to the given processor.
    TaskThread(Scheduler& scheduler, int processor);
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;
    // Joins the thread; its stop flag must be set and the workers woken.
    ~TaskThread();

    const std::shared_ptr<boost::thread>& getThread() const { return thread_; }

private:
    friend class ulk::Scheduler;

    void run();

    Scheduler& scheduler_;
    std::atomic<bool> stop_;  // set under the scheduler's mutex
    std::shared_ptr<boost::thread> thread_;
};

// Guards the task queue: held for a few instructions at a time, so waiting
// threads spin rather than sleep in the kernel (yielding now and then, for
// a machine with more threads than processors).
class SpinLock {
public:
    void lock() {
        if (!locked_.exchange(true, std::memory_order_acquire)) return;
        lockSlow();
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    void lockSlow();
    std::atomic<bool> locked_{false};
};

}  // namespace impl

// The process's one task scheduler: a first-in first-out queue of tasks and
// (thread count - 1) worker threads. A thread that waits for tasks runs queued
// tasks itself meanwhile, so the waiting thread is the first worker.
class Scheduler {
public:
    // threadCount <= 0 means one thread per processor. Throws
    // std::runtime_error("Scheduler::Scheduler()") while another one exists.
    explicit Scheduler(int32_t threadCount);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Stops and joins the workers; tasks still queued are dropped unrun.
    ~Scheduler();

    static Scheduler* getInstance() { return instance_.load(std::memory_order_acquire); }

    void schedule(std::shared_ptr<Task> task);

    // Schedules a range of a container of task pointers, in range order, with
    // one wake-up for the lot.
    template <class Iterator>
    void scheduleRange(Iterator first, Iterator last) {
        int32_t added = 0;
        {
            std::lock_guard<impl::SpinLock> lock(queueLock_);
            for (; first != last; ++first, ++added) enqueueLocked(*first);
            publishQueuedLocked();
        }
        wake(added);
    }

    // Removes and returns the first queued task that the calling thread may
    // take; empty when there is none.
    std::shared_ptr<Task> popTask();

    // Runs queued tasks on the calling thread until the task has finished.
    void waitFor(const std::shared_ptr<Task>& task) { waitUntilFinished(*task); }

    template <class Iterator>
    void waitForRange(Iterator first, Iterator last) {
        for (; first != last; ++first) waitUntilFinished(**first);
    }

    // Runs queued tasks on the calling thread until the queue is empty and
    // no worker is running a task, so no task is running anywhere else.
    void waitForAll();

    int32_t getWorkerCount() const { return static_cast<int32_t>(workers_.size()); }
    const std::vector<std::shared_ptr<impl::TaskThread>>& getWorkers() const { return workers_; }

private:
    friend class impl::TaskThread;

    void enqueueLocked(std::shared_ptr<Task> task);
    void publishQueuedLocked();
    // Wakes as many sleeping workers as there are new tasks, no more: the
    // others would only find the queue empty again.
    void wake(int32_t added);
    // A worker's take counts it busy.
    std::shared_ptr<Task> takeLocked(std::thread::id self, bool worker);
    std::shared_ptr<Task> take(std::thread::id self, bool worker);
    std::shared_ptr<Task> waitForTask(impl::TaskThread& worker);
    void waitUntilFinished(const Task& task);
    void stopWorkers();
    static void runTask(Task& task);

    static std::atomic<Scheduler*> instance_;

    // Size of queue_, written under the queue lock; read without it by
    // waiters so that polling an empty queue does not fight for the lock.
    // A line of its own: every waiting thread polls it.
    alignas(64) std::atomic<int32_t> queued_;
    // Workers running a task: raised under the queue lock as the task leaves
    // the queue, lowered once it has run.
    alignas(64) std::atomic<int32_t> busyCount_;
    alignas(64) impl::SpinLock queueLock_;  // guards queue_
    std::deque<std::shared_ptr<Task>> queue_;
    // Workers about to sleep or asleep on the condition: raised and lowered
    // under the mutex, read without it by the scheduling thread.
    alignas(64) std::atomic<int32_t> idleCount_;
    std::mutex mutex_;  // the sleeping side: workers wait on the condition under it
    std::condition_variable condition_;
    std::vector<std::shared_ptr<impl::TaskThread>> workers_;
};

}  // namespace ulk
