#pragma once
#include <list>
#include <string>
#include <vector>

#include "ovo/EventClient.h"
#include "ovo/Rect.h"
#include "ulk/vector.h"

namespace ovo {

class Font;

// Base of every widget, panel, dialog and screen: a rectangle in a tree that
// owns its children. Positions are relative to the parent's client origin,
// in GUI units, y downwards.
class Window : public EventClient {
public:
    // Attaches to the parent and, as its last step, posts event 1.
    Window(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text = L"",
           int id = 0);
    // Deletes the children, posts event 2, detaches.
    ~Window() override;

    virtual void deleteChildren();
    // Parents before children, from a snapshot of the children.
    virtual void update();
    // In local coordinates, after applyViewport.
    virtual void draw();
    // Posts the close request and detaches; deleted when it is dispatched.
    virtual void close();
    virtual bool isAncestorOf(const Window* window) const;
    virtual bool hitTest(const ulk::vector2& point);
    virtual ulk::vector2 localToGlobal(const ulk::vector2& point);
    virtual ulk::vector2 globalToLocal(const ulk::vector2& point);
    virtual void clipRect(Rect& rect, Window* child);
    virtual void applyViewport();
    virtual int getId() const;
    virtual float getDrawOrder() const;
    virtual const ulk::vector4& getForegroundColor() const;
    virtual const ulk::vector4& getBackgroundColor() const;
    virtual const ulk::vector4& getBorderColor() const;
    virtual const std::wstring& getText() const;
    virtual const ulk::vector2& getPosition() const;
    virtual const ulk::vector2& getSize() const;
    virtual ulk::vector2 getClientOffset() const;
    virtual ulk::vector2 getClientSize() const;
    // False when any ancestor is hidden.
    virtual bool isVisible() const;
    virtual bool isUnclipped() const;
    virtual ulk::vector2 getGlobalPosition();
    virtual void setDrawOrder(float order);
    virtual void setForegroundColor(const ulk::vector4& color);
    virtual void setBackgroundColor(const ulk::vector4& color);
    virtual void setBorderColor(const ulk::vector4& color);
    virtual void setText(const std::wstring& text);
    virtual void setPosition(const ulk::vector2& position);
    virtual void setSize(const ulk::vector2& size);
    virtual void setUnclipped(bool unclipped);
    virtual void setVisible(bool visible);
    // Moves the child to the end of the list (drawn last among equal keys).
    virtual void raiseChild(Window* child);
    virtual void moveBy(const ulk::vector2& offset);
    virtual void bringToFront();
    // This window, then its descendants depth first, onto the raise list.
    virtual void raiseEventPriority();
    virtual Window* getParent() const;
    virtual const std::list<Window*>& getChildren() const;
    // First direct child with this non-zero id.
    virtual Window* findChild(int id) const;
    virtual void setParent(Window* parent);
    virtual void addChild(Window* child);
    virtual void removeChild(Window* child);
    virtual Font* getFont() const;
    virtual void setFont(Font* font);
    // Nothing without a font.
    virtual void drawText(const std::wstring& text, const Rect& rect, int align);

    // The global rectangle: (global position, global position + size).
    Rect getGlobalRect();
    // (width, 0, 0, height).
    Rect getLocalRect() const { return Rect(size_.x, 0, 0, size_.y); }

protected:
    int id_;
    Font* font_;
    std::wstring text_;
    ulk::vector4 foregroundColor_;
    ulk::vector4 backgroundColor_;
    ulk::vector4 borderColor_;
    ulk::vector2 position_;
    ulk::vector2 size_;
    float drawOrder_;
    bool visible_;
    bool unclipped_;
    Window* parent_;
    std::list<Window*> children_;
    std::vector<Window*> updateSnapshot_;
};

}  // namespace ovo
