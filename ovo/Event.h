#pragma once
#include <cstdint>
#include <string>

#include "ovo/Object.h"
#include "ulk/vector.h"

namespace ovo {

class Window;
class ListItem;

// Type codes of every event. 6, 20, 38, 39 and 43 are never used.
enum EventCode : int32_t {
    EVENT_WINDOW_CREATED = 1,
    EVENT_WINDOW_DESTROYED = 2,
    EVENT_CLOSE_REQUEST = 3,
    EVENT_QUIT = 4,
    EVENT_VIDEO_RESIZE = 5,
    EVENT_APP_DEACTIVATED = 7,
    EVENT_APP_ACTIVATED = 8,
    EVENT_APP_MOUSE_ENTER = 9,
    EVENT_APP_INPUT_FOCUS = 10,
    EVENT_APP_INPUT_BLUR = 11,
    EVENT_APP_MOUSE_LEAVE = 12,
    EVENT_FOCUS_GAINED = 13,
    EVENT_MOUSE_ENTER = 14,
    EVENT_FOCUS_LOST = 15,
    EVENT_MOUSE_LEAVE = 16,
    EVENT_MOUSE_DOWN = 17,
    EVENT_MOUSE_UP = 18,
    EVENT_MOUSE_MOVE = 19,
    EVENT_KEY_DOWN = 21,
    EVENT_KEY_UP = 22,
    EVENT_JOY_BUTTON_DOWN = 23,
    EVENT_JOY_BUTTON_UP = 24,
    EVENT_JOY_AXIS = 25,
    EVENT_TIMER = 26,
    EVENT_PANEL_RESIZED = 27,
    EVENT_BUTTON_PRESSED = 28,
    EVENT_BUTTON_CLICKED = 29,
    EVENT_TEXT_CHANGED = 30,
    EVENT_TEXT_ENTERED = 31,
    EVENT_SCROLLBAR_MOVED = 32,
    EVENT_SLIDER_MOVED = 33,
    EVENT_ITEM_SELECTED = 34,
    EVENT_ITEM_DESELECTED = 35,
    EVENT_ITEM_ACTIVATED = 36,
    EVENT_COMBO_CHANGED = 37,
    EVENT_DRAG_ENDED = 40,
    EVENT_RESERVED = 41,
    EVENT_DIALOG_CLOSED = 42,
    EVENT_CONFIRMED = 44,
    EVENT_COLOR_CHOSEN = 45,
};

// Mouse button mask bits.
enum MouseButtonMask : int32_t {
    MOUSE_LEFT = 1,
    MOUSE_MIDDLE = 2,
    MOUSE_RIGHT = 4,
    MOUSE_WHEEL_UP = 8,
    MOUSE_WHEEL_DOWN = 16,
};

// The mask bit of an SDL button number: 1..5 map to 1, 2, 4, 8, 16, any
// other number to the left button.
int32_t mouseButtonBit(int sdlButton);

class Event : public Object {
public:
    Event(int32_t type, Window* source, Window* destination);

    // True when some subscriber before this one acted on the event.
    bool isHandled() const { return handledCount != 0 || panelHandledCount != 0; }

    int32_t type;
    Window* source;
    Window* destination;
    // Subscribers that returned true, counted apart for panels.
    int32_t handledCount;
    int32_t panelHandledCount;
};

class KeyboardEvent : public Event {
public:
    KeyboardEvent(int32_t type, Window* destination, int32_t key, uint16_t unicode);

    int32_t key;
    uint16_t unicode;
};

class MouseEvent : public Event {
public:
    // The GUI position and motion come from the window-pixel values through
    // the root view (unchanged when there is none).
    MouseEvent(int32_t type, Window* source, Window* destination, const ulk::vector2& screenPosition,
               const ulk::vector2& screenMotion, int32_t buttons);

    ulk::vector2 position;
    ulk::vector2 motion;
    ulk::vector2 screenPosition;
    ulk::vector2 screenMotion;
    int32_t buttons;
};

class JoyEvent : public Event {
public:
    JoyEvent(int32_t type, Window* destination, int32_t device, int32_t button, int32_t axis, int32_t value);

    int32_t device;
    int32_t button;
    int32_t axis;
    int32_t value;
};

class ResizeEvent : public Event {
public:
    ResizeEvent(int32_t type, Window* source, Window* destination, const ulk::vector2& size,
                const ulk::vector2& change);

    ulk::vector2 size;
    ulk::vector2 change;
};

class TimerEvent : public Event {
public:
    explicit TimerEvent(Window* destination);
};

class DestructEvent : public Event {
public:
    DestructEvent(Window* window, int32_t id);

    // Identity of a window that no longer exists: compare, never dereference.
    Window* window;
    int32_t id;
};

class EditEvent : public Event {
public:
    EditEvent(int32_t type, Window* source, Window* destination, const std::wstring& text);

    std::wstring text;
};

class ScrollEvent : public Event {
public:
    ScrollEvent(int32_t type, Window* source, Window* destination, float offset, float delta);

    float offset;
    float delta;
};

class ListEvent : public Event {
public:
    ListEvent(int32_t type, Window* source, Window* destination, int32_t index, ListItem* item);

    int32_t index;
    ListItem* item;
};

class DialogEvent : public Event {
public:
    DialogEvent(int32_t type, Window* source, Window* destination, bool result,
                const ulk::vector4& color = ulk::vector4(1, 1, 1, 1));

    bool result;
    std::string text;
    ulk::vector4 color;
};

}  // namespace ovo
