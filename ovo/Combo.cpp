/*
 * Ties a text field, a drop button and a list into one control by listening to the events of its
 * two child windows. A press of the button flips the list's visibility, and a row chosen in the
 * list goes through select(), which stores it, shows its text and tells the parent. Mouse events
 * are used only to open the list from the field and to close it from outside.
 */
#include "ovo/Combo.h"

#include <GL/glew.h>

#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/List.h"
#include "ovo/ToolTip.h"

namespace ovo {

Combo::Combo(Window* parent, const ulk::vector2& position, const ulk::vector2& size, int id)
    : Window(parent, position, size, L"", id), button_(nullptr), list_(nullptr), selection_(nullptr) {
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_BUTTON_PRESSED);
    subscribe(EVENT_ITEM_SELECTED);
    button_ = new Button(this, ulk::vector2(size.x - 16, 0), ulk::vector2(16, 16), L"", 0);
    list_ = new List(this, ulk::vector2(0, size.y), ulk::vector2(size.x, 100), 0);
    // The list starts at the field's lower edge, outside this window's own rectangle, so clipping
    // to that rectangle would hide it.
    list_->setUnclipped(true);
    list_->setVisible(false);
}

void Combo::addItem(ListItem* item) { list_->addItem(item); }

void Combo::clear() {
    list_->clear();
    // The stored row came from the list just cleared, so the pointer is dropped with it. No change
    // event is posted.
    selection_ = nullptr;
    setText(L"");
}

List* Combo::getList() const { return list_; }
ListItem* Combo::getSelection() const { return selection_; }

void Combo::select(size_t index) {
    ListItem* item = list_->getItem(index);
    if (!item) return;
    selection_ = item;
    setText(item->getText());
    postEvent(new ListEvent(EVENT_COMBO_CHANGED, this, getParent(), static_cast<int32_t>(index), item));
}

void Combo::setVisible(bool visible) {
    Window::setVisible(visible);
    for (Window* child : getChildren()) {
        if (child == list_ || dynamic_cast<ToolTip*>(child)) continue;
        child->setVisible(visible);
    }
}

bool Combo::handleEvent(Event* event) {
    if (event->type == EVENT_BUTTON_PRESSED && event->source == button_) {
        list_->setVisible(!list_->isVisible());
        return true;
    }
    if (event->type == EVENT_ITEM_SELECTED && event->source == list_) {
        // Takes the list's first selected row; if there is none at that index, select() returns
        // without a change and the list still closes.
        select(list_->getSelectedIndex(0));
        list_->setVisible(false);
        return true;
    }
    if (!isVisible()) return false;
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    if (!mouse) return false;
    const ulk::vector2& p = mouse->position;
    const bool shown = list_->isVisible();
    if (event->type == EVENT_MOUSE_DOWN) {
        // Left to the button's own event. Closing an open list here would let the button press
        // that follows open it again.
        if (button_->hitTest(p)) return false;
        if (shown) {
            if (list_->hitTest(p)) return false;
            // A press outside the button and the list closes the list and is taken, even if it was
            // already handled; this includes a press on the field itself.
            list_->setVisible(false);
            return true;
        }
        if (!event->isHandled() && hitTest(p)) {
            list_->setVisible(true);
            return true;
        }
        return false;
    }
    if (event->type == EVENT_MOUSE_UP) {
        // The field is excluded because the release after the press that opened the list lands
        // there and would close it at once.
        if (button_->hitTest(p) || !shown || hitTest(p) || list_->hitTest(p)) return false;
        list_->setVisible(false);
        return true;
    }
    return false;
}

void Combo::draw() {
    const Rect local = getLocalRect();
    glColor4fv(&getForegroundColor().x);
    drawText(getText(), local, 1);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

}  // namespace ovo
