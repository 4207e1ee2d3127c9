#pragma once

namespace zorvan {

// A descriptor that a thread waiting in poll() can be woken through: any
// thread may signal it; the waiter clears it after waking.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void signal();
    void clear();
    // For poll(); -1 when the descriptor could not be made (waits then
    // only time out).
    int getFd() const { return fd_; }

private:
    int fd_;
};

}  // namespace zorvan
