/*
 * Keeps the one registry of open screens and opens or closes screens through it. Screens are
 * created with a bare new: the constructor enters the object in the registry and its destructor
 * takes it out, so the registry pointer is both the way to reach a screen and the test that stops
 * a second one. The fades also check which screen is up, so a request that doesn't fit the current
 * state does nothing.
 */
#include "zorvan/app/Screens.h"

#include <SDL.h>

#include <iostream>

#include "ovo/Dialog.h"
#include "ovo/text.h"
#include "ulk/text.h"
#include "zorvan/app/Fade.h"
#include "zorvan/app/Panels.h"
#include "zorvan/app/PausePanels.h"
#include "zorvan/app/View.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Serializer.h"

namespace zorvan {

ScreenRegistry& getScreens() {
    static ScreenRegistry registry;
    return registry;
}

TitlePanel* getTitlePanel() { return getScreens().titlePanel; }
GamePanel* getGamePanel() { return getScreens().gamePanel; }

ovo::Window* getDialogLayer() { return getScreens().topLayer; }

// The parent is worked out before the old layer closes, because without a view it can be had from
// that layer alone. With neither view nor old layer the result is null.
void replaceTopLayer() {
    ScreenRegistry& screens = getScreens();
    ovo::Window* parent = screens.view;
    if (screens.topLayer) {
        if (!parent) parent = screens.topLayer->getParent();
        screens.topLayer->close();
    }
    screens.topLayer = parent ? createLayer(parent) : nullptr;
}

void openTitlePanel() {
    ScreenRegistry& screens = getScreens();
    if (!screens.titlePanel) new TitlePanel(screens.bottomLayer);
}

// With a game panel already open the match passed in is not used; the reference is simply dropped
// on return.
void openGamePanel(boost::intrusive_ptr<Game> game) {
    ScreenRegistry& screens = getScreens();
    if (!screens.gamePanel) new GamePanel(screens.bottomLayer, std::move(game));
}

// The panel is made with a null match first, since setGame needs a panel to act on. A null stream
// leaves the panel's match as it is.
void startGameFromStream(const std::shared_ptr<Deserializer>& stream) {
    ScreenRegistry& screens = getScreens();
    if (screens.titlePanel) screens.titlePanel->close();
    if (!screens.gamePanel) new GamePanel(screens.bottomLayer, boost::intrusive_ptr<Game>());
    if (stream) screens.gamePanel->setGame(createGameFromStream(*stream));
}

void openPausePanel() {
    ScreenRegistry& screens = getScreens();
    if (screens.gamePanel && !screens.pausePanel) new PausePanel(screens.gamePanel);
}

void restartPauseTimer() {
    ScreenRegistry& screens = getScreens();
    if (screens.pausePanel) screens.pausePanel->startHiding(SDL_GetTicks());
}

// Makes the waiting panel for the first sid; removeWaitingPlayer closes it when the last sid goes.
void addWaitingPlayer(int32_t sid) {
    ScreenRegistry& screens = getScreens();
    if (!screens.gamePanel) return;
    if (!screens.waitingPanel) new WaitForNewPlayerPanel(screens.gamePanel);
    screens.waitingPanel->getWaiting().insert(sid);
}

void removeWaitingPlayer(int32_t sid) {
    ScreenRegistry& screens = getScreens();
    if (!screens.gamePanel || !screens.waitingPanel) return;
    WaitForNewPlayerPanel* panel = screens.waitingPanel;
    panel->getWaiting().erase(sid);
    if (panel->getWaiting().empty()) panel->close();
}

void openFadeToExit() {
    ScreenRegistry& screens = getScreens();
    if (screens.fade) return;
    // The casts give both branches of the conditional one common type.
    ovo::Window* parent = screens.titlePanel ? static_cast<ovo::Window*>(screens.titlePanel)
                                             : static_cast<ovo::Window*>(screens.view);
    if (parent) new FadeToExitPanel(parent);
}

void openFadeToTitle() {
    ScreenRegistry& screens = getScreens();
    if (screens.fade || screens.titlePanel || !screens.gamePanel) return;
    new FadeToTitleWindow(screens.gamePanel);
}

void openFadeToGame(const GameSettings& settings) {
    ScreenRegistry& screens = getScreens();
    if (screens.fade || screens.gamePanel || !screens.titlePanel) return;
    new FadeToGameWindow(screens.titlePanel, settings);
}

void showErrorDialog(const std::string& text) {
    std::cerr << text << std::endl;
    new ovo::MessageDialog(L"an error was caught", ulk::toWideStringReplacing(text), ulk::vector2(120, 90),
                           ulk::vector2(400, 300));
}

}  // namespace zorvan
