/*
 * Runs the title screen and the match screen, two full-size panels that register themselves in the
 * ScreenRegistry; a second one of either kind throws. The title's menu buttons sit on the dialog
 * layer, so their clicks come back by subscription and are told apart by id. The match panel steps
 * and draws its Game, and asks for a pause by message, except on the joystick's pause button.
 * Closing either panel clears its registry entry and replaces the top layer.
 */
#include "zorvan/app/Panels.h"

#include <GL/glew.h>
#include <SDL.h>

#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/Label.h"
#include "ovo/text.h"
#include "ulk/MatrixSaver.h"
#include "ulk/Texture.h"
#include "ulk/text.h"
#include "zorvan/app/App.h"
#include "zorvan/app/NetLink.h"
#include "zorvan/app/PausePanels.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/Sound.h"
#include "zorvan/rule/TitleBackground.h"

namespace zorvan {

namespace {

const double kVersion = 1.0401;

void closeTopLayerAndReplace() { replaceTopLayer(); }

}  // namespace

std::wstring versionText() {
    // Two decimals are shown: 1.0401 gives "version 1.04".
    return ovo::toWString(ulk::format("version %.2f", kVersion)) + L" zorvan developers";
}

TitlePanel::TitlePanel(ovo::Window* parent)
    : ovo::Panel(parent, ulk::vector2(0, 0), parent ? parent->getSize() : ulk::vector2(640, 480)),
      version_(nullptr),
      background_(nullptr) {
    ScreenRegistry& screens = getScreens();
    // Thrown before the entry is set, and a constructor that throws gets no destructor call, so
    // the first panel stays registered.
    if (screens.titlePanel) throw Error("TitlePanel::TitlePanel()");
    screens.titlePanel = this;
    background_ = createTitleBackground();
    if (IResource* resource = getResourceManager()) {
        boost::intrusive_ptr<IMusic> music = resource->getMusic("title.ogg");
        if (music) music->play(-1);
    }
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_KEY_DOWN);
    // These buttons are not children of this panel: replacing the top layer in close() is what
    // takes them away.
    ovo::Window* menu = getDialogLayer();
    new ovo::Button(menu, ulk::vector2(260, 300), ulk::vector2(120, 20), L"start", kStartId);
    new ovo::Button(menu, ulk::vector2(260, 340), ulk::vector2(120, 20), L"record", kRecordId);
    new ovo::Button(menu, ulk::vector2(260, 380), ulk::vector2(120, 20), L"config", kConfigId);
    new ovo::Button(menu, ulk::vector2(260, 420), ulk::vector2(120, 20), L"exit", kExitId);
    version_ = new ovo::Label(this, ulk::vector2(425, 465), ulk::vector2(260, 20), versionText());
    // One step before the first drawing sets the background up.
    ovo::Panel::update();
    background_->step();
}

TitlePanel::~TitlePanel() {
    if (background_) background_->release();
    // Cleared only if it is this panel's, since close() may already have freed the place for a
    // newer one.
    if (getScreens().titlePanel == this) getScreens().titlePanel = nullptr;
}

void TitlePanel::update() {
    ovo::Panel::update();
    if (background_) background_->step();
}

void TitlePanel::draw() {
    const ulk::vector2 size = getSize();
    if (background_) {
        // The savers end with this block, before the veil and the logo are drawn in window
        // coordinates.
        ulk::ProjectionMatrixSaver projection;
        ulk::ModelviewMatrixSaver modelview;
        ulk::ViewportMatrixSaver viewport;
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        background_->draw();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
    }
    glColor4f(0, 0, 0, 0.3f);
    // One unit past each edge: a 640 by 480 panel is covered from -1 to 641 and from -1 to 481.
    ovo::drawRect(ovo::Rect(size.x + 1, -1, -1, size.y + 1));
    glColor4f(1, 1, 1, 1);
    IResource* resource = getResourceManager();
    if (!resource) return;
    boost::intrusive_ptr<ulk::Texture> logo;
    try {
        logo = resource->getTexture("title.png");
    } catch (const Error&) {
        // A logo that cannot be loaded is left out; the texture is asked for again at the next
        // draw.
        return;
    }
    if (!logo) return;
    // The logo writes no depth. The mask is turned back on below, as GL keeps it for later drawing
    // and clearing.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    logo->bind();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(40, 80);
    glTexCoord2f(0, 1);
    glVertex2f(40, 240);
    glTexCoord2f(1, 1);
    glVertex2f(600, 240);
    glTexCoord2f(1, 0);
    glVertex2f(600, 80);
    glEnd();
    logo->unbind();
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
}

void TitlePanel::close() {
    if (getScreens().titlePanel == this) getScreens().titlePanel = nullptr;
    closeTopLayerAndReplace();
    ovo::Panel::close();
}

bool TitlePanel::handleEvent(ovo::Event* event) {
    if (event->type == ovo::EVENT_KEY_DOWN) {
        // A key that another window has already used, such as Escape, must not act here a second
        // time.
        if (event->isHandled()) return false;
        const int32_t key = static_cast<ovo::KeyboardEvent*>(event)->key;
        if (key == SDLK_ESCAPE) {
            openFadeToExit();
            return true;
        }
        if (key == SDLK_F10) {
            // F10 toggles: it closes the config dialog if one is registered and opens one
            // otherwise.
            if (ovo::Window* dialog = getScreens().configDialog)
                dialog->close();
            else
                openConfigDialog();
            return true;
        }
        return false;
    }
    if (event->type == ovo::EVENT_BUTTON_CLICKED && event->source) {
        switch (event->source->getId()) {
        case kStartId:
            openStartDialog();
            return true;
        case kRecordId:
            openRecordDialog();
            return true;
        case kConfigId:
            openConfigDialog();
            return true;
        case kExitId:
            openFadeToExit();
            return true;
        default:
            return false;
        }
    }
    return false;
}

GamePanel::GamePanel(ovo::Window* parent, boost::intrusive_ptr<Game> game)
    : ovo::Panel(parent, ulk::vector2(0, 0), parent ? parent->getSize() : ulk::vector2(640, 480)) {
    ScreenRegistry& screens = getScreens();
    if (screens.gamePanel) throw Error("GamePanel::GamePanel()");
    screens.gamePanel = this;
    subscribe(ovo::EVENT_APP_DEACTIVATED);
    subscribe(ovo::EVENT_MOUSE_MOVE);
    subscribe(ovo::EVENT_KEY_DOWN);
    subscribe(ovo::EVENT_JOY_BUTTON_UP);
    game_ = std::move(game);
}

GamePanel::~GamePanel() {
    releaseGame();
    if (getScreens().gamePanel == this) getScreens().gamePanel = nullptr;
}

void GamePanel::setGame(boost::intrusive_ptr<Game> game) {
    // Passing the match already held must not clear it; another one, or null, clears the old match
    // first.
    if (game_ && game_ != game) game_->clear();
    game_ = std::move(game);
}

void GamePanel::update() {
    ovo::Panel::update();
    if (!game_) return;
    // The savers last until the step is done, so the matrices applyViewport() sets up stay within
    // this call.
    ulk::ProjectionMatrixSaver projection;
    ulk::ModelviewMatrixSaver modelview;
    applyViewport();
    game_->update();
}

void GamePanel::draw() {
    if (!game_) return;
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    game_->draw();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

void GamePanel::releaseGame() {
    // Null after the first call, so the destructor after close() writes no second record; the
    // server and client are just reset again.
    if (game_) {
        game_->clear();
        game_->writeRecord();
        game_.reset();
    }
    dropInputServer();
    resetInputClient();
}

void GamePanel::close() {
    releaseGame();
    if (getScreens().gamePanel == this) getScreens().gamePanel = nullptr;
    closeTopLayerAndReplace();
    if (ovo::Window* chat = getScreens().chatWindow) chat->close();
    ovo::Panel::close();
}

bool GamePanel::handleEvent(ovo::Event* event) {
    switch (event->type) {
    case ovo::EVENT_APP_DEACTIVATED:
        sendMessage(NMessage::makePause());
        return true;
    case ovo::EVENT_MOUSE_MOVE:
        return true;
    case ovo::EVENT_KEY_DOWN:
        if (event->isHandled()) return false;
        if (static_cast<ovo::KeyboardEvent*>(event)->key == SDLK_ESCAPE) {
            sendMessage(NMessage::makePause());
            return true;
        }
        return false;
    case ovo::EVENT_JOY_BUTTON_UP:
        // pad[0] to pad[5] are the action buttons of joystickWord(); pad[6] is the pause button.
        // The check for an open panel matters, as a second PausePanel would throw.
        if (static_cast<ovo::JoyEvent*>(event)->button == getConfig().pad[6]) {
            // This machine only: no PAUSE goes out.
            if (!getScreens().pausePanel) new PausePanel(this);
            return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace zorvan
