/*
 * Runs a match frame by frame on the main thread. Each step() waits for the asynchronous task of
 * the frame before, takes input, moves players and camera, steps the objects in list order, sorts
 * out the dead and the new, and schedules the task again. Between frames that task may be using
 * the lists, so addObject() and getThreadSpecificMethod() go through syncWithWorkers(). Lookup by
 * id is a binary search, so the object and died lists must stay ascending by id. A dead object is
 * released one frame after its death.
 */
#include "zorvan/core/Game.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "ulk/MatrixSaver.h"
#include "ulk/Scheduler.h"
#include "ulk/text.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/GameTasks.h"
#include "zorvan/core/IRule.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/InputStateSender.h"
#include "zorvan/core/ShellServices.h"

namespace zorvan {

namespace {

// Process-wide frame timing (one for the program, not per match).
uint32_t frameTime = 0;
uint32_t lastStepTick = 0;
int32_t framesThisSecond = 0;
std::time_t secondStart = 0;

// Wraps after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the right span across the
// wrap: from 4294967290 to 4 is 10 ms.
uint32_t ticks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// GL work is skipped when no context is current (a match stepped headless).
bool hasGLContext() { return glXGetCurrentContext() != nullptr; }

// Debris lives in the FractionIndex, so it must be neither inserted into the grid nor erased from
// it. Callers also rely on a true answer before they cast to Solid.
bool isGridSolid(const GameObject* object) {
    const uint16_t kind = object->getKind();
    return (kind & kKindSolid) && !(kind & kKindFraction);
}

// Float bits that order like the numbers, NaN after everything.
uint32_t orderBits(float f) {
    if (std::isnan(f)) return 0xFFFFFFFFu;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Negative numbers have all bits flipped, so that a larger magnitude gives a smaller key; the
    // others only get the top bit set. -2 becomes 0x3FFFFFFF, -1 becomes 0x407FFFFF and 1 becomes
    // 0xBF800000. -0 lands just below +0.
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

bool idLess(const GameObject* a, const GameObject* b) { return a->getId() < b->getId(); }

// First element whose id is not less than the one asked for, if equal.
GameObject* findById(const std::vector<GameObject*>& list, uint32_t id) {
    // Right only for a list ascending by id. A list in another order would miss objects without
    // any error.
    std::vector<GameObject*>::const_iterator it = std::lower_bound(
        list.begin(), list.end(), id, [](const GameObject* o, uint32_t v) { return o->getId() < v; });
    return (it != list.end() && (*it)->getId() == id) ? *it : nullptr;
}

// std::unique drops only neighbours that are equal, so the sort must come first to bring the
// repeats of one object together.
void sortUniqueById(std::vector<GameObject*>& result) {
    std::sort(result.begin(), result.end(), idLess);
    result.erase(std::unique(result.begin(), result.end()), result.end());
}

}  // namespace

uint32_t Game::getFrameTime() { return frameTime; }

Game::Game(const GameSettings& settings)
    : updating_(true),
      scheduler_(nullptr),
      rule_(nullptr),
      frontCopyFrame_(0),
      backCopyFrame_(0),
      localSID_(0),
      frame_(0),
      fpsSum_(0),
      seconds_(0),
      paused_(false),
      waiting_(false),
      stepRequest_(false),
      random_(static_cast<uint32_t>(settings.seed)),
      settings_(settings),
      mainThread_(std::this_thread::get_id()),
      waitingForWorkers_(false) {
    // Stays outside the try block: when another match is already current this throws, and the
    // handler below would otherwise unseat that running match.
    construct();
    try {
        switch (settings_.mode) {
            case 0: {
                // In 64 bits: the smallest int has no predecessor.
                const int64_t before = std::max<int64_t>(int64_t{settings_.startWave} - 1, INT32_MIN);
                // Start wave 5 passes 4. INT32_MIN minus one is -2147483649 in 64 bits and is
                // clamped back to INT32_MIN, so the cast keeps its value.
                rule_ = createHordeRule(static_cast<int32_t>(before));
                break;
            }
            case 1:
                rule_ = createDeathmatchRule(settings_.minutes);
                break;
            case 2:
                rule_ = createTeamFortressRule(settings_.strength);
                break;
            // Any other mode leaves rule_ null and the match runs without a rule; step() tests the
            // pointer before using it.
            default:
                break;
        }
        if (std::shared_ptr<IInputClient> client = getInputClient()) {
            // Those present from the first frame; later joiners come at their JOIN.
            for (uint32_t i = 0; i < client->getSessionCount(); ++i) {
                SessionRef session = client->getSessionAt(i);
                if (session && session->getJoinFrame() == 0) addPlayer(session->getSID());
            }
            // A replay follows its first participant; one without sessions
            // keeps the SID it has.
            if (client->isReplayClient() && client->getSessionCount() > 0) {
                if (SessionRef first = client->getSessionAt(0)) localSID_ = first->getSID();
            }
        }
        createBloom();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what the match
        // already made is released here and the current game is unset by hand.
        clear();
        setCurrentGame(nullptr);
        throw;
    }
}

void Game::construct() {
    if (getCurrentGame()) throw Error("Game::Game()");
    setCurrentGame(this);
    inputStateSender_ = new InputStateSender();
    // Aiming needs the local ship on the screen; headless there is none.
    inputStateSender_->setShipLocator([this](InputStateSender::ShipAim& aim) {
        if (!hasGLContext()) return false;
        std::shared_ptr<IInputClient> client = getInputClient();
        PlayerInfoRef player = getPlayerBySID(client ? client->getLocalSID() : localSID_);
        IPlayer* ship = player ? player->getShip() : nullptr;
        if (!ship || !projectToScreen(ship->getPosition(), aim.screen)) return false;
        ulk::vector2 d(ship->getDirection().x, ship->getDirection().y);
        d.normalize();
        aim.direction = d;
        return true;
    });
    method_ = new ThreadSpecificMethodSync();
    updateScheduler();
    asyncTask_ = std::make_shared<AsyncUpdateTask>(*this);
    fractions_.setParallelFor(
        [this](size_t n, size_t slice, const FractionIndex::Body& body) { parallelFor(n, slice, body); });
    grid_.resize(ulk::vector4(-kGridExtent, -kGridExtent, -kGridExtent, 1),
                 ulk::vector4(kGridExtent, kGridExtent, kGridExtent, 1));
    camera_.setPosition(ulk::vector4(0, 0, 500, 1));
    camera_.setTarget(ulk::vector4(0, 0, 0, 1));
    camera_.setFov(60.0f);
    camera_.setFrustumDirty();
    camera_.setFar(10000.0f);
    if (std::shared_ptr<IInputClient> client = getInputClient()) localSID_ = client->getLocalSID();
    // Headless, both buffers stay null, and getFrontBuffer() and getBackBuffer() answer null.
    if (hasGLContext()) {
        IGameFactory* factory = getGameFactory();
        const bool npot = factory ? factory->isNonPowerOfTwoUsable() : true;
        frontBuffer_ = new FrameBuffer(GL_FRONT, npot);
        backBuffer_ = new FrameBuffer(GL_BACK, npot);
    }
    light_.setPosition(ulk::vector4(1000, 2000, 1000, 1));
}

Game::~Game() {
    clear();
    if (getCurrentGame() == this) setCurrentGame(nullptr);
}

IThreadSpecificMethod* Game::getThreadSpecificMethod() {
    // Sending between frames (a screen, a test) posts into queues that the
    // asynchronous part may still be filling.
    syncWithWorkers();
    return method_.get();
}

void Game::syncWithWorkers() {
    // updating_ is true from the wait in step() until just before the task is scheduled again, and
    // there is nothing to wait for in that span. It also starts true and stays true when a paused
    // step() returns early. The second flag covers tasks run by the waiting thread itself, which
    // would otherwise wait for a task that cannot finish without them.
    if (updating_ || waitingForWorkers_) return;
    if (std::this_thread::get_id() != mainThread_) return;
    waitForAsyncUpdate();
}

void Game::updateScheduler() { scheduler_ = ulk::Scheduler::getInstance(); }

void Game::addObject(GameObject* object) {
    // Made between frames (by a screen or a test): the workers may still
    // read the lists.
    syncWithWorkers();
    // Ids must rise with each append, since getObject() bisects this list. newObjects_ holds the
    // object until the end of the step, when it is sorted into the draw, solid or debris list.
    objects_.push_back(object);
    newObjects_.push_back(object);
}

GameObject* Game::getObject(uint32_t id) {
    if (id == 0) return nullptr;
    // A dead object leaves objects_ near the end of its last step and is in diedLastFrame_ from
    // then on, so it can still be found until the next step releases it.
    if (GameObject* o = findById(objects_, id)) return o;
    return findById(diedLastFrame_, id);
}

bool Game::isReleasedAtStepEnd(const GameObject* object) const {
    return object && findById(diedLastFrame_, object->getId()) == object;
}

void Game::getObjectsInBox(ObjectList& result, const ulk::Box& box) {
    result.clear();
    grid_.queryBox(box, result);
    sortUniqueById(result);
    // Debris follows the id-sorted solids in the index's own order, so the result as a whole is
    // not ascending by id. Only x and y count: a box over x 10 to 20 asks for pieces from 4 to 26,
    // at whatever height.
    fractions_.queryRect(ulk::vector2(box.min.x - 6, box.min.y - 6), ulk::vector2(box.max.x + 6, box.max.y + 6),
                         result);
}

void Game::getObjectsInSphere(ObjectList& result, const ulk::vector4& center, float radius) {
    result.clear();
    grid_.querySphere(center, radius, result);
    sortUniqueById(result);
    // Debris is taken from a square, not a circle. A radius of 10 around the origin covers -16 to
    // 16 on both axes, so a piece at (15, 15), about 21 away, is returned too. A caller that needs
    // the exact distance must test it.
    fractions_.queryRect(ulk::vector2(center.x - (radius + 6), center.y - (radius + 6)),
                         ulk::vector2(center.x + radius + 6, center.y + radius + 6), result);
}

PlayerInfoRef Game::getPlayer(uint32_t index) {
    // Past the end gives null rather than reading outside the list.
    return index < players_.size() ? players_[index] : PlayerInfoRef();
}

PlayerInfoRef Game::getPlayerBySID(int32_t sid) {
    for (const PlayerInfoRef& p : players_)
        if (p->getSID() == sid) return p;
    return PlayerInfoRef();
}

IFrameBuffer* Game::getFrontBuffer() {
    if (!frontBuffer_) return nullptr;
    // The first request in a frame makes the copy. Later ones in the same frame get that same
    // picture, even if more has been drawn since.
    if (frame_ != frontCopyFrame_) {
        frontCopyFrame_ = frame_;
        frontBuffer_->copy();
    }
    return frontBuffer_.get();
}

IFrameBuffer* Game::getBackBuffer() {
    if (!backBuffer_) return nullptr;
    if (frame_ != backCopyFrame_) {
        backCopyFrame_ = frame_;
        backBuffer_->copy();
    }
    return backBuffer_.get();
}

void Game::setPlayerArea(const ulk::vector2& maximum, const ulk::vector2& minimum) {
    playerArea_.maxX = maximum.x;
    playerArea_.maxY = maximum.y;
    playerArea_.minX = minimum.x;
    playerArea_.minY = minimum.y;
}

float Game::getRandom() {
    // The generator counts the draw itself.
    const double r = random_.genReal();
    return static_cast<float>(r);
}

void Game::endGame() {
    // A match that never made its globals has nothing to reset.
    if (Globals* globals = Globals::peekInstance()) globals->reset();
    if (std::shared_ptr<IInputClient> client = getInputClient()) client->sendMessage(NMessage::makeEnd());
}

void Game::update() {
    int steps = 1;
    std::shared_ptr<IInputClient> client = getInputClient();
    if (client && client->isReplayClient()) {
        // These are the words the last step() read, so a key acts one step after it was read.
        const uint16_t cur = inputStateSender_ ? inputStateSender_->current : 0;
        const uint16_t prev = inputStateSender_ ? inputStateSender_->previous : 0;
        const size_t n = players_.size();
        // With no participants there is no one to follow: the SID stays.
        if ((prev & 0x01) && !(cur & 0x01) && n > 0) {
            // The followed player changes when the bit goes from set to clear, so holding the key
            // down does not run through the list. With three players and the last one followed, (2
            // + 1) % 3 gives the first. A SID that is not in the list leaves i at n and falls back
            // to the first player.
            size_t i = 0;
            for (; i < n; ++i) {
                if (players_[i]->getSID() == localSID_) {
                    localSID_ = players_[(i + 1) % n]->getSID();
                    break;
                }
            }
            if (i == n) localSID_ = players_[0]->getSID();
        }
        // The highest bit wins when several are held: 0x80 with 0x10 gives 8 steps, not 2. Each
        // step is a whole frame with its own wait for the asynchronous task.
        if (cur & 0x80)
            steps = 8;
        else if (cur & 0x20)
            steps = 4;
        else if (cur & 0x10)
            steps = 2;
        if ((prev & 0x02) && !(cur & 0x02) && n > 0) {
            size_t i = 0;
            for (; i < n; ++i) {
                if (players_[i]->getSID() == localSID_) {
                    localSID_ = players_[i == 0 ? n - 1 : i - 1]->getSID();
                    break;
                }
            }
            if (i == n) localSID_ = players_[n - 1]->getSID();
        }
    }
    for (int i = 0; i < steps; ++i) step();
}

void Game::waitForAsyncUpdate() {
    // The waiting thread runs queued tasks; one of them must not wait again.
    if (!scheduler_ || waitingForWorkers_) return;
    waitingForWorkers_ = true;
    scheduler_->waitFor(asyncTask_);
    waitingForWorkers_ = false;
}

void Game::step() {
    // The wait must come first: the pools are rewound for this frame, and the asynchronous task
    // may still be using them.
    waitForAsyncUpdate();
    method_->rewindPools();
    updating_ = true;

    std::shared_ptr<IInputClient> client = getInputClient();
    // Time spent in beginFrame() is left out, as the tick is read again after it. Both reads come
    // before the pause test, so a long pause does not show up as one huge frame when the match
    // goes on.
    frameTime = ticks() - lastStepTick;
    if (client) client->beginFrame();
    lastStepTick = ticks();

    if (isPaused()) {
        // While paused, a step request lets exactly one frame through. The client has had its
        // beginFrame() by now, paused or not.
        if (!stepRequest_) return;
        stepRequest_ = false;
    }

    ++framesThisSecond;
    const std::time_t now = std::time(nullptr);
    // Only a change of the second is noticed, not how many have passed: a pause of ten seconds
    // adds one to seconds_, so it hardly lowers the average.
    if (now != secondStart) {
        fpsSum_ += framesThisSecond;
        ++seconds_;
        framesThisSecond = 0;
        secondStart = now;
    }

    // Tested before frame_ is counted up. The frame under way still runs to its end, and the pause
    // takes hold at the next step().
    if (client && client->isReplayClient() && client->getLength() == frame_) {
        setPaused(true);
        endGame();
    }

    const bool gl = hasGLContext();
    if (gl) camera_.apply();

    if (inputStateSender_) {
        // The old word is kept so that update() can tell a key being let go from one that was not
        // pressed.
        inputStateSender_->previous = inputStateSender_->current;
        inputStateSender_->current = inputStateSender_->read();
    }
    const uint16_t word = inputStateSender_ ? inputStateSender_->current : 0;
    if (client) {
        client->sendMessage(NMessage::makeInput(static_cast<uint32_t>(localSID_), word, frameTime));
        client->advance();
    }

    ++frame_;

    updatePlayers();

    if (rule_ && rule_->isDead()) rule_ = nullptr;

    updateCamera();
    // Built after updateCamera(), so that it faces the camera's position of this frame. The
    // direction runs from target to camera: (0, 0, 500) for the position set in construct(). Its w
    // is 0 because it is a direction, not a point.
    billboard_ = ulk::matrix44();
    const ulk::vector4& p = camera_.getPosition();
    const ulk::vector4& t = camera_.getTarget();
    billboard_.alignToDirection(ulk::vector4(p.x - t.x, p.y - t.y, p.z - t.z, 0));
    if (gl) camera_.apply();

    // In list order. A long run of debris pieces goes to the workers: their
    // common steps touch only the piece itself, so running them together
    // before the run's other pieces changes nothing.
    const bool workers = scheduler_ && scheduler_->getWorkerCount() > 0;
    // Indexes and a size read afresh each turn, because a stepping object may append others and
    // make the vector reallocate. Those appended are reached by this same loop and get their first
    // step in this frame.
    for (size_t i = 0; i < objects_.size();) {
        size_t end = i;
        if (workers) {
            const size_t n = objects_.size();
            while (end < n && (kindAt(end) & kKindFraction)) ++end;
        }
        if (end - i >= kMinWorkerRun) {
            stepRun(i, end);
            i = end;
            continue;
        }
        // Without workers, or when the next object is not debris, end still equals i: one object
        // is stepped and the search for a run starts again behind it. A run too short for the
        // workers is stepped here whole.
        if (end == i) end = i + 1;
        for (; i < end; ++i) stepObject(objects_[i]);
    }

    // Must precede the releases below, as it still reads the objects in every list it cleans.
    removeDeadFromLists();

    // A child lets go of a dead parent in its update; a kill ahead of that
    // update drops it, and a parent that died the frame before is released
    // now, a frame before the child. Such a child forgets it first.
    for (GameObject* object : diedThisFrame_) {
        GameObject* parent = object->getParent();
        if (parent && findById(diedLastFrame_, parent->getId()) == parent) object->letGoOfParent();
    }
    // What died in frame 10 is released in frame 11. The lists dropped it at the end of frame 10,
    // so they hold no pointer to it by now.
    for (GameObject* object : diedLastFrame_) object->release();
    diedLastFrame_.swap(diedThisFrame_);
    diedThisFrame_.clear();

    for (GameObject* object : newObjects_) {
        // One that died in its first step joins nothing: it goes next frame.
        if (object->isDead()) continue;
        // Membership in the draw list is decided here and not again later: a priority that is
        // negative or NaN at this moment keeps the object out, whatever it becomes afterwards.
        if (object->getDrawPriority() >= 0) drawList_.push_back(object);
        const uint16_t kind = object->getKind();
        if (kind & kKindSolid) {
            if (kind & kKindFraction)
                newFractions_.push_back(object);
            else
                solids_.push_back(static_cast<Solid*>(object));
        }
    }
    newObjects_.clear();

    // Cleared before the task starts, so that from here on syncWithWorkers() waits for it. Without
    // a scheduler the same work runs here at once.
    updating_ = false;
    if (scheduler_)
        scheduler_->schedule(asyncTask_);
    else
        asyncUpdate();
}

uint16_t Game::kindAt(size_t i) const {
    // kinds_ was filled at the end of the last step and saves reading the object itself. The
    // pointer must match as well, since an object appended after that has no entry of its own yet.
    const GameObject* object = objects_[i];
    return i < kinds_.size() && kinds_[i].object == object ? kinds_[i].kind : object->getKind();
}

void Game::stepObject(GameObject* object) {
    IThreadSpecificMethod* method = method_.get();
    Solid* solid = isGridSolid(object) ? static_cast<Solid*>(object) : nullptr;
    ulk::ICollision* shape = solid ? solid->getCollision() : nullptr;
    // The bounding box tells the grid which cells to search, so the erase must use the box from
    // before the step. After a move it would look in the wrong cells and leave a stale pointer
    // behind.
    if (shape) grid_.erase(shape->getBoundingBox(), object);
    method->sendUpdateMessage(nullptr, object);
    object->setThreadSpecificMethod(method);
    object->step();
    if (object->isDead()) {
        diedThisFrame_.push_back(object);
    } else if (solid) {
        // The shape is asked for again because the step may have replaced or dropped it. A dead
        // object is not put back.
        if (ulk::ICollision* now = solid->getCollision()) grid_.insert(now->getBoundingBox(), object);
    }
}

void Game::stepRun(size_t begin, size_t end) {
    const size_t n = end - begin;
    // Every piece starts as work for the main thread, so one that no worker marks otherwise still
    // gets its step below.
    runStatus_.assign(n, StepTask::kOnMain);
    // Rounded up, so that a remainder gets a slice of its own. The task objects are kept and
    // reused by later runs, and their number only grows.
    const size_t count = (n + kStepSlice - 1) / kStepSlice;
    while (stepTasks_.size() < count) stepTasks_.push_back(std::make_shared<StepTask>(*this));
    for (size_t t = 0; t < count; ++t) {
        const uint32_t b = static_cast<uint32_t>(t * kStepSlice);
        // The bounds are offsets from begin, the same ones that index runStatus_; the last slice
        // is cut off at n.
        stepTasks_[t]->setRun(begin, b, static_cast<uint32_t>(std::min(n, (t + 1) * kStepSlice)));
    }
    scheduler_->scheduleRange(stepTasks_.begin(), stepTasks_.begin() + count);
    scheduler_->waitForRange(stepTasks_.begin(), stepTasks_.begin() + count);
    // What the workers left, in list order, as every other object.
    for (size_t k = 0; k < n; ++k) {
        // The dead must be added in list order, not in the order the workers finished, because
        // diedThisFrame_ is walked, merged and searched as a list ascending by id.
        const uint8_t status = runStatus_[k];
        if (status == StepTask::kOnMain)
            stepObject(objects_[begin + k]);
        else if (status == StepTask::kDied)
            diedThisFrame_.push_back(objects_[begin + k]);
    }
}

void Game::removeDeadFromLists() {
    // An object that died outside its own step (its death read from another
    // object) is not in the died list yet and may still sit in the grid:
    // take it out and release it one frame later like the others.
    lateDead_.clear();
    // The flags first, spread over the workers: reading each object is the
    // slow part. The kinds come along for the next step.
    deadMarks_.resize(objects_.size());
    drawDeadMarks_.resize(drawList_.size());
    // Both lists share one index range. With 5000 objects and 3000 drawn ones, index 5200 is entry
    // 200 of the draw list. Each index writes its own mark, so slices can run together.
    const size_t objectCount = objects_.size();
    parallelFor(objectCount + drawList_.size(), 4096, [this, objectCount](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (i < objectCount) {
                const GameObject* object = objects_[i];
                deadMarks_[i] = ObjectMark{object->getKind(), static_cast<uint8_t>(object->isDead() ? 1 : 0)};
            } else {
                drawDeadMarks_[i - objectCount] = drawList_[i - objectCount]->isDead() ? 1 : 0;
            }
        }
    });
    kinds_.resize(objects_.size());
    size_t cursor = 0;
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* object = objects_[i];
        if (!deadMarks_[i].dead) {
            kinds_[kept] = KnownKind{object, deadMarks_[i].kind};
            objects_[kept++] = object;
            continue;
        }
        // diedThisFrame_ is in the order of objects_, so one cursor is enough to tell the known
        // dead from the late ones. With objects 1 to 5, of which 2 died in its own step and 4
        // later, the cursor passes 2, 4 goes to lateDead_, and 1, 3 and 5 move up in order.
        if (cursor < diedThisFrame_.size() && diedThisFrame_[cursor] == object) {
            ++cursor;
            continue;
        }
        if (isGridSolid(object)) {
            if (ulk::ICollision* shape = static_cast<Solid*>(object)->getCollision())
                grid_.erase(shape->getBoundingBox(), object);
        }
        lateDead_.push_back(object);
    }
    objects_.resize(kept);
    kinds_.resize(kept);
    if (!lateDead_.empty()) {
        mergedDead_.clear();
        // Both inputs are ascending by id, and the merge keeps it so for findById(). Appending the
        // late ones at the end would break the lookup.
        std::merge(diedThisFrame_.begin(), diedThisFrame_.end(), lateDead_.begin(), lateDead_.end(),
                   std::back_inserter(mergedDead_), idLess);
        diedThisFrame_.swap(mergedDead_);
    }
    size_t drawn = 0;
    for (size_t i = 0; i < drawList_.size(); ++i)
        if (!drawDeadMarks_[i]) drawList_[drawn++] = drawList_[i];
    drawList_.resize(drawn);
    solids_.erase(std::remove_if(solids_.begin(), solids_.end(), [](Solid* o) { return o->isDead(); }),
                  solids_.end());
}

void Game::updateCamera() {
    // Stays the origin when the followed SID has no player; the clamp to the player area applies
    // to it as well.
    ulk::vector4 t(0, 0, 0, 1);
    for (const PlayerInfoRef& p : players_)
        if (p->getSID() == localSID_) t = p->getPosition();
    if (t.x < playerArea_.minX) t.x = playerArea_.minX;
    if (t.x > playerArea_.maxX) t.x = playerArea_.maxX;
    if (t.y < playerArea_.minY) t.y = playerArea_.minY;
    if (t.y > playerArea_.maxY) t.y = playerArea_.maxY;
    const ulk::vector4 old = camera_.getPosition();
    ulk::vector4 pos = old;
    // Covers a fortieth of the remaining way per step: from 0 towards 100 the camera goes to 2.5,
    // then 4.9375. The target is shifted by the same amount below, so the viewing direction does
    // not change.
    pos.x = old.x + (t.x - old.x) * 0.025f;
    pos.y = old.y + (t.y - old.y) * 0.025f;
    camera_.setPosition(pos);
    const ulk::vector4& target = camera_.getTarget();
    camera_.setTarget(ulk::vector4(target.x + (pos.x - old.x), target.y + (pos.y - old.y),
                                   target.z + (pos.z - old.z), target.w));
}

void Game::draw() {
    if (!hasGLContext()) return;
    camera_.apply();
    light_.enable();
    // Sorted at every draw because priorities may change. Comparing integer keys keeps the order
    // consistent even with a NaN priority, which a plain float comparison would not, and equal
    // priorities go by id.
    std::stable_sort(drawList_.begin(), drawList_.end(), [](const GameObject* a, const GameObject* b) {
        const uint32_t ka = orderBits(a->getDrawPriority());
        const uint32_t kb = orderBits(b->getDrawPriority());
        return ka != kb ? ka < kb : a->getId() < b->getId();
    });
    for (GameObject* object : drawList_) object->draw();
    if (light_.getLightNumber() != 0) light_.disable();
    drawHUD();
}

std::string replayClockText(uint32_t position, uint32_t length) {
    // Positions count 60 to the second, so 3600 make a minute: 4530 of 7200 reads "1:15 / 2:00".
    // The clamp keeps huge counts from turning negative in %d.
    const int32_t c = static_cast<int32_t>(std::min<uint32_t>(position, INT32_MAX));
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d / %d:%02d", c / 3600, c / 60 % 60, n / 3600, n / 60 % 60);
    return text;
}

void Game::drawHUD() {
    const std::shared_ptr<IInputClient> client = getInputClient();
    // Each early return comes before GL state is touched, so lighting and depth test are switched
    // back on whenever they were switched off.
    if (!client || !client->isReplayClient() || players_.empty()) return;
    IShellServices* shell = getShellServices();
    if (!shell) return;
    ulk::ScreenMatrixSaver screen(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const boost::intrusive_ptr<IInputStream> input = players_.front()->getInput();
    if (input)
        shell->drawScreenText(ulk::vector2(280, 5),
                              ulk::toWideString(replayClockText(input->getCursor(), input->getWordCount())));
    if (players_.size() > 1) {
        glColor4f(1, 1, 1, 0.5f);
        shell->drawScreenText(ulk::vector2(260, 460), ulk::toWideString("up|down: change player"));
        glColor4f(1, 1, 1, 1);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void Game::clear() {
    if (scheduler_)
        scheduler_->waitForAll();
    // Kill handlers may call addObject() or getThreadSpecificMethod(); with the flag set those do
    // not wait for the workers.
    updating_ = true;
    IThreadSpecificMethod* method = method_.get();
    if (method) {
        // Objects made by a kill handler are appended and drained too.
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject* object = objects_[i];
            object->setThreadSpecificMethod(method);
            method->sendKillMessage(nullptr, object);
            object->processMessages();
        }
    }
    // Released only after every kill has been processed, as a handler may still reach other
    // objects of the match.
    for (GameObject* object : diedLastFrame_) object->release();
    for (GameObject* object : diedThisFrame_) object->release();
    for (GameObject* object : objects_) object->release();
    diedLastFrame_.clear();
    diedThisFrame_.clear();
    objects_.clear();
    kinds_.clear();
    // Everything else that pointed at the released objects goes with them.
    drawList_.clear();
    newObjects_.clear();
    newFractions_.clear();
    solids_.clear();
    fractions_.clear();
    // Resizing to its present bounds is how the grid is emptied here, leaving it ready for use
    // with the same extent.
    if (grid_.getCellCount() > 0)
        grid_.resize(grid_.getMinimum(), grid_.getMaximum());
    rule_ = nullptr;
    players_.clear();
    if (light_.getLightNumber() != 0 && hasGLContext()) light_.disable();
}

std::string Game::getStatusText() {
    // The average is cut to a whole number and one is added: 595 frames in 10 seconds give 59 + 1
    // = 60. Before the first counted second it is 0, which also avoids the division by zero.
    const int32_t fps = seconds_ > 0 ? static_cast<int32_t>(static_cast<double>(fpsSum_) / seconds_) + 1 : 0;
    std::string s = formatText("frame: %d\n", frame_);
    s += formatText("avg. fps: %d\n", fps);
    s += formatText("object: %d\n", static_cast<int32_t>(objects_.size()));
    s += formatText("solid: %d\n", static_cast<int32_t>(solids_.size()));
    s += formatText("fraction: %d\n", static_cast<int32_t>(fractions_.size()));
    return s;
}

std::string Game::getCacheText() {
    std::string s = getStatusText();
    s += "cache:\n";
    for (const CacheInfo* cache : getCaches()) s += "  " + cache->getStatusText();
    s += "\n";
    for (const GameObject* object : objects_) {
        if (object->getKind() & kKindFraction) continue;
        s += object->describe();
        s += "\n";
    }
    return s;
}

boost::intrusive_ptr<Game> createGame(const GameSettings& settings) {
    // The screen copies take the viewport's size when the match is made.
    if (IShellServices* shell = getShellServices()) shell->applyRootViewport();
    return new Game(settings);
}

std::string getLevelName() {
    static const char* const names[] = {"light", "normal", "heavy", "excess", "future"};
    IGame* game = getCurrentGame();
    if (!game) return std::string();
    const int32_t level = game->getLevel();
    // Level 2 gives "heavy"; a level outside 0 to 4 gives an empty string instead of a read past
    // the table.
    return (level >= 0 && level < 5) ? names[level] : std::string();
}

float getGameRandomSigned() {
    IGame* game = getCurrentGame();
    // Maps 0.25 to -0.5 and 0.5 to 0; with no match the result is -1. Each call takes a draw from
    // the match's generator, so an extra call shifts every draw after it.
    const float r = game ? game->getRandom() : 0.0f;
    return 2 * r - 1;
}

}  // namespace zorvan
