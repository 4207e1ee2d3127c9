#include "ulk/Scheduler.h"

#include <sched.h>

#include <chrono>
#include <stdexcept>

#include "platform/Cpu.h"

namespace ulk {

std::atomic<Scheduler*> Scheduler::instance_(nullptr);

namespace {

// A frame hands out work in bursts a few tens of microseconds apart: a
// worker that waits this long before sleeping catches the next burst
// without a wake-up (tens of microseconds each).
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(80);
// A waiting thread spins this long on a task running elsewhere before it
// yields its processor on each try, so an oversubscribed machine still
// gets the worker it waits for onto a processor.
constexpr auto kSpinBeforeYield = std::chrono::microseconds(30);

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or the time is up; true when ready.
template <class Ready>
bool spinUntil(Ready ready, std::chrono::microseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            cpuRelax();
        }
        if (std::chrono::steady_clock::now() - start > limit) return ready();
    }
}

}  // namespace

namespace impl {

void SpinLock::lockSlow() {
    int spins = 0;
    for (;;) {
        while (locked_.load(std::memory_order_relaxed)) {
            if (++spins < 1024) {
                cpuRelax();
            } else {
                sched_yield();
                spins = 0;
            }
        }
        if (!locked_.exchange(true, std::memory_order_acquire)) return;
    }
}

TaskThread::TaskThread(Scheduler& scheduler, int processor)
    : scheduler_(scheduler), stop_(false) {
    thread_ = std::make_shared<boost::thread>([this] { run(); });
    platform::pinThread(thread_->native_handle(), processor);
}

TaskThread::~TaskThread() {
    if (thread_->joinable()) thread_->join();
}

void TaskThread::run() {
    while (!stop_.load(std::memory_order_acquire)) {
        std::shared_ptr<Task> task = scheduler_.waitForTask(*this);
        if (!task) continue;
        Scheduler::runTask(*task);
        task.reset();
        scheduler_.busyCount_.fetch_sub(1, std::memory_order_release);
    }
}

}  // namespace impl

Scheduler::Scheduler(int32_t threadCount) : queued_(0), busyCount_(0), idleCount_(0) {
    Scheduler* none = nullptr;
    if (!instance_.compare_exchange_strong(none, this, std::memory_order_acq_rel))
        throw std::runtime_error("Scheduler::Scheduler()");

    int processors = platform::cpuCount();
    platform::pinCurrentThread(0);
    int32_t n = threadCount > 0 ? threadCount : processors;
    try {
        for (int32_t i = 1; i < n; ++i)
            workers_.push_back(std::make_shared<impl::TaskThread>(*this, i % processors));
    } catch (...) {
        // No destructor runs for a half-built scheduler: stop what started.
        stopWorkers();
        instance_.store(nullptr, std::memory_order_release);
        throw;
    }
}

Scheduler::~Scheduler() {
    stopWorkers();
    instance_.store(nullptr, std::memory_order_release);
}

void Scheduler::stopWorkers() {
    {
        // Under the mutex: a worker tests its flag under it before waiting,
        // so none can miss this wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& worker : workers_) worker->stop_.store(true, std::memory_order_release);
        condition_.notify_all();
    }
    workers_.clear();  // each joins its thread
}

void Scheduler::enqueueLocked(std::shared_ptr<Task> task) {
    task->finished_.store(false, std::memory_order_relaxed);
    queue_.push_back(std::move(task));
}

void Scheduler::publishQueuedLocked() {
    // Sequentially consistent, as the sleeper's count and look below: either
    // the sleeper sees the new tasks or the scheduling thread sees it idle.
    queued_.store(static_cast<int32_t>(queue_.size()), std::memory_order_seq_cst);
}

void Scheduler::wake(int32_t added) {
    const int32_t idle = idleCount_.load(std::memory_order_seq_cst);
    if (idle <= 0 || added <= 0) return;
    // Taken once, so that a worker counted idle has reached its wait.
    { std::lock_guard<std::mutex> lock(mutex_); }
    if (added >= idle) {
        condition_.notify_all();
        return;
    }
    for (int32_t i = 0; i < added; ++i) condition_.notify_one();
}

void Scheduler::schedule(std::shared_ptr<Task> task) {
    {
        std::lock_guard<impl::SpinLock> lock(queueLock_);
        enqueueLocked(std::move(task));
        publishQueuedLocked();
    }
    wake(1);
}

std::shared_ptr<Task> Scheduler::takeLocked(std::thread::id self, bool worker) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        std::thread::id owner = (*it)->owner_;
        if (owner == std::thread::id() || owner == self) {
            std::shared_ptr<Task> task = std::move(*it);
            queue_.erase(it);
            queued_.store(static_cast<int32_t>(queue_.size()), std::memory_order_relaxed);
            if (worker) busyCount_.fetch_add(1, std::memory_order_relaxed);
            return task;
        }
    }
    return nullptr;
}

std::shared_ptr<Task> Scheduler::take(std::thread::id self, bool worker) {
    std::lock_guard<impl::SpinLock> lock(queueLock_);
    return takeLocked(self, worker);
}

std::shared_ptr<Task> Scheduler::popTask() {
    if (queued_.load(std::memory_order_relaxed) == 0) return nullptr;
    return take(std::this_thread::get_id(), false);
}

std::shared_ptr<Task> Scheduler::waitForTask(impl::TaskThread& worker) {
    std::thread::id self = std::this_thread::get_id();
    spinUntil(
        [&] {
            return queued_.load(std::memory_order_relaxed) > 0 || worker.stop_.load(std::memory_order_relaxed);
        },
        kSpinBeforeSleep);
    if (queued_.load(std::memory_order_relaxed) > 0) {
        if (std::shared_ptr<Task> task = take(self, true)) return task;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    idleCount_.fetch_add(1, std::memory_order_seq_cst);
    std::shared_ptr<Task> task;
    // Counted first, then a look at the queue: a task scheduled after the
    // look finds this worker counted and wakes it.
    while (!worker.stop_.load(std::memory_order_relaxed)) {
        if (queued_.load(std::memory_order_seq_cst) > 0 && (task = take(self, true))) break;
        condition_.wait(lock);
    }
    idleCount_.fetch_sub(1, std::memory_order_relaxed);
    // A stopping scheduler drops what is still queued; one already taken runs.
    return task;
}

void Scheduler::runTask(Task& task) {
    task.run();
    task.finished_.store(true, std::memory_order_release);
}

void Scheduler::waitUntilFinished(const Task& task) {
    while (!task.isFinished()) {
        if (std::shared_ptr<Task> t = popTask()) {
            runTask(*t);
            continue;
        }
        // Nothing this thread may take: the task runs elsewhere, or waits
        // for its owner. Look again once it ends or the queue changes.
        const int32_t seen = queued_.load(std::memory_order_relaxed);
        if (!spinUntil([&] { return task.isFinished() || queued_.load(std::memory_order_relaxed) != seen; },
                       kSpinBeforeYield))
            sched_yield();
    }
}

void Scheduler::waitForAll() {
    std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::shared_ptr<Task> t;
        {
            std::lock_guard<impl::SpinLock> lock(queueLock_);
            // A task leaves the queue and counts as busy under the lock, so
            // an empty queue with nothing busy means nothing runs anywhere.
            if (queue_.empty() && busyCount_.load(std::memory_order_acquire) == 0) return;
            t = takeLocked(self, false);
        }
        if (t)
            runTask(*t);
        else
            sched_yield();
    }
}

}  // namespace ulk
