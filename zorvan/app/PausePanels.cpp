/*
 * Darkens the match while it is paused or while a new player joins. Each overlay holds the match
 * and the music from its constructor until close(), and works out its opacity from SDL's tick
 * count at every update. The pause panel's menu answers by sending messages: resume and exit do
 * not close the panel here. It closes through close(), called directly or by update() once the
 * fade begun by startHiding() has run out.
 */
#include "zorvan/app/PausePanels.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>

#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/Draw.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/core/Sound.h"

namespace zorvan {

namespace {

const ulk::vector4 kClear(0, 0, 0, 0);
constexpr float kMaxAlpha = 0.4f;

float fadeIn(uint32_t now, uint32_t start, uint32_t end) {
    // Outside the fade the overlay is at full strength. For a fade from 1000 to 1050, tick 1025
    // gives 0.4 * 25 / 50 = 0.2.
    if (now < start || now >= end) return kMaxAlpha;
    const uint32_t e = std::min(now - start, end - start);
    return std::min(kMaxAlpha * static_cast<float>(e) / 50.0f, kMaxAlpha);
}

void fill(ovo::Window& window) {
    glColor4fv(&window.getBackgroundColor().x);
    ovo::drawRect(window.getLocalRect());
    // Back to white, since GL keeps the colour and would tint what is drawn next.
    glColor4f(1, 1, 1, 1);
}

}  // namespace

PausePanel::PausePanel(ovo::Window* gamePanel)
    : ovo::Panel(gamePanel, ulk::vector2(-1, -1), ulk::vector2(642, 482), L"pause"),
      showStart_(0),
      showEnd_(0),
      hideStart_(0),
      hideEnd_(0),
      menu_(nullptr),
      closed_(false) {
    ScreenRegistry& screens = getScreens();
    if (screens.pausePanel) throw Error("PauseDialog::PauseDialog()");
    screens.pausePanel = this;
    subscribe(ovo::EVENT_JOY_BUTTON_UP);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_KEY_DOWN);
    subscribe(ovo::EVENT_CONFIRMED);
    setBackgroundColor(kClear);
    setBorderColor(kClear);
    showStart_ = SDL_GetTicks();
    showEnd_ = showStart_ + kFadeMs;
    ovo::Window* layer = getDialogLayer();
    // The menu lives on the dialog layer and is no child of this panel, so close() has to close it
    // too.
    menu_ = new ovo::Window(layer, ulk::vector2(0, 0), layer ? layer->getSize() : ulk::vector2(640, 480));
    new ovo::Button(menu_, ulk::vector2(270, 320), ulk::vector2(100, 20), L"resume", kResumeId);
    new ovo::Button(menu_, ulk::vector2(270, 370), ulk::vector2(100, 20), L"config", kConfigId);
    new ovo::Button(menu_, ulk::vector2(270, 420), ulk::vector2(100, 20), L"exit", kExitId);
    if (IGame* game = getCurrentGame()) game->setPaused(true);
    pauseMusic();
}

PausePanel::~PausePanel() {
    if (getScreens().pausePanel == this) getScreens().pausePanel = nullptr;
}

void PausePanel::startHiding(uint32_t now) {
    // A hideStart_ of 0 means no closing fade; calling again restarts the fade from the new time.
    hideStart_ = now;
    hideEnd_ = now + kFadeMs;
}

float PausePanel::alphaAt(uint32_t now) const {
    float alpha = fadeIn(now, showStart_, showEnd_);
    // The lower of the two fades counts, so hiding during the opening does not jump. Shown at 1000
    // and hidden at 1020, tick 1030 gives min(0.24, 0.32) = 0.24 and tick 1060 gives min(0.4,
    // 0.08) = 0.08.
    if (hideStart_ != 0 && now >= hideStart_) {
        // Past the end this is 0; the plain unsigned difference would wrap to a huge number.
        const uint32_t left = now < hideEnd_ ? hideEnd_ - now : 0;
        alpha = std::min(alpha, kMaxAlpha * static_cast<float>(left) / 50.0f);
    }
    return alpha;
}

void PausePanel::update() {
    ovo::Panel::update();
    const uint32_t now = SDL_GetTicks();
    const ulk::vector4 colour(0, 0, 0, alphaAt(now));
    setBackgroundColor(colour);
    setBorderColor(colour);
    // Last, because nothing here should touch the panel once it is closed.
    if (hideStart_ != 0 && now >= hideEnd_) close();
}

void PausePanel::draw() { fill(*this); }

void PausePanel::close() {
    // A second close would unpause the match again, perhaps under a later pause.
    if (closed_) return;
    closed_ = true;
    if (getScreens().pausePanel == this) getScreens().pausePanel = nullptr;
    ovo::Panel::close();
    if (menu_) menu_->close();
    menu_ = nullptr;
    if (IGame* game = getCurrentGame()) {
        game->setPaused(false);
        // A waiting panel may still hold the match.
        if (!game->isPaused()) resumeMusic();
    }
}

bool PausePanel::handleEvent(ovo::Event* event) {
    switch (event->type) {
    case ovo::EVENT_BUTTON_CLICKED:
        if (event->isHandled() || !event->source) return false;
        switch (event->source->getId()) {
        case kResumeId:
            sendMessage(NMessage::makeResume());
            return true;
        case kConfigId:
            openConfigDialog();
            return true;
        case kExitId: {
            // One question at a time: a second click while it is open
            // brings it forward instead of stacking another.
            ovo::Window* layer = getDialogLayer();
            // The question is found on the layer by its id; without a layer a new one is made.
            if (ovo::Window* open = layer ? layer->findChild(kConfirmId) : nullptr) {
                open->bringToFront();
                return true;
            }
            new ovo::ConfirmDialog(L"exit", L"タイトル画面に戻ります。\nよろしいですか？", kConfirmId,
                                   ulk::vector2(200, 200), ulk::vector2(240, 160));
            return true;
        }
        default:
            return false;
        }
    case ovo::EVENT_CONFIRMED: {
        auto* answer = static_cast<ovo::DialogEvent*>(event);
        // Answers to other dialogs may arrive as well, so the id decides; a no is consumed without
        // a message.
        if (!answer->source || answer->source->getId() != kConfirmId) return false;
        if (answer->result) sendMessage(NMessage::makeEnd());
        return true;
    }
    case ovo::EVENT_KEY_DOWN:
        if (static_cast<ovo::KeyboardEvent*>(event)->key != SDLK_ESCAPE) return false;
        sendMessage(NMessage::makeResume());
        return true;
    case ovo::EVENT_JOY_BUTTON_UP:
        if (static_cast<ovo::JoyEvent*>(event)->button != 9) return false;
        sendMessage(NMessage::makeResume());
        return true;
    default:
        return false;
    }
}

WaitForNewPlayerPanel::WaitForNewPlayerPanel(ovo::Window* gamePanel)
    : ovo::Panel(gamePanel, ulk::vector2(0, 0), gamePanel ? gamePanel->getSize() : ulk::vector2(640, 480)),
      showStart_(0),
      showEnd_(0) {
    ScreenRegistry& screens = getScreens();
    if (screens.waitingPanel) throw Error("WaitForNewPlayerPanel::WaitForNewPlayerPanel()");
    screens.waitingPanel = this;
    setBackgroundColor(kClear);
    setBorderColor(kClear);
    showStart_ = SDL_GetTicks();
    showEnd_ = showStart_ + PausePanel::kFadeMs;
    // Waiting is a hold apart from the pause, so both panels may be open and each lifts its own.
    if (IGame* game = getCurrentGame()) game->setWaiting(true);
    pauseMusic();
}

WaitForNewPlayerPanel::~WaitForNewPlayerPanel() {
    if (getScreens().waitingPanel == this) getScreens().waitingPanel = nullptr;
}

float WaitForNewPlayerPanel::alphaAt(uint32_t now) const { return fadeIn(now, showStart_, showEnd_); }

void WaitForNewPlayerPanel::update() {
    ovo::Panel::update();
    const ulk::vector4 colour(0, 0, 0, alphaAt(SDL_GetTicks()));
    setBackgroundColor(colour);
    setBorderColor(colour);
}

void WaitForNewPlayerPanel::draw() {
    fill(*this);
    drawText(L"incoming new player. please wait...", getLocalRect(), 15);
}

void WaitForNewPlayerPanel::close() {
    if (getScreens().waitingPanel == this) getScreens().waitingPanel = nullptr;
    ovo::Panel::close();
    if (IGame* game = getCurrentGame()) {
        game->setWaiting(false);
        // A pause may still be on, and then the music stays off until that panel closes too.
        if (!game->isPaused()) resumeMusic();
    }
}

}  // namespace zorvan
