/*
 * Runs the background part of a match's frame by cutting its lists into slices, one reusable task
 * per slice. Game::asyncUpdate drives it: collision tasks, delivery of what they sent, each
 * object's own asyncUpdate, a second delivery, then upkeep of the debris index. These tasks send
 * through method objects of their own, which holding_ lists in task order until deliverHeld
 * empties them. Without a scheduler the same tasks run in the calling thread. StepTask stands
 * apart: it steps pieces from a run of objects_ and leaves a status byte for each one it steps.
 */
#include "zorvan/core/GameTasks.h"

#include <algorithm>

#include "ulk/Scheduler.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

namespace {

// Cuts a slice end back to the list's length, because prepareSlices hands out full-size slices.
// With size 100, an end of 128 becomes 100 and an end of 64 stays.
uint32_t clampEnd(uint32_t end, size_t size) {
    return end < size ? end : static_cast<uint32_t>(size);
}

// Stepping a piece reads the piece, its queue and the queued messages, each
// anywhere in memory and each found through the one before: ask for them a
// few pieces ahead, one link per stage.
constexpr size_t kAheadObject = 24;
constexpr size_t kAheadQueue = 16;
constexpr size_t kAheadMessages = 8;

// Each stage checks its own distance against end, so nothing past the slice is read. With end 100
// and k 80, the object stage (104) is skipped, while the queue of piece 96 and the messages of
// piece 88 are still fetched.
inline void prefetchAhead(GameObject* const* objects, size_t k, size_t end) {
    if (k + kAheadObject < end) {
        __builtin_prefetch(objects[k + kAheadObject]);
        __builtin_prefetch(&objects[k + kAheadObject]->getMessages());
    }
    if (k + kAheadQueue < end) {
        const std::vector<Message*>& queue = objects[k + kAheadQueue]->getMessages();
        if (!queue.empty()) __builtin_prefetch(queue.data());
    }
    if (k + kAheadMessages < end) {
        const std::vector<Message*>& queue = objects[k + kAheadMessages]->getMessages();
        // The cap bounds the work spent on a piece with a long queue; messages after the twelfth
        // are loaded when they are reached.
        const size_t n = queue.size() < 12 ? queue.size() : 12;
        for (size_t j = 0; j < n; ++j) __builtin_prefetch(queue[j]);
    }
}

// Schedules the tasks as one range and waits; without a scheduler they run
// here, in order.
template <typename Iterator>
void runRange(ulk::Scheduler* scheduler, Iterator first, Iterator last) {
    if (scheduler) {
        scheduler->scheduleRange(first, last);
        scheduler->waitForRange(first, last);
    } else {
        for (Iterator it = first; it != last; ++it) (*it)->run();
    }
}

}  // namespace

// The pool grows but never shrinks. Tasks past the returned count keep the range of an earlier
// call, so callers must run and collect only the first count of them.
template <typename T, typename Make>
size_t Game::prepareSlices(std::vector<std::shared_ptr<T>>& pool, size_t n, Make make) {
    // Rounds up: n = kSliceSize + 1 gives two slices, n = 0 gives none.
    const size_t count = (n + kSliceSize - 1) / kSliceSize;
    while (pool.size() < count) pool.push_back(make());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t begin = static_cast<uint32_t>(i * kSliceSize);
        // On the last slice this end can lie past n; the setRange overrides clamp it to the
        // current list length.
        pool[i]->setRange(begin, begin + kSliceSize);
    }
    return count;
}

void Game::asyncUpdate() {
    // Tasks run in the same order and deliver in task order either way, so
    // the choice changes nothing but the time.
    ulk::Scheduler* const scheduler =
        scheduler_ && scheduler_->getWorkerCount() > 0 && objects_.size() >= minSpread_ ? scheduler_ : nullptr;
    // Kept in a member so that deliverHeld and parallelFor follow the same choice for the rest of
    // this function.
    spreadScheduler_ = scheduler;
    // Collision: solid pairs, then debris pairs, delivered in task order.
    combinedTasks_.clear();
    fractions_.beginCollisionPhase();
    const size_t ns =
        prepareSlices(collideTasks_, solids_.size(), [this] { return std::make_shared<CollideTask>(*this); });
    const size_t nd = prepareSlices(fractionCollideTasks_, fractions_.size(),
                                    [this] { return std::make_shared<FractionCollideTask>(fractions_); });
    // Solid tasks go in before debris tasks, the same order in which holding_ is filled below.
    // Only the first ns and nd are taken, as the pools may be longer.
    combinedTasks_.insert(combinedTasks_.end(), collideTasks_.begin(), collideTasks_.begin() + ns);
    combinedTasks_.insert(combinedTasks_.end(), fractionCollideTasks_.begin(), fractionCollideTasks_.begin() + nd);
    if (scheduler) {
        scheduler->scheduleRange(combinedTasks_.begin(), combinedTasks_.end());
        scheduler->waitForRange(combinedTasks_.begin(), combinedTasks_.end());
    } else {
        for (const std::shared_ptr<ulk::Task>& task : combinedTasks_) task->run();
    }
    fractions_.endCollisionPhase();
    holding_.clear();
    // Collected by task index, not by finishing time, so the delivery order does not depend on
    // which worker was faster.
    for (size_t i = 0; i < ns; ++i) holding_.push_back(&collideTasks_[i]->getMethod());
    for (size_t i = 0; i < nd; ++i) holding_.push_back(&fractionCollideTasks_[i]->getMethod());
    deliverHeld();
    combinedTasks_.clear();

    // Worker update: debris moves itself.
    const size_t nu =
        prepareSlices(updateTasks_, objects_.size(), [this] { return std::make_shared<FractionUpdateTask>(objects_); });
    // Starts only after the collision messages are delivered. The wait inside runRange matters
    // too, since the method objects are read right after it.
    runRange(scheduler, updateTasks_.begin(), updateTasks_.begin() + nu);
    holding_.clear();
    for (size_t i = 0; i < nu; ++i) holding_.push_back(&updateTasks_[i]->getMethod());
    deliverHeld();

    // New pieces enter the index only now, when no task is running over it; the dead are then
    // removed before both orders are sorted.
    for (GameObject* piece : newFractions_) fractions_.add(static_cast<Solid*>(piece));
    newFractions_.clear();
    fractions_.removeDead();
    fractions_.sortBoth();
    // From here on, a parallelFor made while updating_ is false runs in the calling thread.
    spreadScheduler_ = nullptr;
}

// Splits [0, n) into slices and returns once the body has run over all of them. That wait keeps
// the caller's body alive while the tasks point to it. The tasks come from one shared pool, so a
// body must not call parallelFor again in a way that spreads.
void Game::parallelFor(size_t n, size_t slice, const FractionIndex::Body& body) {
    // The asynchronous part says whether it spreads; the step always may.
    ulk::Scheduler* const scheduler = updating_ ? scheduler_ : spreadScheduler_;
    if (!scheduler || scheduler->getWorkerCount() == 0 || n <= slice) {
        body(0, n);
        return;
    }
    const size_t count = (n + slice - 1) / slice;
    while (forTasks_.size() < count) forTasks_.push_back(std::make_shared<ForTask>());
    // With n = 10 and slice = 4 there are three tasks: [0, 4), [4, 8) and [8, 10).
    for (size_t i = 0; i < count; ++i) forTasks_[i]->set(&body, i * slice, std::min(n, (i + 1) * slice));
    runRange(scheduler, forTasks_.begin(), forTasks_.begin() + count);
}

// Empties the method objects in holding_, bucket by bucket. Within a bucket the methods are taken
// in list order on both paths, so spreading the buckets over threads keeps that order.
void Game::deliverHeld() {
    // Below this many messages one thread delivers faster than it can wake
    // the others.
    constexpr size_t kSpread = 4096;
    size_t held = 0;
    for (const ThreadSpecificMethodAsync* method : holding_)
        for (uint32_t b = 0; b < ThreadSpecificMethodAsync::kBuckets; ++b) held += method->getBucketSize(b);
    if (spreadScheduler_ && held >= kSpread) {
        // Each task's bucket number is the pool size at its creation, giving 0 to kBuckets - 1.
        // The tasks refer to holding_ itself, so they can be reused after its contents change.
        while (deliveryTasks_.size() < ThreadSpecificMethodAsync::kBuckets)
            deliveryTasks_.push_back(
                std::make_shared<DeliveryTask>(holding_, static_cast<uint32_t>(deliveryTasks_.size())));
        runRange(spreadScheduler_, deliveryTasks_.begin(), deliveryTasks_.end());
    } else {
        for (uint32_t b = 0; b < ThreadSpecificMethodAsync::kBuckets; ++b)
            for (ThreadSpecificMethodAsync* method : holding_) method->deliverBucket(b);
    }
    // Comes after the last bucket of every method, since delivery tasks on other threads walk the
    // same method objects.
    for (ThreadSpecificMethodAsync* method : holding_) method->endDelivery();
    holding_.clear();
}

void Game::CollideTask::setRange(uint32_t begin, uint32_t end) {
    begin_ = begin;
    end_ = clampEnd(end, game_.solids_.size());
}

void Game::CollideTask::run() {
    method_.setCurrentObject(nullptr);
    const std::vector<Solid*>& solids = game_.solids_;
    for (uint32_t i = begin_; i < end_; ++i) {
        Solid* a = solids[i];
        ulk::ICollision* shape = a->getCollision();
        if (!shape) continue;
        const uint32_t ida = a->getId();
        IThreadSpecificMethod::ObjectIterator& candidates = method_.getObjectsInBox(shape->getBoundingBox());
        while (candidates.hasNext()) {
            GameObject* b = candidates.next();
            const uint16_t kind = b->getKind();
            if (!(kind & kKindSolid)) continue;
            // Two solids that are not debris can find each other, so only the one with the higher
            // id tests: of ids 7 and 9, 9 does. The strict comparison also drops a solid that
            // finds itself. Debris is tested whatever its id.
            if ((kind & kKindFraction) || b->getId() < ida) testPair(*a, *static_cast<Solid*>(b));
        }
    }
}

// Group 0 means no group, so two solids of group 0 are tested while two of group 3 are not. The
// smaller shape goes to the detector first: volumes 2 and 5 try a then b, and on a miss b then a.
// Otherwise, equal volumes included, only b then a is tried. The message naming the detector's
// first shape as its first object carries the normal as found, the other carries it reversed.
void Game::CollideTask::testPair(Solid& a, Solid& b) {
    const uint32_t group = a.getGroup();
    if (group != 0 && group == b.getGroup()) return;
    ulk::ICollision* sa = a.getCollision();
    ulk::ICollision* sb = b.getCollision();
    if (!sa || !sb) return;
    const float va = a.getVolume();
    const float vb = b.getVolume();
    if (vb > va && detector_.detect(*sa, *sb)) {
        const ulk::vector4 p = detector_.getPosition();
        const ulk::vector4 n = detector_.getNormal();
        const float d = detector_.getDepth();
        method_.sendCollideMessage(&a, &b, p, n, d);
        method_.sendCollideMessage(&b, &a, p, ulk::vector4(-n.x, -n.y, -n.z, n.w), d);
    } else if (detector_.detect(*sb, *sa)) {
        const ulk::vector4 p = detector_.getPosition();
        const ulk::vector4 n = detector_.getNormal();
        const float d = detector_.getDepth();
        method_.sendCollideMessage(&a, &b, p, ulk::vector4(-n.x, -n.y, -n.z, n.w), d);
        method_.sendCollideMessage(&b, &a, p, n, d);
    }
}

void Game::FractionCollideTask::setRange(uint32_t begin, uint32_t end) {
    begin_ = begin;
    end_ = clampEnd(end, index_.size());
}

void Game::FractionCollideTask::run() {
    method_.setCurrentObject(nullptr);
    for (uint32_t i = begin_; i < end_; ++i) index_.collide(i, method_, detector_);
}

// Indices count from runBegin_, for the objects and for the status bytes alike: with runBegin_
// 100, k = 3 steps objects_[103] and writes status[3]. Tasks running together therefore need
// ranges that do not overlap.
void Game::StepTask::run() {
    // Last frame's update messages have all been handled.
    method_.rewindPools();
    IThreadSpecificMethod* main = game_.method_.get();
    const ObjectList& objects = game_.objects_;
    uint8_t* status = game_.runStatus_.data();
    GameObject* const* run = objects.data() + runBegin_;
    for (uint32_t k = begin_; k < end_; ++k) {
        prefetchAhead(run, k, end_);
        GameObject* object = run[k];
        // A skipped piece keeps the status byte it had before the task ran.
        if (!object->canStepOnWorker()) continue;
        method_.setCurrentObject(object);
        method_.sendUpdateMessage(nullptr, object);
        // The update message goes out through the task's own method object; step then runs with
        // the game's main one set.
        object->setThreadSpecificMethod(main);
        object->step();
        status[k] = object->isDead() ? kDied : kStepped;
    }
    method_.setCurrentObject(nullptr);
}

void Game::FractionUpdateTask::setRange(uint32_t begin, uint32_t end) {
    begin_ = begin;
    end_ = clampEnd(end, objects_.size());
}

void Game::FractionUpdateTask::run() {
    GameObject* const* objects = objects_.data();
    for (uint32_t i = begin_; i < end_; ++i) {
        prefetchAhead(objects, i, end_);
        GameObject* object = objects[i];
        method_.setCurrentObject(object);
        // The object keeps this pointer after the loop; StepTask::run sets the main one again
        // before it steps a piece.
        object->setThreadSpecificMethod(&method_);
        object->asyncUpdate();
    }
    method_.setCurrentObject(nullptr);
}

}  // namespace zorvan
