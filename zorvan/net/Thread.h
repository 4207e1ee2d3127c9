#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

namespace zorvan {

// Base of every thread the network code starts. start() runs run() on a new
// thread that first gives itself the process's whole CPU set back (threads
// inherit the pinned main thread's affinity). Destroying a Thread does not
// join it: the derived destructors do, before their fields go.
class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Later calls while a thread exists do nothing.
    virtual void start();
    virtual void run() = 0;

    // Set by start(), cleared when run() returns.
    bool isRunning() const { return running_.load(); }
    // Waits for the thread; nothing when none was started or on the thread
    // itself.
    void join();

private:
    std::shared_ptr<std::thread> thread_;
    std::atomic<bool> running_;
};

// Threads their owner gave up on (already told to stop) are kept here until
// they end, so that nobody waits for one: the main thread drops the ended
// ones every frame, and the program waits for the rest only as it exits.
void abandonThread(std::shared_ptr<Thread> thread);
// Releases (and so joins) those that have ended.
void reapThreads();
// Waits for every abandoned thread.
void joinAbandonedThreads();
size_t getAbandonedThreadCount();

}  // namespace zorvan
