#include "zorvan/net/Thread.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/Cpu.h"

namespace zorvan {

Thread::Thread() : running_(false) {}

Thread::~Thread() {
    // A derived class that forgot to join must not take the program down.
    if (thread_ && thread_->joinable()) {
        if (thread_->get_id() == std::this_thread::get_id())
            thread_->detach();
        else
            thread_->join();
    }
}

void Thread::start() {
    if (thread_) return;
    // Set before the thread exists, so that a caller sees it running at once.
    running_ = true;
    thread_ = std::make_shared<std::thread>([this] {
        platform::restoreThreadAffinity();
        try {
            run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
        } catch (...) {
        }
        running_ = false;
    });
}

void Thread::join() {
    if (!thread_ || !thread_->joinable()) return;
    if (thread_->get_id() == std::this_thread::get_id()) return;
    thread_->join();
}

namespace {

struct Abandoned {
    std::mutex lock;
    std::vector<std::shared_ptr<Thread>> threads;
    // What is left at exit still ends before the statics it uses go.
    ~Abandoned() { threads.clear(); }
};

Abandoned& abandoned() {
    static Abandoned list;
    return list;
}

}  // namespace

void abandonThread(std::shared_ptr<Thread> thread) {
    // One that has ended is joined at once.
    if (!thread || !thread->isRunning()) return;
    Abandoned& list = abandoned();
    std::lock_guard<std::mutex> guard(list.lock);
    list.threads.push_back(std::move(thread));
}

void reapThreads() {
    Abandoned& list = abandoned();
    std::vector<std::shared_ptr<Thread>> ended;
    {
        std::lock_guard<std::mutex> guard(list.lock);
        for (auto it = list.threads.begin(); it != list.threads.end();) {
            if ((*it)->isRunning()) {
                ++it;
            } else {
                ended.push_back(std::move(*it));
                it = list.threads.erase(it);
            }
        }
    }
    // Joined outside the lock: a destructor may abandon another thread.
    ended.clear();
}

void joinAbandonedThreads() {
    Abandoned& list = abandoned();
    for (;;) {
        std::vector<std::shared_ptr<Thread>> all;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            all.swap(list.threads);
        }
        if (all.empty()) return;
        all.clear();
    }
}

size_t getAbandonedThreadCount() {
    Abandoned& list = abandoned();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.threads.size();
}

}  // namespace zorvan
