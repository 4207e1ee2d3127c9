#pragma once
#include "ovo/Window.h"

namespace ovo {

class ScrollBar;

// A container with a vertical scroll bar on its right edge; scrolling moves
// the children (their positions carry the scroll), and content is clipped
// to the view so it never covers the bar.
class ScrolledWindow : public Window {
public:
    ScrolledWindow(Window* parent, const ulk::vector2& position, const ulk::vector2& size,
                   const std::wstring& text = L"", int id = 0);

    // Each component 0 or negative.
    virtual const ulk::vector2& getScrollOffset() const;
    // The size less the bar's 12 units in x.
    virtual const ulk::vector2& getViewSize() const;
    virtual const ulk::vector2& getContentSize() const;
    virtual ScrollBar* getVerticalScrollBar() const;
    // Not offered: always null.
    virtual ScrollBar* getHorizontalScrollBar() const;
    virtual void setContentSize(const ulk::vector2& size);
    // Clamped to [-(content - size), 0] per axis.
    virtual void scrollTo(const ulk::vector2& offset);

    bool handleEvent(Event* event) override;
    void draw() override;
    void clipRect(Rect& rect, Window* child) override;
    // Does not move the bar: callers that resize place it themselves.
    void setSize(const ulk::vector2& size) override;

private:
    ulk::vector2 scrollOffset_;
    ulk::vector2 contentSize_;
    ulk::vector2 viewSize_;
    ScrollBar* horizontalBar_;
    ScrollBar* verticalBar_;
};

}  // namespace ovo
