#pragma once
#include "ovo/Window.h"

namespace ovo {

class MouseEvent;

// A push button: a left press inside posts 28 to the parent, the left
// release inside that follows posts 29. Leaving it while pressed abandons
// the press silently.
class Button : public Window {
public:
    enum State : int32_t { RELEASED = 0, PRESSED = 1 };

    // A zero size becomes the text's size plus 2 when there is a font.
    Button(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text,
           int id = 0);

    virtual void click();
    virtual void press();
    virtual int32_t getState() const;
    virtual void setState(int32_t state);

    bool handleEvent(Event* event) override;
    void draw() override;

private:
    int32_t state_;
};

// A two-state button: switching on posts 28, switching off posts 29. Only a
// panel that took the press stops it.
class ToggleButton : public Button {
public:
    ToggleButton(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text,
                 int id = 0);

    virtual void toggle();

    bool handleEvent(Event* event) override;

private:
    bool armed_;
};

}  // namespace ovo
