#include "zorvan/net/Thread.h"

#include <cstdio>
#include <exception>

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

}  // namespace zorvan
