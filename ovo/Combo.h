#pragma once
#include "ovo/Window.h"

namespace ovo {

class Button;
class List;
class ListItem;

// A one-line field with a drop button that opens a list below it; choosing
// a row closes the list, shows the row's text and posts 37 to the parent.
class Combo : public Window {
public:
    Combo(Window* parent, const ulk::vector2& position, const ulk::vector2& size, int id = 0);

    virtual void addItem(ListItem* item);
    virtual void clear();
    virtual List* getList() const;
    virtual ListItem* getSelection() const;
    // Ignored past the end.
    virtual void select(size_t index);

    bool handleEvent(Event* event) override;
    void draw() override;
    // Passed on to the children but the tool tips and the drop list, which
    // opens only on demand.
    void setVisible(bool visible) override;

    Button* getDropButton() const { return button_; }

private:
    Button* button_;
    List* list_;
    ListItem* selection_;
};

}  // namespace ovo
