/*
 * Stacks rows as child windows and turns left presses into selection and activation events. Adding
 * or removing a row lays out the remaining rows again and updates the content height, from which
 * the scroll bar takes its maximum. Lookups report a missing row as the item count, and the
 * methods that remove or select by index ignore such a value, so their results can be passed on
 * unchecked.
 */
#include "ovo/List.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ovo/Font.h"

namespace ovo {

namespace {

const uint32_t kDoubleClickTime = 300;

}  // namespace

// Position and size start at zero because layoutItems() assigns both once the row is in a list.
ListItem::ListItem(const std::wstring& text)
    : Window(nullptr, ulk::vector2(0, 0), ulk::vector2(0, 0), text, 0), selected_(false) {}

bool ListItem::isSelected() const { return selected_; }
void ListItem::setSelected(bool selected) { selected_ = selected; }

void ListItem::draw() {
    const Rect local = getLocalRect();
    if (isSelected()) {
        // The highlight is drawn first so that the text lies over it.
        glColor4f(1, 1, 1, 0.5f);
        drawRect(local);
    }
    glColor4fv(&getForegroundColor().x);
    drawText(getText(), local, 1);
    glColor4f(1, 1, 1, 1);
}

List::List(Window* parent, const ulk::vector2& position, const ulk::vector2& size, int id)
    : ScrolledWindow(parent, position, size, L"", id), multiSelection_(false), rowHeight_(12), lastClicked_(nullptr) {
    App* app = getApp();
    // Without an application or a default font, rows keep the height of 12 set above.
    if (app && app->getDefaultFont()) rowHeight_ = static_cast<float>(app->getDefaultFont()->getSize());
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_TIMER);
}

float List::getItemHeight() const { return rowHeight_; }

ListItem* List::getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

ListItem* List::getSelectedItem(size_t n) const {
    const size_t index = getSelectedIndex(n);
    return getItem(index);
}

size_t List::getItemCount() const { return items_.size(); }

size_t List::indexOf(const ListItem* item) const {
    return static_cast<size_t>(std::find(items_.begin(), items_.end(), item) - items_.begin());
}

size_t List::getSelectedIndex(size_t n) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isSelected()) {
            // n counts down over the selected rows: with rows 1 and 4 selected, n = 1 skips row 1
            // and returns 4.
            if (n == 0) return i;
            --n;
        }
    }
    return items_.size();
}

size_t List::getSelectedCount() const {
    return static_cast<size_t>(
        std::count_if(items_.begin(), items_.end(), [](const ListItem* item) { return item->isSelected(); }));
}

size_t List::itemAt(const ulk::vector2& point) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->hitTest(point)) return i;
    }
    return items_.size();
}

void List::addItem(ListItem* item) {
    if (!item) return;
    item->setParent(this);
    items_.push_back(item);
    layoutItems();
    updateContentSize();
}

void List::removeItem(ListItem* item) { removeAt(indexOf(item)); }

void List::removeAt(size_t index) {
    if (index >= items_.size()) return;
    ListItem* item = items_[index];
    // Forgetting the row keeps a later press from being compared with a pointer to a deleted item.
    if (item == lastClicked_) lastClicked_ = nullptr;
    item->close();
    items_.erase(items_.begin() + static_cast<long>(index));
    layoutItems();
    updateContentSize();
}

void List::selectItem(ListItem* item) { toggleSelection(indexOf(item)); }

void List::toggleSelection(size_t index) {
    if (index >= items_.size()) return;
    // This also covers the row being selected, so choosing an already selected row posts a
    // deselection and then a selection for it.
    deselectAll();
    ListItem* item = items_[index];
    item->setSelected(true);
    postEvent(new ListEvent(EVENT_ITEM_SELECTED, this, getParent(), static_cast<int32_t>(index), item));
}

void List::clear() {
    for (ListItem* item : items_) item->close();
    items_.clear();
    lastClicked_ = nullptr;
    updateContentSize();
}

void List::deselectAll() {
    for (size_t i = 0; i < items_.size(); ++i) {
        ListItem* item = items_[i];
        if (!item->isSelected()) continue;
        item->setSelected(false);
        postEvent(new ListEvent(EVENT_ITEM_DESELECTED, this, getParent(), static_cast<int32_t>(i), item));
    }
}

void List::layoutItems() {
    const ulk::vector2& offset = getScrollOffset();
    for (size_t i = 0; i < items_.size(); ++i) {
        // Scrolling moves the children themselves, so a fresh layout must start from the current
        // offset: at offset -24 with rows 12 high, row 2 lands at y 0.
        items_[i]->setPosition(ulk::vector2(offset.x, offset.y + static_cast<float>(i) * rowHeight_));
        items_[i]->setSize(ulk::vector2(getSize().x, rowHeight_));
    }
}

void List::updateContentSize() {
    // Three rows of height 12 give a content height of 38.
    setContentSize(ulk::vector2(getSize().x, static_cast<float>(items_.size()) * rowHeight_ + 2));
}

bool List::handleEvent(Event* event) {
    if (!isVisible()) return false;
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    const bool press = event->type == EVENT_MOUSE_DOWN;
    // A mouse event that an earlier client has handled goes to the base class, which reacts to
    // scroll bar moves alone, so it cannot select a row here.
    if (!mouse || (!press && event->type != EVENT_MOUSE_UP) || event->isHandled()) {
        return ScrolledWindow::handleEvent(event);
    }
    const bool inside = hitTest(mouse->position);
    if (press && mouse->buttons == MOUSE_LEFT && !items_.empty() && inside) {
        const size_t index = itemAt(mouse->position);
        // A press below the last row makes itemAt() return the count, which getItem() turns into
        // null.
        if (ListItem* item = getItem(index)) {
            // After a first press at tick 1000, a press on the same row at 1299 activates it,
            // while one at 1300 selects it again.
            if (isTimeWithin(doubleClick_) && item == lastClicked_) {
                postEvent(new ListEvent(EVENT_ITEM_ACTIVATED, this, getParent(), static_cast<int32_t>(index), item));
                // Forgetting the row makes a quick third press a new selection instead of a second
                // activation.
                lastClicked_ = nullptr;
                doubleClick_.end = SDL_GetTicks();
            } else {
                toggleSelection(index);
                lastClicked_ = item;
                doubleClick_.begin = SDL_GetTicks();
                doubleClick_.end = doubleClick_.begin + kDoubleClickTime;
            }
        }
    }
    // Presses and releases inside the list count as handled even where there is no row, with
    // whichever button.
    if (inside) return true;
    return ScrolledWindow::handleEvent(event);
}

void List::draw() {
    const Rect local = getLocalRect();
    glColor4fv(&getBackgroundColor().x);
    drawRect(local);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

}  // namespace ovo
