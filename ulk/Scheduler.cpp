#include "ulk/Scheduler.h"

#include <sched.h>

#include <stdexcept>

#include "platform/Cpu.h"

namespace ulk {

std::atomic<Scheduler*> Scheduler::instance_(nullptr);

namespace impl {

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
        if (task) Scheduler::runTask(*task);
    }
}

}  // namespace impl

Scheduler::Scheduler(int32_t threadCount) : queued_(0), idleCount_(0) {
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
    queued_.store(static_cast<int32_t>(queue_.size()), std::memory_order_relaxed);
}

void Scheduler::schedule(std::shared_ptr<Task> task) {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        enqueueLocked(std::move(task));
        wake = idleCount_ > 0;
    }
    if (wake) condition_.notify_all();
}

std::shared_ptr<Task> Scheduler::takeLocked(std::thread::id self) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        std::thread::id owner = (*it)->owner_;
        if (owner == std::thread::id() || owner == self) {
            std::shared_ptr<Task> task = std::move(*it);
            queue_.erase(it);
            queued_.store(static_cast<int32_t>(queue_.size()), std::memory_order_relaxed);
            return task;
        }
    }
    return nullptr;
}

std::shared_ptr<Task> Scheduler::popTask() {
    if (queued_.load(std::memory_order_relaxed) == 0) return nullptr;
    std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mutex_);
    return takeLocked(self);
}

std::shared_ptr<Task> Scheduler::waitForTask(impl::TaskThread& worker) {
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    std::shared_ptr<Task> task = takeLocked(self);
    if (task || worker.stop_.load(std::memory_order_relaxed)) return task;
    ++idleCount_;
    condition_.wait(lock);
    --idleCount_;
    // A stopping scheduler drops what is still queued.
    if (worker.stop_.load(std::memory_order_relaxed)) return nullptr;
    return takeLocked(self);
}

void Scheduler::runTask(Task& task) {
    task.run();
    task.finished_.store(true, std::memory_order_release);
}

void Scheduler::waitUntilFinished(const Task& task) {
    while (!task.isFinished()) {
        std::shared_ptr<Task> t = popTask();
        if (t)
            runTask(*t);
        else
            sched_yield();
    }
}

void Scheduler::waitForAll() {
    std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::shared_ptr<Task> t;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty() && idleCount_ == static_cast<int32_t>(workers_.size())) return;
            t = takeLocked(self);
        }
        if (t)
            runTask(*t);
        else
            sched_yield();
    }
}

}  // namespace ulk
