/*
 * Shows chat lines and session pings in a foldable window and sends what the player types.
 * Incoming text enters through addChatMessage(), which opens the window on demand and marks it
 * unread if the log is folded; update() then animates the toggle until the log is visible again.
 * Typed text leaves through sendMessage(). The screen registry holds the single window, and its
 * constructor and destructor keep that entry current.
 */
#include "zorvan/app/ChatWindow.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "ovo/App.h"
#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/text.h"
#include "ulk/text.h"
#include "zorvan/app/NetLink.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/ISession.h"
#include "zorvan/core/NMessage.h"

namespace zorvan {

namespace {
const ulk::vector4 kTextColor(1, 1, 1, 0.9f);
const ulk::vector4 kWidgetBack(0, 0, 0, 0.2f);
const ulk::vector4 kWidgetBorder(1, 1, 1, 0.5f);
const ulk::vector4 kLogBack(0, 0, 0, 0.1f);
const ulk::vector4 kNoBorder(0, 0, 0, 0);
constexpr float kPi = 3.14159265358979f;

void drawLine(const std::wstring& text, float x, float y) {
    ovo::App* app = ovo::getApp();
    ovo::Font* font = app ? app->getDefaultFont() : nullptr;
    if (!font) return;
    // The box runs 1000 units to the right, far beyond the 250-wide window, and is 14 high,
    // matching the row step in draw().
    ovo::drawText(font, text, ovo::Rect(x + 1000, x, y, y + 14), ovo::ALIGN_LEFT | ovo::ALIGN_TOP);
}

std::string scoreName() {
    Config& config = getConfig();
    // The name is copied under the lock because the settings dialog may change it and network
    // threads may read it.
    std::lock_guard<std::mutex> lock(config.getMutex());
    return config.scoreName;
}
}  // namespace

ChatWindow::TextField::TextField(ovo::Window* parent, const ulk::vector2& position, const ulk::vector2& size)
    : ovo::Panel(parent, position, size) {}

void ChatWindow::TextField::addLine(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    // Newest lines sit at the front, so trimming from the back drops the oldest: a sixteenth line
    // pushes out the first.
    lines_.push_front(ulk::toWideStringReplacing(text));
    while (lines_.size() > kMaxLines) lines_.pop_back();
}

void ChatWindow::TextField::draw() {
    // The panel is drawn first so that its background lies beneath the text.
    ovo::Panel::draw();
    glColor4fv(&getForegroundColor().x);
    float y = 5;
    const uint32_t sessions = getSessionCount();
    for (uint32_t i = 0; i < sessions; ++i) {
        boost::intrusive_ptr<ISession> session = getSessionAt(i);
        // A session can be gone between the count and this lookup; it is skipped without leaving
        // an empty row.
        if (!session) continue;
        drawLine(ulk::toWideStringReplacing(ulk::format("%s: ping %d", session->getName().c_str(), session->getResponseTime())), 5,
                 y);
        y += 14;
    }
    // The log grows upwards from just above the entry row. In the 360-high window the newest line
    // is at y 320 and the fifteenth at 320 - 14 * 14 = 124.
    y = getSize().y - 40;
    for (const std::wstring& line : lines_) {
        drawLine(line, 5, y);
        y -= 14;
    }
    // The OpenGL colour is global state, so it is set back to white for whatever is drawn next.
    glColor4f(1, 1, 1, 1);
}

ChatWindow::ChatWindow()
    : ovo::Window(getScreens().middleLayer, ulk::vector2(-1, 121), ulk::vector2(250, 360)),
      log_(nullptr),
      entry_(nullptr),
      toggle_(nullptr),
      read_(true),
      phase_(0) {
    ScreenRegistry& screens = getScreens();
    // Thrown before the registry is touched, so the existing window stays registered.
    if (screens.chatWindow) throw Error("ChatWindow::ChatWindow()");
    const float h = getSize().y;
    log_ = new TextField(this, ulk::vector2(0, 0), getSize());
    log_->setForegroundColor(kTextColor);
    log_->setBackgroundColor(kLogBack);
    log_->setBorderColor(kNoBorder);
    ovo::Label* name =
        new ovo::Label(log_, ulk::vector2(15, h - 20), ulk::vector2(90, 16), ulk::toWideStringReplacing(scoreName() + ":"));
    name->setForegroundColor(kTextColor);
    entry_ = new ovo::Edit(log_, ulk::vector2(85, h - 20), ulk::vector2(160, 16));
    entry_->setForegroundColor(kTextColor);
    entry_->setBackgroundColor(kWidgetBack);
    entry_->setBorderColor(kWidgetBorder);
    // The toggle is a child of the window, not of the log, and so stays on screen when the log is
    // hidden. The name label and entry line belong to the log and fold away with it.
    toggle_ = new ovo::ToggleButton(this, ulk::vector2(0, h - 20), ulk::vector2(10, 15), L"");
    toggle_->setForegroundColor(kTextColor);
    toggle_->setBackgroundColor(kWidgetBack);
    toggle_->setBorderColor(kWidgetBorder);
    // Pressed stands for unfolded, which matches the log being visible at the start.
    toggle_->setState(ovo::Button::PRESSED);
    screens.chatWindow = this;
    screens.chatEdit = entry_;
    subscribe(ovo::EVENT_BUTTON_PRESSED);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_TEXT_ENTERED);
    subscribe(ovo::EVENT_KEY_DOWN);
}

ChatWindow::~ChatWindow() {
    ScreenRegistry& screens = getScreens();
    // Clears the registry only if it names this window.
    if (screens.chatWindow == this) {
        screens.chatWindow = nullptr;
        screens.chatEdit = nullptr;
    }
}

void ChatWindow::update() {
    ovo::Window::update();
    if (read_) return;
    // Becoming visible is what marks the log as read; the animation phase restarts and the plain
    // toggle colour returns.
    if (log_->isVisible()) {
        read_ = true;
        phase_ = 0;
        toggle_->setBackgroundColor(ulk::vector4(0, 0, 0, 0.1f));
        return;
    }
    // Each update advances six degrees: after 15 updates the phase is 90, the sine is 1 and the
    // toggle is an opaque (0.5, 0.5, 1).
    phase_ += 6;
    const float s = std::sin(phase_ * kPi / 180.0f);
    toggle_->setBackgroundColor(ulk::vector4(0.5f * s, 0.5f * s, s, 0.8f * s + 0.2f));
}

void ChatWindow::unfold() { log_->setVisible(true); }

void ChatWindow::fold() {
    // Outside a network session or a match the chat has no purpose.
    if (isInputServerRunning() || usesNetworkClient() || getCurrentGame()) {
        log_->setVisible(false);
    } else {
        close();
    }
}

bool ChatWindow::handleEvent(ovo::Event* event) {
    switch (event->type) {
    case ovo::EVENT_BUTTON_PRESSED:
        if (event->source != toggle_) return false;
        unfold();
        return true;
    case ovo::EVENT_BUTTON_CLICKED:
        if (event->source != toggle_) return false;
        fold();
        return true;
    case ovo::EVENT_TEXT_ENTERED: {
        if (event->source != entry_) return false;
        const std::wstring text = entry_->getText();
        // An empty line sends nothing, but the entry still gives up the focus below.
        if (!text.empty()) {
            // The line is not added to the log here; the log is filled through addChatMessage().
            sendMessage(NMessage::makeChat(ulk::toNarrowString(text)));
            entry_->setText(L"");
        }
        entry_->deactivate();
        return true;
    }
    case ovo::EVENT_KEY_DOWN:
        if (static_cast<ovo::KeyboardEvent*>(event)->key != SDLK_TAB) return false;
        // Flips the button only; the log itself is shown or hidden by the pressed and clicked
        // cases above.
        toggle_->toggle();
        return true;
    default:
        return false;
    }
}

void openChatWindow() {
    if (!getScreens().chatWindow && getScreens().middleLayer) new ChatWindow();
}

static ChatWindow* chatWindow() {
    openChatWindow();
    // Null when there is no middle layer to hold a window, so callers have to check.
    return dynamic_cast<ChatWindow*>(getScreens().chatWindow);
}

void addChatMessage(const std::string& text) {
    ChatWindow* chat = chatWindow();
    if (!chat) return;
    chat->getLog()->addLine(text);
    // A line that arrives while the log is open counts as read at once.
    if (!chat->getLog()->isVisible()) chat->setUnread();
}

void focusChatWindow() {
    ChatWindow* chat = chatWindow();
    if (!chat) return;
    chat->getToggle()->setState(ovo::Button::PRESSED);
    // The entry line is a child of the log, so the log is shown before the entry is activated.
    chat->getLog()->setVisible(true);
    chat->getEntry()->activate();
}

}  // namespace zorvan
