#pragma once
#include <atomic>
#include <thread>

namespace ulk {

class Scheduler;
namespace impl {
class TaskThread;
}

// A unit of work for the Scheduler. Held by shared pointers; the scheduler's
// queue keeps its own, so the creator may drop its reference after scheduling.
class Task {
public:
    Task() : finished_(true) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task() {}

    virtual void run() = 0;

    // True from construction until scheduled, and again once run returned.
    // Acquire order: a thread that sees true also sees what run wrote.
    bool isFinished() const { return finished_.load(std::memory_order_acquire); }

    // When set, only that thread may take the task from the queue; the empty
    // id (the default) lets any thread take it.
    std::thread::id getOwnerThread() const { return owner_; }
    void setOwnerThread(std::thread::id owner) { owner_ = owner; }

private:
    friend class Scheduler;
    friend class impl::TaskThread;

    std::atomic<bool> finished_;
    std::thread::id owner_;
};

}  // namespace ulk
