#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Box.h"
#include "ulk/Camera.h"
#include "ulk/Light.h"
#include "ulk/Random.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/core/CollisionGrid.h"
#include "zorvan/core/FractionIndex.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/RefCounter.h"

namespace ulk {
class Scheduler;
class Task;
}  // namespace ulk

namespace zorvan {

class FrameBuffer;
class IInputClient;
class InputStateSender;
class Solid;
class ThreadSpecificMethodAsync;
class ThreadSpecificMethodSync;

// The match: owns every game object, steps them once per frame on the main
// thread in creation order, hands collision and debris work to the worker
// threads, draws, and answers the objects' queries about the world.
// One exists at a time.
class Game : public IGame, public RefCounter {
public:
    class PlayerInfo;
    class AsyncUpdateTask;
    class ForTask;
    class SolidTask;
    class CollideTask;
    class FractionCollideTask;
    class FractionUpdateTask;
    class DeliveryTask;
    class StepTask;
    typedef zorvan::CollisionGrid CollisionGrid;
    typedef zorvan::FractionIndex FractionIndex;
    typedef std::vector<GameObject*> ObjectList;
    typedef std::vector<PlayerInfoRef> PlayerList;

    // Work on the worker threads is cut into slices of this many elements.
    static constexpr uint32_t kSliceSize = 300;
    // Below this many objects the workers cost more to wake and to feed
    // than they save: the asynchronous part runs on one thread.
    static constexpr uint32_t kMinSpread = 2500;
    // Debris pieces next to each other in the object list are stepped on the
    // workers from this many on (fewer are not worth waking them), in slices
    // of kStepSlice.
    static constexpr uint32_t kStepSlice = 256;
    static constexpr uint32_t kMinWorkerRun = 2048;
    // Half the side of the volume the collision grid covers.
    static constexpr float kGridExtent = 1500.0f;

    // A new match: seeds the generator, makes the rule by mode, adds the
    // participants present from the start and the bloom effect. Throws
    // zorvan::Error("Game::Game()") while another match exists.
    explicit Game(const GameSettings& settings);
    // From a snapshot: the match as the writer had it. A snapshot that is
    // cut short, oversized or names what it does not hold raises
    // zorvan::Error and leaves the current input client as it was.
    explicit Game(ulk::bistream& in);
    ~Game() override;

    // The snapshot: the input client's name and sessions, then the match.
    void serialize(ulk::bostream& out) override;
    void addPlayer(int32_t sid) override;
    void removePlayer(int32_t sid) override;
    // "record/%d.dat" through gzip; never while a replay plays.
    void writeRecord() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void update() override;
    void draw() override;
    void clear() override;
    void setPaused(bool paused) override { paused_ = paused; }
    void setWaiting(bool waiting) override { waiting_ = waiting; }
    bool isPaused() override { return paused_ || waiting_; }
    IThreadSpecificMethod* getThreadSpecificMethod() override;
    void updateScheduler() override;
    void addObject(GameObject* object) override;
    GameObject* getObject(uint32_t id) override;
    void getObjectsInSphere(ObjectList& result, const ulk::vector4& center, float radius) override;
    void getObjectsInBox(ObjectList& result, const ulk::Box& box) override;
    ObjectList& getObjects() override { return objects_; }
    IRule* getRule() override { return rule_; }
    uint32_t getPlayerCount() override { return static_cast<uint32_t>(players_.size()); }
    PlayerInfoRef getPlayer(uint32_t index) override;
    PlayerInfoRef getPlayerBySID(int32_t sid) override;
    IFrameBuffer* getFrontBuffer() override;
    IFrameBuffer* getBackBuffer() override;
    ulk::Light* getLight() override { return &light_; }
    ulk::PerspectiveCamera* getCamera() override { return &camera_; }
    const ulk::matrix44* getBillboardMatrix() override { return &billboard_; }
    void setPlayerArea(const ulk::vector2& maximum, const ulk::vector2& minimum) override;
    int32_t getFrame() override { return frame_; }
    float getRandom() override;
    int32_t getLevel() override { return settings_.level; }
    void endGame() override;
    int32_t getLocalPlayerSID() override { return localSID_; }
    bool isUpdating() override { return updating_; }
    void stepOnce() override { stepRequest_ = true; }
    std::string getStatusText() override;
    std::string getCacheText() override;

    // One frame step; update runs one to eight of them.
    void step();
    // The asynchronous part of a frame, on whatever thread runs its task.
    void asyncUpdate();
    // Waits until the previous frame's asynchronous part has finished.
    void waitForAsyncUpdate();

    // The participants; records are added and removed by the participants'
    // operations and the snapshot reader.
    PlayerList& getPlayers() { return players_; }
    const ObjectList& getDrawList() const { return drawList_; }
    // From how many objects on the asynchronous part spreads its tasks over
    // the workers (kMinSpread unless set); the results are the same either way.
    void setMinSpread(uint32_t objects) { minSpread_ = objects; }
    const ObjectList& getDiedThisFrame() const { return diedThisFrame_; }
    const ObjectList& getDiedLastFrame() const { return diedLastFrame_; }
    // Whether `object` is among those released at the end of this step.
    bool isReleasedAtStepEnd(const GameObject* object) const;
    const ObjectList& getNewObjects() const { return newObjects_; }
    const ObjectList& getNewFractions() const { return newFractions_; }
    const std::vector<Solid*>& getSolids() const { return solids_; }
    const CollisionGrid& getCollisionGrid() const { return grid_; }
    const FractionIndex& getFractionIndex() const { return fractions_; }
    const ulk::Rect& getPlayerArea() const { return playerArea_; }
    const GameSettings& getSettings() const { return settings_; }
    ulk::Random& getRandomGenerator() { return random_; }
    InputStateSender* getInputStateSender() const { return inputStateSender_.get(); }
    // Tasks made so far (they only grow).
    size_t getCollideTaskCount() const { return collideTasks_.size(); }
    size_t getFractionCollideTaskCount() const { return fractionCollideTasks_.size(); }
    size_t getUpdateTaskCount() const { return updateTasks_.size(); }
    const CollideTask& getCollideTask(size_t i) const { return *collideTasks_[i]; }
    bool isStepRequested() const { return stepRequest_; }

    // The process's frame time in milliseconds: between the starts of the
    // last two frame steps.
    static uint32_t getFrameTime();

private:
    void construct();
    // Snapshot reading: item 1 and the sessions, the rest, what follows a
    // whole read, and the undoing of one that failed.
    std::shared_ptr<IInputClient> readInputClient(ulk::bistream& in);
    void readState(ulk::bistream& in, const IInputClient& client);
    void finishRead(const IInputClient& client);
    void discardRead();
    // Follows every participant's ship and counts the respawns down.
    void updatePlayers();
    void updateCamera();
    // During a replay: its clock and, with several players, the hint for
    // switching the followed one.
    void drawHUD();
    // Slices of n elements over a pool of range tasks that only grows.
    template <typename T, typename Make>
    size_t prepareSlices(std::vector<std::shared_ptr<T>>& pool, size_t n, Make make);
    void removeDeadFromLists();
    // The main-thread step of one object, and of objects_[begin, end), all
    // debris, whose common steps go to the workers.
    void stepObject(GameObject* object);
    void stepRun(size_t begin, size_t end);
    // Delivers what the tasks' method objects hold, in task order for each
    // receiver; on the workers, one bucket per task, when there is much.
    void deliverHeld();
    // body over slices of [0, n) on the workers; see FractionIndex::ParallelFor.
    void parallelFor(size_t n, size_t slice, const FractionIndex::Body& body);
    uint32_t minSpread_ = kMinSpread;
    // The scheduler the asynchronous part spreads its work over this frame;
    // null when it runs it on one thread.
    ulk::Scheduler* spreadScheduler_ = nullptr;
    // Between frames on the main thread: waits for the asynchronous part.
    void syncWithWorkers();

    boost::intrusive_ptr<InputStateSender> inputStateSender_;
    bool updating_;
    ulk::Scheduler* scheduler_;
    std::shared_ptr<AsyncUpdateTask> asyncTask_;
    std::vector<std::shared_ptr<ForTask>> forTasks_;  // of parallelFor, which never nests
    std::vector<std::shared_ptr<CollideTask>> collideTasks_;
    std::vector<std::shared_ptr<FractionCollideTask>> fractionCollideTasks_;
    std::vector<std::shared_ptr<FractionUpdateTask>> updateTasks_;
    std::vector<std::shared_ptr<DeliveryTask>> deliveryTasks_;
    std::vector<std::shared_ptr<StepTask>> stepTasks_;
    // What removeDeadFromLists read of each object on the workers (scratch).
    struct ObjectMark {
        uint16_t kind;
        uint8_t dead;
    };
    std::vector<ObjectMark> deadMarks_;
    std::vector<uint8_t> drawDeadMarks_;  // scratch of removeDeadFromLists
    // The kind of objects_[i] as the last removeDeadFromLists read it
    // (derived, never stored): an object's kind never changes, so the step
    // finds its debris runs without reading every object. An entry counts
    // only while it names the object at its place.
    struct KnownKind {
        const GameObject* object;
        uint16_t kind;
    };
    std::vector<KnownKind> kinds_;
    uint16_t kindAt(size_t i) const;
    std::vector<uint8_t> runStatus_;  // per piece of the run: what the main thread still does
    std::vector<ThreadSpecificMethodAsync*> holding_;  // in task order, for deliverHeld
    boost::intrusive_ptr<ThreadSpecificMethodSync> method_;
    CollisionGrid grid_;
    ObjectList objects_;
    ObjectList diedThisFrame_;
    ObjectList diedLastFrame_;
    ObjectList drawList_;
    ObjectList newObjects_;
    ObjectList newFractions_;
    std::vector<Solid*> solids_;
    FractionIndex fractions_;
    PlayerList players_;
    IRule* rule_;
    int32_t frontCopyFrame_;
    boost::intrusive_ptr<FrameBuffer> frontBuffer_;
    int32_t backCopyFrame_;
    boost::intrusive_ptr<FrameBuffer> backBuffer_;
    ulk::matrix44 billboard_;
    ulk::PerspectiveCamera camera_;
    ulk::Light light_;
    ulk::Rect playerArea_;
    int32_t localSID_;
    int32_t frame_;
    int32_t fpsSum_;
    int32_t seconds_;
    bool paused_;
    bool waiting_;
    bool stepRequest_;
    ulk::Random random_;
    GameSettings settings_;

    // Scratch of the per-frame passes, kept to avoid allocation.
    ObjectList lateDead_;
    ObjectList mergedDead_;
    std::vector<std::shared_ptr<ulk::Task>> combinedTasks_;
    std::thread::id mainThread_;
    bool waitingForWorkers_;  // main thread only
};

// Makes a new match; throws zorvan::Error on failure.
boost::intrusive_ptr<Game> createGame(const GameSettings& settings);
// A joining peer's match from the host's snapshot; throws zorvan::Error.
boost::intrusive_ptr<Game> createGameFromStream(ulk::bistream& in);

// "light", "normal", "heavy", "excess", "future" for the current match's
// level; empty without a match or for a level outside them.
std::string getLevelName();
// 2 * getRandom - 1, in [-1, 1).
float getGameRandomSigned();
// The replay clock: position and length in frames as minutes and seconds at
// 60 frames a second, "m:ss / m:ss".
std::string replayClockText(uint32_t position, uint32_t length);

}  // namespace zorvan
