/*
 * Keeps a line of text and a caret index, and turns presses and keys into edits. A left press
 * inside makes the field active and places the caret; other presses that reach it make it
 * inactive, and keys count only while it is active and not read-only. handleKey edits a copy of
 * the text, then stores it through setText before posting the change. The caret must stay within
 * 0..length, as the erase and insert calls rely on it.
 */
#include "ovo/Edit.h"

#include <GL/glew.h>
#include <SDL.h>

#include "ovo/Draw.h"
#include "ovo/Font.h"

namespace ovo {

Edit::Edit(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text, int id)
    : Window(parent, position, size, text, id), readOnly_(false), caret_(0), active_(false) {
    subscribe(EVENT_KEY_DOWN);
    subscribe(EVENT_KEY_UP);
    subscribe(EVENT_MOUSE_DOWN);
}

void Edit::activate() { active_ = true; }
void Edit::deactivate() { active_ = false; }
bool Edit::isReadOnly() const { return readOnly_; }
bool Edit::isActive() const { return active_; }
void Edit::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

void Edit::setCaret(int index) {
    const int length = static_cast<int>(getText().size());
    caret_ = index < 0 ? 0 : (index > length ? length : index);
}

void Edit::setText(const std::wstring& text) {
    Window::setText(text);
    const int length = static_cast<int>(text.size());
    if (caret_ > length) caret_ = length;
}

bool Edit::handleEvent(Event* event) {
    if (!isVisible()) {
        if (event->type == EVENT_MOUSE_DOWN) deactivate();
        return false;
    }
    switch (event->type) {
    case EVENT_MOUSE_DOWN: {
        auto* mouse = dynamic_cast<MouseEvent*>(event);
        if (mouse && !event->isHandled() && mouse->buttons == MOUSE_LEFT && hitTest(mouse->position)) {
            activate();
            const float x = globalToLocal(mouse->position).x;
            const std::wstring& text = getText();
            size_t index = 0;
            float sum = 0;
            // Stops at the character whose right edge reaches x, leaving the caret before it: with
            // widths of 10 and x = 15 the sums are 10 and 20, so the caret is 1. A press past the
            // last character puts it at the end.
            for (; index < text.size(); ++index) {
                if (Font* font = getFont()) sum += font->getCharWidth(text[index]);
                if (sum >= x) break;
            }
            setCaret(static_cast<int>(index));
            return true;
        }
        deactivate();
        return false;
    }
    case EVENT_KEY_DOWN: {
        auto* key = dynamic_cast<KeyboardEvent*>(event);
        if (!key || event->isHandled() || !isActive() || isReadOnly()) return false;
        return handleKey(key);
    }
    case EVENT_KEY_UP:
        return !event->isHandled() && isActive() && !isReadOnly();
    default:
        return false;
    }
}

bool Edit::handleKey(KeyboardEvent* event) {
    std::wstring text = getText();
    const int length = static_cast<int>(text.size());
    auto changed = [&](const std::wstring& now) {
        setText(now);
        postEvent(new EditEvent(EVENT_TEXT_CHANGED, this, getParent(), now));
    };
    switch (event->key) {
    case SDLK_RIGHT:
        if (caret_ < length) ++caret_;
        break;
    case SDLK_LEFT:
        if (caret_ > 0) --caret_;
        break;
    case SDLK_BACKSPACE:
        if (!text.empty() && caret_ > 0 && caret_ <= length) {
            text.erase(static_cast<size_t>(caret_ - 1), 1);
            // Lowered before setText runs: from L"abc" with the caret at 3, setText would
            // otherwise clamp it to 2 and this step would then take it to 1.
            --caret_;
            changed(text);
        }
        break;
    case SDLK_DELETE:
        if (!text.empty() && caret_ < length) {
            text.erase(static_cast<size_t>(caret_), 1);
            changed(text);
        }
        break;
    case SDLK_RETURN:
        postEvent(new EditEvent(EVENT_TEXT_ENTERED, this, getParent(), text));
        break;
    case SDLK_TAB:
        break;
    default: {
        const uint16_t u = event->unicode;
        const wchar_t c = static_cast<wchar_t>(u & 0x7f);
        // Codes above 0x7f are refused, not cut to seven bits: 0xE9 fails the mask test although
        // its low bits are 0x69. A key without a character, code 0, falls below 0x20.
        if ((u & ~0x7f) == 0 && c >= 0x20 && c < 0x7f) {
            text.insert(static_cast<size_t>(caret_), 1, c);
            ++caret_;
            changed(text);
        }
        break;
    }
    }
    // Keys that change nothing, such as Tab, also count as handled.
    return true;
}

void Edit::draw() {
    const Rect local = getLocalRect();
    // Four floats are read from the address of x, so the colour's components must lie in order
    // without gaps.
    glColor4fv(&getBackgroundColor().x);
    drawRect(local);
    glColor4fv(&getForegroundColor().x);
    drawText(getText(), local, 1);
    if (isActive()) {
        if (Font* font = getFont()) {
            const float x = font->getTextWidth(getText(), static_cast<size_t>(caret_));
            drawLine(ulk::vector2(x, 0), ulk::vector2(x, getSize().y));
        }
    }
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    // Back to white, so that a texture drawn next is not tinted.
    glColor4f(1, 1, 1, 1);
}

}  // namespace ovo
