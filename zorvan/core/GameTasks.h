#pragma once
#include <cstdint>
#include <string>

#include "ulk/CollisionDetector.h"
#include "ulk/Task.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// The frame's background part.
class Game::AsyncUpdateTask : public ulk::Task {
public:
    explicit AsyncUpdateTask(Game& game) : game_(game) {}
    void run() override { game_.asyncUpdate(); }

private:
    Game& game_;
};

// One slice of a pass spread over the workers.
class Game::ForTask : public ulk::Task {
public:
    void set(const FractionIndex::Body* body, size_t begin, size_t end) {
        body_ = body;
        begin_ = begin;
        end_ = end;
    }
    void run() override { (*body_)(begin_, end_); }

private:
    const FractionIndex::Body* body_ = nullptr;
    size_t begin_ = 0;
    size_t end_ = 0;
};

// A task over a slice [begin, end) of one of the match's lists, with a
// method object of its own: its messages to other objects wait until the
// phase ends. Nothing in it is shared with another task.
class Game::SolidTask : public ulk::Task {
public:
    SolidTask() : begin_(0), end_(0) { method_.setBucketed(true); }
    virtual void setRange(uint32_t begin, uint32_t end) {
        begin_ = begin;
        end_ = end;
    }
    virtual std::string getName() const { return std::string(); }

    ThreadSpecificMethodAsync& getMethod() { return method_; }
    const ThreadSpecificMethodAsync& getMethod() const { return method_; }
    uint32_t getBegin() const { return begin_; }
    uint32_t getEnd() const { return end_; }

protected:
    ThreadSpecificMethodAsync method_;
    uint32_t begin_;
    uint32_t end_;
};

// Solid pairs: each solid of the slice against the candidates near its box.
class Game::CollideTask : public Game::SolidTask {
public:
    explicit CollideTask(Game& game) : game_(game) {}
    void setRange(uint32_t begin, uint32_t end) override;
    void run() override;

private:
    void testPair(Solid& a, Solid& b);

    Game& game_;
    ulk::CollisionDetector detector_;
};

// Debris against debris, by the two sort orders.
class Game::FractionCollideTask : public Game::SolidTask {
public:
    explicit FractionCollideTask(FractionIndex& index) : index_(index) {}
    void setRange(uint32_t begin, uint32_t end) override;
    void run() override;

private:
    FractionIndex& index_;
    ulk::CollisionDetector detector_;
};

// Delivers one bucket of every held message list, in list order.
class Game::DeliveryTask : public ulk::Task {
public:
    DeliveryTask(const std::vector<ThreadSpecificMethodAsync*>& methods, uint32_t bucket)
        : methods_(methods), bucket_(bucket) {}
    void run() override {
        for (ThreadSpecificMethodAsync* method : methods_) method->deliverBucket(bucket_);
    }

private:
    const std::vector<ThreadSpecificMethodAsync*>& methods_;
    uint32_t bucket_;
};

// The main-thread step of the debris pieces of a slice of a run that may
// take it here; the others are left to the main thread, in order.
class Game::StepTask : public Game::SolidTask {
public:
    explicit StepTask(Game& game) : game_(game) { method_.setBucketed(false); }
    void setRun(size_t runBegin, uint32_t begin, uint32_t end) {
        runBegin_ = runBegin;
        begin_ = begin;
        end_ = end;
    }
    void run() override;

    // What each piece left for the main thread.
    enum : uint8_t { kStepped = 0, kOnMain = 1, kDied = 2 };

private:
    Game& game_;
    size_t runBegin_ = 0;
};

// asyncUpdate of each object of the slice, with the task's method object.
class Game::FractionUpdateTask : public Game::SolidTask {
public:
    explicit FractionUpdateTask(ObjectList& objects) : objects_(objects) {}
    void setRange(uint32_t begin, uint32_t end) override;
    void run() override;

private:
    ObjectList& objects_;
};

}  // namespace zorvan
