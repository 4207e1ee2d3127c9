#pragma once
#include <atomic>
#include <cstdint>

#include "ulk/Box.h"

namespace ulk {

// A shape's bounding box, rebuilt lazily when its owner marks it dirty.
//
// The owner changes the shape and calls setDirty on the main thread; the
// collision tasks then read it from several worker threads at once. A clean
// cache is only read. On a dirty one every reader computes the box itself
// and exactly one of them (the one that moves the state to "building")
// stores it and marks it clean; the others return their own copy without
// writing, so no two threads ever write the cached box together.
class BoundingBoxCache {
public:
    BoundingBoxCache() : state_(kClean) {}
    BoundingBoxCache(const BoundingBoxCache& o) : box_(o.box_), state_(o.loadState()) {}
    BoundingBoxCache& operator=(const BoundingBoxCache& o) {
        box_ = o.box_;
        state_.store(o.loadState(), std::memory_order_release);
        return *this;
    }

    // compute() builds the box from the shape's current fields.
    template <typename Compute>
    Box get(Compute compute) const {
        uint8_t s = state_.load(std::memory_order_acquire);
        if (s == kClean) return box_;
        Box b = compute();
        if (s == kDirty &&
            state_.compare_exchange_strong(s, kBuilding, std::memory_order_acquire)) {
            box_ = b;
            state_.store(kClean, std::memory_order_release);
        }
        return b;
    }

    bool isDirty() const { return state_.load(std::memory_order_acquire) != kClean; }
    void setDirty() { state_.store(kDirty, std::memory_order_release); }

    // The stored box as it stands, stale or not (stream form).
    const Box& cached() const { return box_; }
    // Restores both as read from a stream.
    void restore(const Box& box, bool dirty) {
        box_ = box;
        state_.store(dirty ? kDirty : kClean, std::memory_order_release);
    }

private:
    enum : uint8_t { kClean = 0, kDirty = 1, kBuilding = 2 };

    // Copies are the owner's, made while no task runs.
    uint8_t loadState() const {
        return state_.load(std::memory_order_acquire) == kClean ? kClean : kDirty;
    }

    mutable Box box_;
    mutable std::atomic<uint8_t> state_;
};

}  // namespace ulk
