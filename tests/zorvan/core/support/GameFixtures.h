#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ulk/PointCollision.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/InputDevices.h"
#include "zorvan/core/InputStateSender.h"

namespace zorvan {

class IGame;

namespace gametest {

// Running digest of every message the test objects handle: receiver, type,
// sender and fields, in order. Ids are taken relative to a base so that
// two runs in one process compare.
class MessageLog {
public:
    static MessageLog& get();
    void reset(uint32_t baseId);
    void record(const GameObject& receiver, const Message& message);
    uint64_t digest() const { return hash_; }
    uint64_t count() const { return count_; }
    // Lines of readable text as well, when enabled (small scenes only).
    void setKeepText(bool keep) { keepText_ = keep; }
    // Off: record does nothing (benchmarks).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    const std::vector<std::string>& text() const { return text_; }

private:
    void mix(uint64_t v);
    uint32_t relative(const GameObject* object) const;

    uint64_t hash_ = 1469598103934665603ull;
    uint64_t count_ = 0;
    uint32_t base_ = 0;
    bool keepText_ = false;
    bool enabled_ = true;
    std::vector<std::string> text_;
};

// The local controls: the keyboard plays a function of the read count.
class ScriptedDevices : public IInputDevices {
public:
    uint16_t getKeyboardInput() override {
        const int32_t i = reads++;
        return words ? words(i) : 0;
    }
    uint16_t getJoystickInput() override { return 0; }
    ulk::vector2 readExtraStick() override { return ulk::vector2(0, 0); }
    ulk::vector2 getMousePosition() override { return ulk::vector2(0, 0); }
    uint32_t getMouseButtons() override { return 0; }
    float getStickThreshold() override { return 0.5f; }

    std::function<uint16_t(int32_t)> words;
    int32_t reads = 0;
};

// Installs itself as the game factory, and its devices as the local
// controls, while it lives.
class TestFactory : public IGameFactory {
public:
    TestFactory();
    ~TestFactory() override;

    IRule* createHordeRule(int32_t) override { return nullptr; }
    IRule* createDeathmatchRule(int32_t) override { return nullptr; }
    IRule* createTeamFortressRule(float) override { return nullptr; }
    GameObject* createBloom() override {
        ++blooms;
        return nullptr;
    }
    IPlayer* createPlayer(ISession&) override { return nullptr; }
    GameObject* createFraction() override;
    bool isNonPowerOfTwoUsable() override { return nonPowerOfTwo; }

    ScriptedDevices devices;
    std::function<uint16_t(int32_t)>& words = devices.words;
    int32_t blooms = 0;
    bool nonPowerOfTwo = true;
};

// Records what the match hands it; replay answers are settable.
class FakeInputClient : public IInputClient {
public:
    void start() override {}
    void run() override {}
    void writeSessions(ulk::bostream&) const override {}
    void readSessions(ulk::bistream&) override {}
    void writeReplay(ulk::bostream&) const override {}
    uint32_t getSessionCount() const override { return static_cast<uint32_t>(sessions.size()); }
    SessionRef getSessionAt(uint32_t index) const override {
        return index < sessions.size() ? sessions[index] : SessionRef();
    }
    SessionRef getSession(int32_t sid) const override;
    int32_t getLocalSID() const override { return localSID; }
    int32_t getDelay() const override { return 0; }
    void sendMessage(const NMessage& message) override { sent.push_back(message); }
    void flush() override {}
    void beginFrame() override { ++beginFrames; }
    void advance() override { ++advances; }
    SessionRef findSession(int32_t sid) const override { return getSession(sid); }
    const std::string& getStreamName() const override {
        static const std::string name = "class zorvan::gametest::FakeInputClient";
        return name;
    }
    bool isReplayClient() const override { return replay; }
    int32_t getLength() const override { return length; }

    std::vector<SessionRef> sessions;
    std::vector<NMessage> sent;
    int32_t localSID = 0;
    int32_t beginFrames = 0;
    int32_t advances = 0;
    bool replay = false;
    int32_t length = 0;
};

class FakeSession : public ISession {
public:
    FakeSession(int32_t sid, int32_t joinFrame) : sid_(sid), join_(joinFrame) {}
    int32_t getSID() const override { return sid_; }
    int32_t getResponseTime() const override { return 0; }
    int32_t getReserved() const override { return 5; }
    std::string getName() const override { return "p" + std::to_string(sid_); }
    ulk::vector4 getColor() const override { return ulk::vector4(0, 0, 0, 1); }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    void serialize(ulk::bostream&) const override {}
    int32_t getStartFrame() const override { return 0; }
    int32_t getJoinFrame() const override { return join_; }
    int32_t getLeaveFrame() const override { return -1; }

private:
    int32_t sid_;
    int32_t join_;
};

// A solid with a point shape. Kind, volume and group are the test's.
class TestSolid : public Solid {
public:
    TestSolid(const ulk::vector4& position, float radius, uint16_t kind = 0x400);
    explicit TestSolid(ulk::bistream& in);

    void serialize(ulk::bostream& out) const override;
    void dispatch(Message* message) override;
    void onUpdate(UpdateMessage* message) override;
    void onCollide(CollideMessage* message) override;
    void onAccel(AccelMessage* message) override;
    void onDamage(DamageMessage* message) override;
    bool call(const std::string& verb, std::any* value) override;

    uint16_t getKind() const override { return kind_; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return volume_; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    float getDrawPriority() const override { return priority_; }
    GameObject* getParent() const override { return parent_; }
    void draw() override { drawn.push_back(getId()); }

    void setPosition(const ulk::vector4& p);
    void setVelocity(const ulk::vector4& v) { velocity_ = v; }
    void setVolume(float v) { volume_ = v; }
    void setPriority(float p) { priority_ = p; }
    void setParent(GameObject* parent) { parent_ = parent; }
    // Reads the local input word each frame and acts on it.
    void setSteered(bool steered) { steered_ = steered; }
    // Kills itself after this many hits (0: never).
    void setHitLimit(int32_t limit) { hitLimit_ = limit; }

    std::vector<int32_t> types;  // every message type handled, in order
    int32_t hits = 0;
    int32_t steps = 0;
    std::function<void(TestSolid&)> onStep;  // runs in onUpdate
    static std::vector<uint32_t> drawn;

private:
    void move();

    ulk::vector4 position_;
    ulk::vector4 velocity_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
    float volume_;
    uint16_t kind_;
    float priority_;
    GameObject* parent_;
    bool steered_;
    int32_t hitLimit_;
};

// A debris piece (kind 0xC02) that moves itself on the worker threads.
class TestFraction : public Solid {
public:
    TestFraction();
    explicit TestFraction(ulk::bistream& in);

    void serialize(ulk::bostream& out) const override;
    void dispatch(Message* message) override;
    void onCollide(CollideMessage* message) override;
    void onAccel(AccelMessage* message) override;
    bool call(const std::string& verb, std::any* value) override;
    void asyncUpdate() override;
    // Its step handles its queue; on a worker only when the log is off (its
    // order is the order of handling) and the queue holds nothing that sends.
    bool canStepOnWorker() const override;

    uint16_t getKind() const override { return 0xC02; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1.0f; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    float getDrawPriority() const override { return -1.0f; }

    void setPosition(const ulk::vector4& p);
    void setVelocity(const ulk::vector4& v) { velocity_ = v; }
    // A place in a width x height box about the origin and a velocity of up
    // to speed on each axis, from four draws of the match's generator.
    void scatter(IGame& game, float width, float height, float speed);
    void setLife(int32_t frames) { life_ = frames; }
    // A solid it reports to every 97 frames (deferred through the task).
    void setTarget(uint32_t id) { target_ = id; }
    int32_t asyncUpdates = 0;

private:
    ulk::vector4 position_;
    ulk::vector4 velocity_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
    int32_t life_;
    uint32_t target_;
};

class FakePlayerInfo : public IPlayerInfo {
public:
    FakePlayerInfo(int32_t sid, IPlayer* ship, const ulk::vector4& position = ulk::vector4(0, 0, 0, 1))
        : sid_(sid), ship_(ship), position_(position) {}
    void serialize(ulk::bostream&) const override {}
    void reconstructLinkage() override {}
    int32_t getSID() const override { return sid_; }
    std::string getName() const override { return "p"; }
    IPlayer* getShip() const override { return ship_; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    const ulk::vector4& getPosition() const override { return position_; }
    int32_t getRespawnTime() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setRespawnTime(int32_t) override {}
    IPlayer* respawn() override { return ship_; }

private:
    int32_t sid_;
    IPlayer* ship_;
    ulk::vector4 position_;
};

// A ship stand-in: a point solid with a team and an invincibility count.
class TestShip : public IPlayer {
public:
    TestShip(const ulk::vector4& position, ITeam* team);
    explicit TestShip(ulk::bistream& in) : IPlayer(in) {}
    int32_t getSessionID() const override { return 0; }
    std::string getName() const override { return "ship"; }
    ITeam* getTeam() const override { return team_; }
    ulk::vector4 getDirection() const override { return ulk::vector4(1, 0, 0, 0); }
    int32_t getChargeLevel() const override { return 0; }
    float getCharge() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setCharge(float) override {}
    void setInvincibleTime(int32_t frames) override { invincible = frames; }
    float getLife() const override { return 1; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    int32_t invincible = -1;

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
    ITeam* team_ = nullptr;
};

}  // namespace gametest
}  // namespace zorvan
