/*
 * Covers a window with black step by step and then changes screens: into a match, back to the
 * title or out of the program. FadeoutWindow keeps the count and registers itself as the one fade.
 * Each subclass starts the music fade in its constructor and does its work in onFadeEnd, which
 * ends that music fade first.
 */
#include "zorvan/app/Fade.h"

#include <GL/glew.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "zorvan/app/NetLink.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/Sound.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/net/InputClientReplay.h"

namespace zorvan {

namespace {

const char* const kRankingReplay = "record/ranking.tmp";
const char* const kBadReplay = "不正な形式のリプレイデータです。";

}  // namespace

FadeoutWindow::FadeoutWindow(ovo::Window* parent)
    : ovo::Window(parent, ulk::vector2(0, 0), parent ? parent->getSize() : ulk::vector2(640, 480)),
      frames_(0),
      ended_(false) {
    ScreenRegistry& screens = getScreens();
    // Checked before the registration: a constructor that throws does not run its own class's
    // destructor, so the existing fade stays registered.
    if (screens.fade) throw Error("FadeWindow::FadeWindow()");
    screens.fade = this;
    setDrawOrder(1.5f);
    setBackgroundColor(ulk::vector4(0, 0, 0, 0));
    // A paused track must be playing to fade out.
    resumeMusic();
}

FadeoutWindow::~FadeoutWindow() {
    if (getScreens().fade == this) getScreens().fade = nullptr;
}

void FadeoutWindow::update() {
    ovo::Window::update();
    // The count stops at 61: update 30 gives alpha 0.5, update 60 gives 1, and update 61 runs the
    // end action.
    if (frames_ <= kFadeLength) ++frames_;
    const float alpha = static_cast<float>(frames_) / static_cast<float>(kFadeLength);
    setBackgroundColor(ulk::vector4(0, 0, 0, alpha > 1.0f ? 1.0f : alpha));
    if (frames_ > kFadeLength && !ended_) {
        // Set before the call, since a fade that stays open, as FadeToExitPanel does, keeps being
        // updated and must not act twice.
        ended_ = true;
        onFadeEnd();
    }
}

void FadeoutWindow::draw() {
    glColor4fv(&getBackgroundColor().x);
    ovo::drawRect(ovo::Rect(getSize().x + 1, -1, -1, getSize().y + 1));
    glColor4f(1, 1, 1, 1);
}

FadeToGameWindow::FadeToGameWindow(ovo::Window* parent, const GameSettings& settings)
    : FadeoutWindow(parent), settings_(settings) {
    fadeOutMusic(900);
}

// Reads in the file's order: version, settings, average frame rate, inputs. The frame rate is read
// only to move past it. The current client is replaced after everything has parsed, so a bad file
// leaves it in place, though settings_ may already have changed.
void FadeToGameWindow::loadReplay() {
    ulk::gzbstream in(settings_.file, "rb");
    if (in.fail()) throw Error("リプレイデータを開けませんでした。");
    // Nothing a file says makes the reader take more than a replay can
    // hold; whatever goes wrong reading it is the one format error.
    in.setReadLimit(InputClientReplay::kMaxFileBytes);
    std::shared_ptr<InputClientReplay> replay;
    try {
        int32_t version = 0;
        ulk::readValue(in, version);
        if (in.readFailed() || version != 101) throw Error(kBadReplay);
        GameSettings::read(settings_, in);
        int32_t averageFrameRate = 0;
        ulk::readValue(in, averageFrameRate);
        if (in.readFailed()) throw Error(kBadReplay);
        replay = std::make_shared<InputClientReplay>(in);
    } catch (const std::exception&) {
        throw Error(kBadReplay);
    }
    dropInputServer();
    resetInputClient();
    setInputClient(replay);
}

void FadeToGameWindow::onFadeEnd() {
    endMusicFadeOut();
    try {
        if (!settings_.file.empty()) {
            // The record overwrites the name: delete the file that was opened.
            const std::string opened = settings_.file;
            loadReplay();
            if (opened == kRankingReplay) std::remove(kRankingReplay);
        } else if (!getInputClient()) {
            // An existing client is kept; the local one is made only when there is none.
            setInputClient(std::make_shared<InputClientLocal>());
        }
        openGamePanel(createGame(settings_));
        // The title panel closes and this fade with it.
        if (ovo::Window* parent = getParent()) parent->close();
    } catch (const Error& e) {
        // Closes the fade alone; the parent is still open, as it is closed only after
        // openGamePanel succeeds.
        close();
        showErrorDialog(e.what());
    }
}

FadeToTitleWindow::FadeToTitleWindow(ovo::Window* parent) : FadeoutWindow(parent) { fadeOutMusic(900); }

void FadeToTitleWindow::onFadeEnd() {
    endMusicFadeOut();
    // The game panel releases the match as it closes.
    if (ovo::Window* parent = getParent()) parent->close();
    openTitlePanel();
}

FadeToExitPanel::FadeToExitPanel(ovo::Window* parent) : FadeoutWindow(parent) { fadeOutMusic(900); }

void FadeToExitPanel::onFadeEnd() {
    endMusicFadeOut();
    // The fade does not close itself, so the screen stays black until the program ends.
    if (ovo::App* app = ovo::getApp()) app->exit();
}

}  // namespace zorvan
