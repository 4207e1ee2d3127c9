#pragma once
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/InputDevices.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/net/NetServices.h"

namespace zorvan {

// What the core and the network ask of the shell: the player's name and
// colour, the screen changes, the local controls and the objects made
// outside the core. Installed by the application while it lives.
class AppServices : public IShellServices, public IInputDevices, public IGameFactory, public INetServices {
public:
    void install();
    void uninstall();

    std::string getScoreName() override;
    ulk::vector4 getScoreColor() override;
    void openFadeToTitle() override;
    void openPausePanel() override;
    void restartPauseTimer() override;
    void applyRootViewport() override;
    void drawScreenText(const ulk::vector2& position, const std::wstring& text) override;

    uint16_t getKeyboardInput() override;
    uint16_t getJoystickInput() override;
    ulk::vector2 readExtraStick() override;
    ulk::vector2 getMousePosition() override;
    uint32_t getMouseButtons() override;
    float getStickThreshold() override;

    // The modes and effects that do not exist yet give null: the match runs
    // without them.
    IRule* createHordeRule(int32_t startWave) override;
    IRule* createDeathmatchRule(int32_t minutes) override;
    IRule* createTeamFortressRule(float strength) override;
    GameObject* createBloom() override;
    IPlayer* createPlayer(ISession& session) override;
    GameObject* createFraction() override;
    bool isNonPowerOfTwoUsable() override;

    void addWaitingPlayer(int32_t sid) override;
    void removeWaitingPlayer(int32_t sid) override;
    void addChatMessage(const std::string& text) override;
    void openFadeToGame(const GameSettings& settings) override;
    void startGameFromStream(const std::shared_ptr<Deserializer>& blob) override;
    void playSound(const std::string& name, int channel) override;
    void serializeGame(IGame& game, Serializer& out) override;
    void addPlayer(IGame& game, int32_t sid) override;
    void removePlayer(IGame& game, int32_t sid) override;
    int32_t getPort() override;
    bool isAutoDelay() override;
    // The "server_list" setting; empty (the default) means no list.
    std::string getServerListHost() override;
    std::mutex& getConfigMutex() override;
};

}  // namespace zorvan
