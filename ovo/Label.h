#pragma once
#include "ovo/Window.h"

namespace ovo {

// A static text, left and top aligned.
class Label : public Window {
public:
    Label(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text);

    void draw() override;
};

}  // namespace ovo
