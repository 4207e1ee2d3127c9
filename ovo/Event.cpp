/*
 * Builds the event objects that windows exchange. Each constructor fills the common part through
 * Event, which starts both handled counts at zero, then stores its own values as given; MouseEvent
 * alone derives some, asking the root view to convert pixels. Windows and list items are held as
 * plain pointers, and nothing here deletes them.
 */
#include "ovo/Event.h"

#include "ovo/View.h"

namespace ovo {

int32_t mouseButtonBit(int sdlButton) {
    switch (sdlButton) {
    case 1: return MOUSE_LEFT;
    case 2: return MOUSE_MIDDLE;
    case 3: return MOUSE_RIGHT;
    case 4: return MOUSE_WHEEL_UP;
    case 5: return MOUSE_WHEEL_DOWN;
    default: return MOUSE_LEFT;
    }
}

Event::Event(int32_t type_, Window* source_, Window* destination_)
    : type(type_), source(source_), destination(destination_), handledCount(0), panelHandledCount(0) {}

// Keyboard, joystick and timer events have no sending window, so source is null and a handler must
// check it before use.
KeyboardEvent::KeyboardEvent(int32_t type_, Window* destination_, int32_t key_, uint16_t unicode_)
    : Event(type_, nullptr, destination_), key(key_), unicode(unicode_) {}

MouseEvent::MouseEvent(int32_t type_, Window* source_, Window* destination_, const ulk::vector2& screenPosition_,
                       const ulk::vector2& screenMotion_, int32_t buttons_)
    : Event(type_, source_, destination_),
      position(screenPosition_),
      motion(screenMotion_),
      screenPosition(screenPosition_),
      screenMotion(screenMotion_),
      buttons(buttons_) {
    // Converted once, at construction, so the GUI values reflect the view as it was at that
    // moment.
    if (View* view = getRootView()) {
        position = view->toGui(screenPosition);
        motion = view->toGui(screenMotion);
    }
}

JoyEvent::JoyEvent(int32_t type_, Window* destination_, int32_t device_, int32_t button_, int32_t axis_,
                   int32_t value_)
    : Event(type_, nullptr, destination_), device(device_), button(button_), axis(axis_), value(value_) {}

ResizeEvent::ResizeEvent(int32_t type_, Window* source_, Window* destination_, const ulk::vector2& size_,
                         const ulk::vector2& change_)
    : Event(type_, source_, destination_), size(size_), change(change_) {}

TimerEvent::TimerEvent(Window* destination_) : Event(EVENT_TIMER, nullptr, destination_) {}

// The window goes in its own field while source and destination stay null, so code that follows
// those two cannot reach the destroyed window.
DestructEvent::DestructEvent(Window* window_, int32_t id_)
    : Event(EVENT_WINDOW_DESTROYED, nullptr, nullptr), window(window_), id(id_) {}

EditEvent::EditEvent(int32_t type_, Window* source_, Window* destination_, const std::wstring& text_)
    : Event(type_, source_, destination_), text(text_) {}

ScrollEvent::ScrollEvent(int32_t type_, Window* source_, Window* destination_, float offset_, float delta_)
    : Event(type_, source_, destination_), offset(offset_), delta(delta_) {}

ListEvent::ListEvent(int32_t type_, Window* source_, Window* destination_, int32_t index_, ListItem* item_)
    : Event(type_, source_, destination_), index(index_), item(item_) {}

// text starts empty; a sender that wants it sets it after construction.
DialogEvent::DialogEvent(int32_t type_, Window* source_, Window* destination_, bool result_,
                         const ulk::vector4& color_)
    : Event(type_, source_, destination_), result(result_), color(color_) {}

}  // namespace ovo
