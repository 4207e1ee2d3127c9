#pragma once
#include "ovo/Window.h"

namespace ovo {

// A one-line text entry: active after a left press inside, it takes
// printable ASCII, Backspace, Delete and the Left and Right arrows, and
// posts 30 after every change and 31 on Return.
class Edit : public Window {
public:
    Edit(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text = L"",
         int id = 0);

    virtual void activate();
    virtual void deactivate();
    virtual bool isReadOnly() const;
    virtual bool isActive() const;
    virtual void setReadOnly(bool readOnly);
    // Clamped to 0..length.
    virtual void setCaret(int index);

    bool handleEvent(Event* event) override;
    void draw() override;
    // Pulls a caret beyond the new end back to it.
    void setText(const std::wstring& text) override;

    int getCaret() const { return caret_; }

private:
    bool handleKey(KeyboardEvent* event);

    bool readOnly_;
    int caret_;
    bool active_;
};

}  // namespace ovo
