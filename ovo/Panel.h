#pragma once
#include "ovo/Window.h"

namespace ovo {

// A plain container that fills and frames its area and reports size changes.
// The dispatcher counts a panel's handled events apart from other windows'.
class Panel : public Window {
public:
    Panel(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text = L"",
          int id = 0);

    void draw() override;
    // Posts event 27 to the parent, also when the size stays.
    void setSize(const ulk::vector2& size) override;
};

}  // namespace ovo
