#pragma once
// Real matches without the application: the real rules, ships, debris and
// enemies, one local player steered by scripted input words, stepped as the
// game panel steps them.
#include <cstdint>
#include <functional>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/Game.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/InputDevices.h"

namespace zorvan {
namespace realmatch {

// The local controls: the word of the current match frame.
class Devices : public IInputDevices {
public:
    uint16_t getKeyboardInput() override;
    uint16_t getJoystickInput() override { return 0; }
    ulk::vector2 readExtraStick() override { return ulk::vector2(0, 0); }
    ulk::vector2 getMousePosition() override { return ulk::vector2(0, 0); }
    uint32_t getMouseButtons() override { return 0; }
    float getStickThreshold() override { return 0.5f; }

    std::function<uint16_t(int32_t)> words;
};

// The application's factory, installed with the devices while it lives.
class Factory : public IGameFactory {
public:
    Factory();
    ~Factory() override;

    IRule* createHordeRule(int32_t startWave) override;
    IRule* createDeathmatchRule(int32_t minutes) override;
    IRule* createTeamFortressRule(float strength) override;
    GameObject* createBloom() override;
    IPlayer* createPlayer(ISession& session) override;
    GameObject* createFraction() override;
    bool isNonPowerOfTwoUsable() override { return true; }

    Devices devices;
};

// Weaves about and fires the main beam, the lock-on and now and then a push.
uint16_t pilotWord(int32_t frame);

// A new local match for the player "pilot" (a Factory must be alive).
boost::intrusive_ptr<Game> start(const GameSettings& settings);
// One frame, the asynchronous part included.
void step(Game& game, int frames = 1);

// The snapshot, and the same with the wall-clock fields (fps sum, seconds)
// zeroed.
std::vector<char> snapshot(Game& game);
std::vector<char> masked(Game& game);

// Objects of class T in the match, in list order.
template <typename T>
std::vector<T*> all(Game& game) {
    std::vector<T*> found;
    for (GameObject* o : game.getObjects())
        if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

}  // namespace realmatch
}  // namespace zorvan
