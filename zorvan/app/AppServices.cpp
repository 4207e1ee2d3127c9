#include "zorvan/app/AppServices.h"

#include <SDL.h>

#include <mutex>

#include "ovo/Dialog.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/app/App.h"
#include "zorvan/app/InputDevices.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/TCache.h"

namespace zorvan {

void AppServices::install() {
    setShellServices(this);
    setInputDevices(this);
    setGameFactory(this);
    ovo::setDialogLayerSource(&zorvan::getDialogLayer);
}

void AppServices::uninstall() {
    if (getShellServices() == this) setShellServices(nullptr);
    if (getInputDevices() == this) setInputDevices(nullptr);
    if (getGameFactory() == this) setGameFactory(nullptr);
    ovo::setDialogLayerSource(nullptr);
}

std::string AppServices::getScoreName() {
    Config& config = getConfig();
    std::lock_guard<std::mutex> lock(config.getMutex());
    return config.scoreName;
}

ulk::vector4 AppServices::getScoreColor() {
    Config& config = getConfig();
    std::lock_guard<std::mutex> lock(config.getMutex());
    return config.color;
}

void AppServices::openFadeToTitle() { zorvan::openFadeToTitle(); }
void AppServices::openPausePanel() { zorvan::openPausePanel(); }
void AppServices::restartPauseTimer() { zorvan::restartPauseTimer(); }

uint16_t AppServices::getKeyboardInput() { return zorvan::getKeyboardInput(); }
uint16_t AppServices::getJoystickInput() { return zorvan::getJoystickInput(); }

ulk::vector2 AppServices::readExtraStick() {
    JoystickState state;
    readJoystick(state);
    return ulk::vector2(static_cast<float>(state.extraX), static_cast<float>(state.extraY));
}

ulk::vector2 AppServices::getMousePosition() { return zorvan::getMousePosition(); }

uint32_t AppServices::getMouseButtons() { return SDL_GetMouseState(nullptr, nullptr); }

float AppServices::getStickThreshold() { return static_cast<float>(getConfig().threshold2); }

IRule* AppServices::createHordeRule(int32_t) { return nullptr; }
IRule* AppServices::createDeathmatchRule(int32_t) { return nullptr; }
IRule* AppServices::createTeamFortressRule(float) { return nullptr; }
GameObject* AppServices::createBloom() { return nullptr; }
IPlayer* AppServices::createPlayer(ISession&) { return nullptr; }

GameObject* AppServices::createFraction() { return TCache<Fraction>::getInstance().create(); }

bool AppServices::isNonPowerOfTwoUsable() { return getConfig().nonPowerOfTwo; }

}  // namespace zorvan
