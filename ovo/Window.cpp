/*
 * Keeps the window tree, converts coordinates along it, and limits drawing and hit tests to the
 * ancestors' rectangles unless a window is unclipped. setParent() changes parent_ and the child
 * lists together, so attaching, closing and destruction go through it. Coordinate and clipping
 * calls climb towards the root, while updates and event priority go down through the children.
 */
#include "ovo/Window.h"

#include <GL/glew.h>

#include <algorithm>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ovo/EventDispatcher.h"
#include "ovo/View.h"

namespace ovo {

// parent_ starts null because setParent() first detaches from whatever it holds. Virtual calls
// made here run Window's own versions, not those of a derived class. Without an App, the colours
// from the initialiser list and a null font remain.
Window::Window(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text,
               int id)
    : id_(id),
      font_(nullptr),
      foregroundColor_(1, 1, 1, 1),
      backgroundColor_(0, 0, 0, 0.7f),
      borderColor_(1, 1, 1, 1),
      drawOrder_(1.0f),
      visible_(true),
      unclipped_(false),
      parent_(nullptr) {
    App* app = getApp();
    if (app) font_ = app->getDefaultFont();
    setParent(parent);
    position_ = position;
    size_ = size;
    text_ = text;
    if (app) {
        foregroundColor_ = app->getDefaultForegroundColor();
        backgroundColor_ = app->getDefaultBackgroundColor();
        borderColor_ = app->getDefaultBorderColor();
    }
    postEvent(new Event(EVENT_WINDOW_CREATED, this, nullptr));
}

Window::~Window() {
    deleteChildren();
    postEvent(new DestructEvent(this, getId()));
    setParent(nullptr);
    if (App* app = getApp()) app->forgetWindow(this);
}

void Window::deleteChildren() {
    // Starts from the front each time, because a released child may take itself out of the list
    // through setParent(nullptr), which would invalidate an iterator.
    while (!children_.empty()) {
        Window* child = children_.front();
        child->release();
        // A child that did not detach itself must not be released again.
        if (!children_.empty() && children_.front() == child) children_.pop_front();
    }
}

void Window::update() {
    // The snapshot is used as a stack, so a re-entrant update of this same
    // window leaves the outer pass intact.
    const size_t start = updateSnapshot_.size();
    updateSnapshot_.insert(updateSnapshot_.end(), children_.begin(), children_.end());
    const size_t end = updateSnapshot_.size();
    // Indexed because a nested update may grow the vector and move its storage. With three
    // children the outer pass uses 0 to 2; a nested one starts at 3 and cuts back to 3.
    for (size_t i = start; i < end; ++i) updateSnapshot_[i]->update();
    updateSnapshot_.resize(start);
}

void Window::draw() {}

void Window::close() {
    postEvent(new Event(EVENT_CLOSE_REQUEST, this, this));
    setParent(nullptr);
}

bool Window::isAncestorOf(const Window* window) const {
    for (const Window* w = window; w; w = w->getParent()) {
        if (w == this) return true;
    }
    return false;
}

Rect Window::getGlobalRect() { return Rect::fromPositionSize(getGlobalPosition(), getSize()); }

bool Window::hitTest(const ulk::vector2& point) {
    Rect rect = getGlobalRect();
    if (!isUnclipped() && parent_) parent_->clipRect(rect, this);
    return rect.contains(point);
}

// Each level adds its client offset and position: with zero offsets, (1, 2) in a window at (10, 5)
// under a parent at (100, 50) becomes (111, 57).
ulk::vector2 Window::localToGlobal(const ulk::vector2& point) {
    ulk::vector2 p = point + getClientOffset() + getPosition();
    return parent_ ? parent_->localToGlobal(p) : p;
}

ulk::vector2 Window::globalToLocal(const ulk::vector2& point) {
    ulk::vector2 p = parent_ ? parent_->globalToLocal(point) : point;
    return p - getClientOffset() - getPosition();
}

// Cuts rect by each ancestor in turn and stops above an unclipped window. A span of 80 to 120 in a
// parent spanning 0 to 100 ends as 80 to 100.
void Window::clipRect(Rect& rect, Window* child) {
    if (child && child->isUnclipped()) return;
    rect.intersect(getGlobalRect());
    if (parent_) parent_->clipRect(rect, this);
}

void Window::applyViewport() {
    View* root = getRootView();
    if (!root) return;
    const ulk::vector2 g = getGlobalPosition();
    // An unclipped window draws in the root's full viewport, moved to its global position. The
    // root itself must take the other branch, or this would call itself without end.
    if (isUnclipped() && static_cast<Window*>(root) != this) {
        root->applyViewport();
        glTranslatef(g.x, g.y, 0);
        return;
    }
    const Rect a = Rect::fromPositionSize(g, getSize());
    Rect b = a;
    clipRect(b, this);
    const float width = b.right - b.left;
    const float height = b.bottom - b.top;
    // OpenGL's y starts at the bottom: with a root 600 high, a bottom edge at 200 gives 400.
    root->setViewport(ulk::vector2(b.left, root->getSize().y - b.bottom), ulk::vector2(width, height));
    // The part cut off at the left and top shifts the projection, so the contents stay in place: a
    // window starting at -20 under a root at 0 gives cl = 20.
    const float cl = b.left - a.left;
    const float ct = b.top - a.top;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(cl - 1, cl + width + 1, ct + height + 1, ct - 1, -1, 5000);
    glMatrixMode(GL_MODELVIEW);
}

int Window::getId() const { return id_; }
float Window::getDrawOrder() const { return drawOrder_; }
const ulk::vector4& Window::getForegroundColor() const { return foregroundColor_; }
const ulk::vector4& Window::getBackgroundColor() const { return backgroundColor_; }
const ulk::vector4& Window::getBorderColor() const { return borderColor_; }
const std::wstring& Window::getText() const { return text_; }
const ulk::vector2& Window::getPosition() const { return position_; }
const ulk::vector2& Window::getSize() const { return size_; }
ulk::vector2 Window::getClientOffset() const { return ulk::vector2(0, 0); }
ulk::vector2 Window::getClientSize() const { return getSize(); }

// setVisible() changes just one window's flag, so children keep their own state while a parent is
// hidden.
bool Window::isVisible() const {
    for (const Window* w = this; w; w = w->getParent()) {
        if (!w->visible_) return false;
    }
    return true;
}

bool Window::isUnclipped() const { return unclipped_; }
ulk::vector2 Window::getGlobalPosition() { return localToGlobal(ulk::vector2(0, 0)); }
void Window::setDrawOrder(float order) { drawOrder_ = order; }
void Window::setForegroundColor(const ulk::vector4& color) { foregroundColor_ = color; }
void Window::setBackgroundColor(const ulk::vector4& color) { backgroundColor_ = color; }
void Window::setBorderColor(const ulk::vector4& color) { borderColor_ = color; }
void Window::setText(const std::wstring& text) { text_ = text; }
void Window::setPosition(const ulk::vector2& position) { position_ = position; }
void Window::setSize(const ulk::vector2& size) { size_ = size; }
void Window::setUnclipped(bool unclipped) { unclipped_ = unclipped; }
void Window::setVisible(bool visible) { visible_ = visible; }

void Window::raiseChild(Window* child) {
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return;
    children_.erase(found);
    children_.push_back(child);
}

void Window::moveBy(const ulk::vector2& offset) { setPosition(getPosition() + offset); }

void Window::bringToFront() {
    if (parent_) parent_->raiseChild(this);
    raiseEventPriority();
}

void Window::raiseEventPriority() {
    if (App* app = getApp()) app->getDispatcher()->raise(this);
    for (Window* child : children_) child->raiseEventPriority();
}

Window* Window::getParent() const { return parent_; }
const std::list<Window*>& Window::getChildren() const { return children_; }

Window* Window::findChild(int id) const {
    // Zero is the constructor's default id, so it identifies no particular window.
    if (id == 0) return nullptr;
    for (Window* child : children_) {
        if (child->getId() == id) return child;
    }
    return nullptr;
}

// Leaving the old list first keeps the window from being listed under two parents; null just
// detaches. Passing the present parent again moves the window to the end.
void Window::setParent(Window* parent) {
    if (parent_) parent_->removeChild(this);
    parent_ = parent;
    if (parent_) parent_->addChild(this);
}

void Window::addChild(Window* child) {
    if (child) children_.push_back(child);
}

void Window::removeChild(Window* child) { children_.remove(child); }

Font* Window::getFont() const { return font_; }
void Window::setFont(Font* font) { font_ = font; }

void Window::drawText(const std::wstring& text, const Rect& rect, int align) {
    // The ovo:: prefix is needed to reach the free function, since the plain name finds this
    // member.
    if (font_) ovo::drawText(font_, text, rect, align);
}

}  // namespace ovo
