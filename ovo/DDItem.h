#pragma once
#include "ovo/Window.h"

namespace ovo {

// A drag-and-drop item: a drag that ends with nobody taking it (event 40
// from the item) puts it back at its home position.
class DDItem : public Window {
public:
    DDItem(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text = L"",
           int id = 0)
        : Window(parent, position, size, text, id), home_(position) {}

    virtual ulk::vector2 getHomePosition() const { return home_; }

private:
    ulk::vector2 home_;
};

}  // namespace ovo
