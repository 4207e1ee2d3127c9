/*
 * Draws small readouts for frame rate, live objects and input delay, and holds helpers for
 * screenshots and screen text. DelayCounter shows the delay and opens or closes DelayPanel, which
 * turns automatic delay on or off and sends a typed value as a message. A screenshot passes from
 * saveScreenshot, which reads the pixels, to writeScreenshot, which encodes them and names the
 * file.
 */
#include "zorvan/app/Counters.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ovo/App.h"
#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/Edit.h"
#include "ovo/text.h"
#include "platform/FileSystem.h"
#include "ulk/Bitmap.h"
#include "ulk/text.h"
#include "zorvan/app/NetLink.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/core/Object.h"
#include "zorvan/net/InputServer.h"

namespace zorvan {

namespace {

const ulk::vector4 kClear(0, 0, 0, 0);

void drawLine(ovo::Window& window, const std::string& text, const ovo::Rect& rect) {
    window.drawText(ovo::toWString(text), rect, 1);
}

}  // namespace

FPSCounter::FPSCounter(ovo::Window* parent)
    : ovo::Window(parent, ulk::vector2(580, 5), ulk::vector2(90, 16)),
      currentSecond_(std::time(nullptr)),
      frames_(0),
      fps_(0) {}

// The frame that notices the new second still counts towards the old one: three calls at second 10
// and one at second 11 give fps_ 4 and restart frames_ at 0. Any change of the clock closes the
// count, even a step backwards.
void FPSCounter::countFrame(std::time_t now) {
    ++frames_;
    if (now != currentSecond_) {
        fps_ = frames_;
        currentSecond_ = now;
        frames_ = 0;
    }
}

void FPSCounter::draw() {
    countFrame(std::time(nullptr));
    if (getConfig().showFps) drawLine(*this, ulk::format("fps: %d", fps_), getLocalRect());
}

ObjCounter::ObjCounter(ovo::Window* parent) : ovo::Window(parent, ulk::vector2(580, 20), ulk::vector2(90, 16)) {}

void ObjCounter::draw() {
    if (getConfig().showObj) drawLine(*this, ulk::format("obj: %d", getLiveObjectCount()), getLocalRect());
}

DelayCounter::DelayCounter(ovo::Window* parent)
    : ovo::Window(parent, ulk::vector2(580, 35), ulk::vector2(90, 80)), toggle_(nullptr), panel_(nullptr) {
    toggle_ = new ovo::ToggleButton(this, ulk::vector2(0, 0), ulk::vector2(32, 16), L"delay", 0);
    toggle_->setBackgroundColor(kClear);
    toggle_->setBorderColor(ulk::vector4(1, 1, 1, 0.4f));
    // Building the panel also sets autoDelay to true, so a new counter resets that setting.
    panel_ = new DelayPanel(this);
    panel_->setVisible(false);
    subscribe(ovo::EVENT_BUTTON_PRESSED);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
}

// Picks one of three states on each update. The host sees a border on the toggle, a network client
// sees none, and without a session the counter hides, releases the toggle and closes the panel, so
// that the next session starts with the two in agreement.
void DelayCounter::update() {
    ovo::Window::update();
    if (isHosting()) {
        setVisible(true);
        toggle_->setBorderColor(ulk::vector4(1, 1, 1, 0.4f));
    } else if (usesNetworkClient()) {
        setVisible(true);
        toggle_->setBorderColor(ulk::vector4(1, 1, 1, 0));
    } else {
        setVisible(false);
        toggle_->setState(ovo::Button::RELEASED);
        panel_->setVisible(false);
    }
}

void DelayCounter::draw() {
    std::shared_ptr<IInputClient> client = getInputClient();
    const int32_t delay = client ? client->getDelay() : 0;
    // Rect takes right, left, top, bottom; starting at 32 puts the text just past the 32 wide
    // toggle.
    drawLine(*this, ulk::format(": %d", delay), ovo::Rect(getSize().x + 32, 32, 0, getSize().y));
}

bool DelayCounter::handleEvent(ovo::Event* event) {
    if (event->source != toggle_) return false;
    if (event->type == ovo::EVENT_BUTTON_PRESSED) {
        // Only the host may change the delay.
        if (isHosting())
            panel_->setVisible(true);
        else
            toggle_->setState(ovo::Button::RELEASED);
        return true;
    }
    if (event->type == ovo::EVENT_BUTTON_CLICKED) {
        panel_->setVisible(false);
        return true;
    }
    return false;
}

DelayPanel::DelayPanel(ovo::Window* parent)
    : ovo::Panel(parent, ulk::vector2(0, 16), ulk::vector2(39, 36)), auto_(nullptr), edit_(nullptr) {
    setBackgroundColor(ulk::vector4(0, 0, 0, 0.1f));
    setBorderColor(ulk::vector4(1, 1, 1, 0.5f));
    auto_ = new ovo::ToggleButton(this, ulk::vector2(2, 2), ulk::vector2(35, 16), L"auto", kAutoId);
    // Pressed means automatic, so this state, the hidden edit box and autoDelay below have to
    // agree.
    auto_->setState(ovo::Button::PRESSED);
    edit_ = new ovo::Edit(this, ulk::vector2(2, 18), ulk::vector2(35, 16), L"5", kEditId);
    edit_->setVisible(false);
    for (ovo::Window* child : {static_cast<ovo::Window*>(auto_), static_cast<ovo::Window*>(edit_)}) {
        child->setBackgroundColor(getBackgroundColor());
        child->setBorderColor(getBorderColor());
    }
    getConfig().autoDelay = true;
    subscribe(ovo::EVENT_BUTTON_PRESSED);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_TEXT_ENTERED);
}

// For example " 12x" gives 12, "-5" and "abc" give 1, and "5000" is held at 1000 on the way and
// ends as 20.
int32_t parseDelay(const std::wstring& text) {
    // Leading digits only: a word reads as 0, and a long run of digits
    // saturates instead of overflowing.
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 1000) value = 1000;
    }
    if (negative) value = -value;
    if (value < 1) value = 1;
    if (value > 20) value = 20;
    return static_cast<int32_t>(value);
}

bool DelayPanel::handleEvent(ovo::Event* event) {
    // Letting the toggle up turns automatic delay off and offers the current delay for editing, or
    // 0 without a client.
    if (event->source == auto_ && event->type == ovo::EVENT_BUTTON_CLICKED) {
        getConfig().autoDelay = false;
        std::shared_ptr<IInputClient> client = getInputClient();
        edit_->setText(ovo::toWString(ulk::format("%d", client ? client->getDelay() : 0)));
        edit_->setVisible(true);
        return true;
    }
    if (event->source == auto_ && event->type == ovo::EVENT_BUTTON_PRESSED) {
        getConfig().autoDelay = true;
        edit_->setVisible(false);
        return true;
    }
    if (event->source == edit_ && event->type == ovo::EVENT_TEXT_ENTERED) {
        const int32_t delay = parseDelay(static_cast<ovo::EditEvent*>(event)->text);
        sendMessage(NMessage::makeDelay(static_cast<uint32_t>(delay)));
        edit_->setText(ovo::toWString(ulk::format("%d", delay)));
        return true;
    }
    return false;
}

// The two numbers are joined without a separator: 1000 seconds and 25 ticks give "100025.png". The
// ticks tell apart shots taken within one second.
std::string screenshotName(std::time_t seconds, uint32_t ticks) {
    return ulk::format("%lld%u.png", static_cast<long long>(seconds), ticks);
}

std::string saveScreenshot(int width, int height, unsigned int buffer) {
    // Must come before the casts below, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return std::string();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must follow each other without padding, as the row index below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(static_cast<GLenum>(buffer));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GL_BACK);
    ulk::Bitmap bitmap;
    bitmap.resize(width, height);
    for (int y = 0; y < height; ++y) {
        // The frame buffer's first row is the bottom of the screen.
        const unsigned char* row = &pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x) {
            ulk::Bitmap::Pixel& p = bitmap(x, y);
            p.r = row[x * 4];
            p.g = row[x * 4 + 1];
            p.b = row[x * 4 + 2];
            // The frame buffer's own alpha is dropped, or parts of the picture could come out
            // see-through.
            p.a = 255;
        }
    }
    return writeScreenshot(bitmap);
}

std::string writeScreenshot(const ulk::Bitmap& bitmap) {
    const std::string name = screenshotName(std::time(nullptr), SDL_GetTicks());
    std::vector<unsigned char> png;
    std::string error = "the picture could not be encoded";
    if (bitmap.encodePNG(png) && platform::replaceFile(name, png.data(), png.size(), error)) return name;
    std::fprintf(stderr, "error: the screenshot was not saved (%s)\n", error.c_str());
    return std::string();
}

// Draws nothing without an application or a default font. The box is 640 x 480 measured from the
// position, so (10, 20) spans x 10 to 650 and y 20 to 500.
void drawScreenText(const ulk::vector2& position, const std::wstring& text) {
    ovo::App* app = ovo::getApp();
    if (!app || !app->getDefaultFont()) return;
    ovo::drawText(app->getDefaultFont(), text,
                  ovo::Rect(position.x + 640, position.x, position.y, position.y + 480), 1);
}

}  // namespace zorvan
