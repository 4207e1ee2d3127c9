#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/net/NetServices.h"

namespace nettest {

// A match that only counts frames: what the input clients ask of one.
class FakeGame : public zorvan::IGame {
public:
    zorvan::IThreadSpecificMethod* getThreadSpecificMethod() override { return nullptr; }
    void addObject(zorvan::GameObject*) override {}
    zorvan::GameObject* getObject(uint32_t) override { return nullptr; }
    void getObjectsInSphere(std::vector<zorvan::GameObject*>&, const ulk::vector4&, float) override {}
    void getObjectsInBox(std::vector<zorvan::GameObject*>&, const ulk::Box&) override {}
    std::vector<zorvan::GameObject*>& getObjects() override { return objects; }
    ulk::PerspectiveCamera* getCamera() override { return nullptr; }
    const ulk::matrix44* getBillboardMatrix() override { return nullptr; }
    int32_t getFrame() override { return frame; }
    float getRandom() override { return 0; }
    int32_t getLevel() override { return 0; }
    bool isUpdating() override { return false; }
    void setPaused(bool p) override { paused = p; }
    // The fake snapshot: frame, the current client's stream name, its
    // writeSessions.
    void serialize(ulk::bostream& out) override;
    // Recorded on the active machine.
    void addPlayer(int32_t sid) override;
    void removePlayer(int32_t sid) override;
    bool isPaused() override { return paused; }

    int32_t frame = 0;
    bool paused = false;
    std::vector<zorvan::GameObject*> objects;
};

// One participant's machine inside the test process: what its screens and
// match were asked to do. The services below forward to the machine made
// active before each of its client's calls.
struct Machine {
    std::shared_ptr<zorvan::IInputClient> client;
    std::unique_ptr<FakeGame> game;
    std::vector<std::string> calls;  // screen and match operations, in order
    std::vector<std::string> chat;
    zorvan::GameSettings started;
    std::string name = "player";
    ulk::vector4 color = ulk::vector4(0, 0, 0, 1);
    // The snapshot header this machine restored: frame and client name.
    int32_t restoredFrame = -1;

    // Makes its services, match and client the current ones.
    void activate();
    bool has(const std::string& call) const;
};

class FakeServices : public zorvan::INetServices, public zorvan::IShellServices {
public:
    FakeServices();
    ~FakeServices() override;

    Machine* active = nullptr;
    // The machine whose start dialog connects on another thread: the score
    // name and colour are read there.
    std::atomic<Machine*> connecting{nullptr};
    int32_t port = 10040;
    bool autoDelay = false;
    std::string serverListHost;

    void addWaitingPlayer(int32_t sid) override;
    void removeWaitingPlayer(int32_t sid) override;
    void addChatMessage(const std::string& text) override;
    void openFadeToGame(const zorvan::GameSettings& settings) override;
    // Reads the fake snapshot of FakeGame::serialize.
    void startGameFromStream(const std::shared_ptr<zorvan::Deserializer>& blob) override;
    void playSound(const std::string& name, int channel) override;
    int32_t getPort() override { return port; }
    bool isAutoDelay() override { return autoDelay; }
    std::string getServerListHost() override { return serverListHost; }
    std::mutex& getConfigMutex() override { return configLock; }

    std::string getScoreName() override;
    ulk::vector4 getScoreColor() override;
    void openFadeToTitle() override;
    void openPausePanel() override;
    void restartPauseTimer() override;

    std::mutex configLock;

    void record(const std::string& call);
};

// The one installed for the test process.
FakeServices& services();

}  // namespace nettest
