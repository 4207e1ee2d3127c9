/*
 * Connects the core, the network and the rules to the application by registering one object under
 * four service interfaces. Calls arriving through those interfaces are passed on to the shell's
 * free functions, the settings or newly made game objects. The object holds no state of its own,
 * so its answers depend on the settings and the application being alive. The application therefore
 * installs it after loading the settings and uninstalls it before destroying them.
 */
#include "zorvan/app/AppServices.h"

#include <SDL.h>

#include <mutex>

#include "ovo/Dialog.h"
#include "ovo/View.h"
#include "zorvan/actors/Bloom.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/actors/Player.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/InputDevices.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/TCache.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/RuleServices.h"
#include "zorvan/rule/TeamFortressRule.h"

namespace zorvan {

void AppServices::install() {
    setShellServices(this);
    setInputDevices(this);
    setGameFactory(this);
    setNetServices(this);
    // The qualified name picks the free function; unqualified, it would find the member, which
    // this lambda cannot call without capturing the object.
    rule::setChatLog([](const std::string& line) { zorvan::addChatMessage(line); });
    ovo::setDialogLayerSource(&zorvan::getDialogLayer);
}

void AppServices::uninstall() {
    // Each of the four slots is cleared only if it still holds this object, so a later
    // installation survives. The chat log and dialog layer source carry no such check and are
    // reset regardless.
    if (getShellServices() == this) setShellServices(nullptr);
    if (getInputDevices() == this) setInputDevices(nullptr);
    if (getGameFactory() == this) setGameFactory(nullptr);
    if (getNetServices() == this) setNetServices(nullptr);
    rule::setChatLog(rule::TextSink());
    ovo::setDialogLayerSource(nullptr);
}

// No lock here: the main thread owns the settings, and a network thread
// asks while it holds the configuration's lock already (taking the plain
// mutex again would hang it).
std::string AppServices::getScoreName() { return getConfig().scoreName; }

ulk::vector4 AppServices::getScoreColor() { return getConfig().color; }

// The zorvan:: prefix is essential in forwarders like this one: without it the name resolves to
// the member itself and the call recurses without end.
void AppServices::openFadeToTitle() { zorvan::openFadeToTitle(); }
void AppServices::openPausePanel() { zorvan::openPausePanel(); }
void AppServices::restartPauseTimer() { zorvan::restartPauseTimer(); }

void AppServices::applyRootViewport() {
    if (ovo::View* view = ovo::getRootView()) view->applyViewport();
}

void AppServices::drawScreenText(const ulk::vector2& position, const std::wstring& text) {
    zorvan::drawScreenText(position, text);
}

uint16_t AppServices::getKeyboardInput() { return zorvan::getKeyboardInput(); }
uint16_t AppServices::getJoystickInput() { return zorvan::getJoystickInput(); }

ulk::vector2 AppServices::readExtraStick() {
    JoystickState state;
    // The axis values are passed on unscaled; no threshold is applied here.
    readJoystick(state);
    return ulk::vector2(static_cast<float>(state.extraX), static_cast<float>(state.extraY));
}

ulk::vector2 AppServices::getMousePosition() { return zorvan::getMousePosition(); }

// Returns SDL's button bit mask. The position is not requested, since getMousePosition() supplies
// it in virtual-screen units.
uint32_t AppServices::getMouseButtons() { return SDL_GetMouseState(nullptr, nullptr); }

float AppServices::getStickThreshold() { return static_cast<float>(getConfig().threshold2); }

// The new object is returned as a bare pointer and nothing here keeps track of it, so its lifetime
// is up to the receiver.
IRule* AppServices::createHordeRule(int32_t startWave) { return new rule::horde::Rule(startWave); }
IRule* AppServices::createDeathmatchRule(int32_t minutes) { return new rule::deathmatch::Rule(minutes); }
IRule* AppServices::createTeamFortressRule(float strength) { return new rule::team_fortress::Rule(strength); }
GameObject* AppServices::createBloom() { return new Bloom(); }
IPlayer* AppServices::createPlayer(ISession& session) { return Player::create(session); }

// Fractions come from the shared cache instead of a plain new.
GameObject* AppServices::createFraction() { return TCache<Fraction>::getInstance().create(); }

bool AppServices::isNonPowerOfTwoUsable() { return getConfig().nonPowerOfTwo; }

void AppServices::addWaitingPlayer(int32_t sid) { zorvan::addWaitingPlayer(sid); }
void AppServices::removeWaitingPlayer(int32_t sid) { zorvan::removeWaitingPlayer(sid); }
void AppServices::addChatMessage(const std::string& text) { zorvan::addChatMessage(text); }
void AppServices::openFadeToGame(const GameSettings& settings) { zorvan::openFadeToGame(settings); }

void AppServices::startGameFromStream(const std::shared_ptr<Deserializer>& blob) {
    zorvan::startGameFromStream(blob);
}

void AppServices::playSound(const std::string& name, int channel) {
    IResource* resource = getResourceManager();
    // Without an application or a resource manager the request is silently dropped.
    if (!resource) return;
    try {
        boost::intrusive_ptr<ISound> sound = resource->getSound(name);
        // Only Error is swallowed below; an exception of another type still reaches the caller.
        if (sound) sound->play(channel, 0);
    } catch (const Error&) {
        // A sound the resources lack is skipped.
    }
}

void AppServices::serializeGame(IGame& game, Serializer& out) { game.serialize(out); }
void AppServices::addPlayer(IGame& game, int32_t sid) { game.addPlayer(sid); }
void AppServices::removePlayer(IGame& game, int32_t sid) { game.removePlayer(sid); }
int32_t AppServices::getPort() { return getConfig().port; }
bool AppServices::isAutoDelay() { return getConfig().autoDelay; }
std::string AppServices::getServerListHost() { return getConfig().serverList; }
// Hands out the mutex unlocked, and the reference is valid only as long as the settings live. The
// application joins its network threads before destroying them for that reason.
std::mutex& AppServices::getConfigMutex() { return getConfig().getMutex(); }

}  // namespace zorvan
