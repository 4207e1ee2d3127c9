#pragma once
#include <vector>

#include "ovo/ScrolledWindow.h"
#include "ovo/Timer.h"

namespace ovo {

// One row of a List. Made without a parent; the list adopts it.
class ListItem : public Window {
public:
    explicit ListItem(const std::wstring& text);

    virtual bool isSelected() const;
    virtual void setSelected(bool selected);

    void draw() override;

private:
    bool selected_;
};

// A vertical stack of rows in a scrolled window with one selected row. A
// left press on a row selects it (35 for the old row, 34 for the new one);
// a second press on the same row within 300 ms activates it (36).
class List : public ScrolledWindow {
public:
    List(Window* parent, const ulk::vector2& position, const ulk::vector2& size, int id = 0);

    virtual float getItemHeight() const;
    // Null past the end.
    virtual ListItem* getItem(size_t index) const;
    // The n-th selected item, null when fewer are selected.
    virtual ListItem* getSelectedItem(size_t n) const;
    virtual size_t getItemCount() const;
    // The count when the item is not in the list.
    virtual size_t indexOf(const ListItem* item) const;
    // The count when fewer are selected.
    virtual size_t getSelectedIndex(size_t n) const;
    virtual size_t getSelectedCount() const;
    // First row under a GUI point, or the count.
    virtual size_t itemAt(const ulk::vector2& point);
    virtual void addItem(ListItem* item);
    virtual void removeItem(ListItem* item);
    // Closes the row: it is deleted after the next dispatch.
    virtual void removeAt(size_t index);
    virtual void selectItem(ListItem* item);
    // Single selection: deselects every row first.
    virtual void toggleSelection(size_t index);
    virtual void clear();
    virtual void deselectAll();
    virtual void layoutItems();
    virtual void updateContentSize();

    bool handleEvent(Event* event) override;
    void draw() override;

private:
    bool multiSelection_;
    float rowHeight_;
    std::vector<ListItem*> items_;
    TickRange doubleClick_;
    ListItem* lastClicked_;
};

}  // namespace ovo
