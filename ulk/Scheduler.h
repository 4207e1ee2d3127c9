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
        int32_t idle;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (; first != last; ++first, ++added) enqueueLocked(*first);
            idle = idleCount_;
        }
        wake(added, idle);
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
    // Wakes as many sleeping workers as there are new tasks, no more: the
    // others would only find the queue empty again.
    void wake(int32_t added, int32_t idle);
    std::shared_ptr<Task> takeLocked(std::thread::id self);
    std::shared_ptr<Task> waitForTask(impl::TaskThread& worker);
    void waitUntilFinished(const Task& task);
    void stopWorkers();
    static void runTask(Task& task);

    static std::atomic<Scheduler*> instance_;

    std::deque<std::shared_ptr<Task>> queue_;
    // Size of queue_, written under the mutex; read without it by waiters so
    // that polling an empty queue does not fight the workers for the lock.
    std::atomic<int32_t> queued_;
    // Workers blocked on the condition right now. Counted on both sides of the
    // wait, so a spurious wake-up can never make one worker count twice.
    int32_t idleCount_;
    // Workers running a task: raised under the mutex as the task leaves the
    // queue, lowered once it has run.
    std::atomic<int32_t> busyCount_;
    std::mutex mutex_;  // guards queue_ and idleCount_
    std::condition_variable condition_;
    std::vector<std::shared_ptr<impl::TaskThread>> workers_;
};

}  // namespace ulk
