/*
 * Runs the menu cursor: it gathers the widgets that can be chosen, moves a selection among them
 * and turns keys into mouse events. Each update first drops pointers to windows that have gone,
 * then rebuilds or prunes the candidates, glides the highlight towards the selection and lastly
 * reads the input. Window events steer this by setting the rebuild flag or by rebuilding at once
 * without the closing window. The moves work on two sorted copies of the candidates, and a changed
 * selection is announced as a mouse move, so that the later button events reach the hovered
 * widget.
 */
#include "zorvan/app/Selecter.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "ovo/App.h"
#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/Draw.h"
#include "ovo/Edit.h"
#include "ovo/List.h"
#include "ovo/Panel.h"
#include "ovo/View.h"
#include "zorvan/app/InputDevices.h"
#include "zorvan/app/Screens.h"

namespace zorvan {

namespace {

ulk::vector2 centreOf(ovo::Window* w) {
    const ulk::vector2 p = w->getGlobalPosition();
    const ulk::vector2 s = w->getSize();
    return ulk::vector2(p.x + s.x * 0.5f, p.y + s.y * 0.5f);
}

// Sum of the horizontal and vertical gaps, not the straight line: (0,0) to (30,40) gives 70, not
// 50. Widgets in the same row or column are thus favoured over diagonal ones.
float distance(const ulk::vector2& a, const ulk::vector2& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// Depth-first search that compares addresses and never reads through target, so target may point
// to a deleted window. root and its children must be live.
bool containsWindow(const ovo::Window* root, const ovo::Window* target) {
    if (root == target) return true;
    for (const ovo::Window* child : root->getChildren()) {
        if (containsWindow(child, target)) return true;
    }
    return false;
}

ulk::vector2 toScreen(const ulk::vector2& gui) {
    ovo::View* view = ovo::getRootView();
    return view ? view->toScreen(gui) : gui;
}

}  // namespace

Selecter::Selecter(ovo::Window* parent)
    : ovo::Window(parent, ulk::vector2(260, 300), ulk::vector2(120, 20)),
      scope_(nullptr),
      selection_(nullptr),
      frameCount_(0),
      rebuild_(true),
      lastWord_(0) {
    setDrawOrder(1.5f);
    getScreens().selecter = this;
    subscribe(ovo::EVENT_WINDOW_CREATED);
    subscribe(ovo::EVENT_CLOSE_REQUEST);
}

Selecter::~Selecter() {
    // Another cursor may have registered since; its entry must stay.
    if (getScreens().selecter == this) getScreens().selecter = nullptr;
}

// Climbs from this window, which is known to exist, to the root of the tree and searches down from
// there. Starting at the argument instead would read a window that may be gone.
bool Selecter::isLive(const ovo::Window* window) const {
    if (!window) return false;
    const ovo::Window* root = this;
    while (root->getParent()) root = root->getParent();
    return containsWindow(root, window);
}

bool Selecter::isShown(const ovo::Window* window) {
    for (; window; window = window->getParent())
        if (!window->isVisible()) return false;
    return true;
}

// Walks children in order, so a later panel with widgets throws away what earlier ones gave and
// becomes the scope. An empty panel is passed over and leaves the earlier candidates in place. The
// cursor itself is skipped, as it sits in the same tree.
void Selecter::collect(ovo::Window* window, ovo::Window* excluded) {
    for (ovo::Window* child : window->getChildren()) {
        if (child == excluded || child == this) continue;
        // A hidden panel or widget is not on screen: the cursor resting on
        // it would light up whatever is drawn where it lies.
        if (!child->isVisible()) continue;
        if (dynamic_cast<ovo::Button*>(child) || dynamic_cast<ovo::Edit*>(child)) {
            candidates_.push_back(child);
        } else if (auto* combo = dynamic_cast<ovo::Combo*>(child)) {
            candidates_.push_back(combo);
            // The rows go in along with their combo; sort() later drops those that are not
            // visible.
            if (ovo::List* list = combo->getList()) {
                for (size_t i = 0; i < list->getItemCount(); ++i) candidates_.push_back(list->getItem(i));
            }
        } else if (auto* list = dynamic_cast<ovo::List*>(child)) {
            for (size_t i = 0; i < list->getItemCount(); ++i) candidates_.push_back(list->getItem(i));
        } else if (dynamic_cast<ovo::Panel*>(child)) {
            // A panel with widgets takes the cursor: what was found so far
            // lies under it.
            if (child->getChildren().empty()) continue;
            candidates_.clear();
            scope_ = child;
            collect(child, excluded);
        } else if (child == getScreens().topLayer) {
            candidates_.clear();
            scope_ = child;
            // The top layer clears the list even when it holds nothing to choose, unlike an empty
            // panel.
            collect(child, excluded);
        } else if (typeid(*child) == typeid(ovo::Window)) {
            // The exact type is tested, so plain grouping windows are walked through without
            // becoming the scope. Another class derived from Window is skipped with everything in
            // it.
            collect(child, excluded);
        }
    }
}

// Run before each move, because widgets can move or hide between rebuilds. candidates_ keeps the
// hidden ones, so they come back when shown again.
void Selecter::sort() {
    byX_.clear();
    for (ovo::Window* w : candidates_) {
        if (w->isVisible()) byX_.push_back(w);
    }
    std::stable_sort(byX_.begin(), byX_.end(), [](ovo::Window* a, ovo::Window* b) {
        return a->getGlobalPosition().x < b->getGlobalPosition().x;
    });
    // Starting from the x order and sorting stably leaves widgets of equal y ordered from left to
    // right.
    byY_ = byX_;
    std::stable_sort(byY_.begin(), byY_.end(), [](ovo::Window* a, ovo::Window* b) {
        return a->getGlobalPosition().y < b->getGlobalPosition().y;
    });
}

void Selecter::rebuild(ovo::Window* from, ovo::Window* excluded) {
    candidates_.clear();
    if (from) collect(from, excluded);
    sort();
    // A selection that is still set is kept even if it is not among the new candidates; the moves
    // then fail to find it and start from the front. This choice posts no mouse move, unlike
    // select().
    if (!selection_) selection_ = candidates_.empty() ? nullptr : candidates_.front();
}

void Selecter::select(ovo::Window* widget) {
    ovo::Window* previous = selection_;
    selection_ = widget;
    afterMove(previous);
}

// Takes the nearest widget whose centre is strictly higher, and wraps to the last one when there
// is none. From (100,80), a widget at (100,50) is 30 away and one at (140,70) is 50 away, so the
// first wins.
void Selecter::moveUp() {
    sort();
    if (byY_.empty()) return;
    ovo::Window* previous = selection_;
    auto it = std::find(byY_.begin(), byY_.end(), selection_);
    if (it == byY_.end()) {
        selection_ = byY_.front();
    } else if (it == byY_.begin()) {
        selection_ = byY_.back();
    } else {
        const ulk::vector2 c = centreOf(selection_);
        ovo::Window* best = nullptr;
        float bestDistance = 0;
        for (auto j = it; j != byY_.begin();) {
            --j;
            const ulk::vector2 o = centreOf(*j);
            // The list is ordered by top edge but the test is on centres, so neighbours in the
            // same row, or tall widgets centred lower, can precede the selection and must be
            // passed over.
            if (!(o.y < c.y)) continue;
            const float d = distance(c, o);
            if (!best || d < bestDistance) {
                best = *j;
                bestDistance = d;
            }
        }
        // Reached without a best when the selection shares the top row with others: it is not
        // first in the list, yet nothing lies above it.
        selection_ = best ? best : byY_.back();
    }
    afterMove(previous);
}

// Mirror of moveUp: searches from the selection to the end of the y order and wraps to the front.
void Selecter::moveDown() {
    sort();
    if (byY_.empty()) return;
    ovo::Window* previous = selection_;
    auto it = std::find(byY_.begin(), byY_.end(), selection_);
    if (it == byY_.end()) {
        selection_ = byY_.front();
    } else if (it + 1 == byY_.end()) {
        selection_ = byY_.front();
    } else {
        const ulk::vector2 c = centreOf(selection_);
        ovo::Window* best = nullptr;
        float bestDistance = 0;
        for (auto j = it + 1; j != byY_.end(); ++j) {
            const ulk::vector2 o = centreOf(*j);
            if (!(o.y > c.y)) continue;
            const float d = distance(c, o);
            if (!best || d < bestDistance) {
                best = *j;
                bestDistance = d;
            }
        }
        selection_ = best ? best : byY_.front();
    }
    afterMove(previous);
}

void Selecter::moveLeft() {
    // The arrows move an edit's caret.
    if (dynamic_cast<ovo::Edit*>(selection_)) return;
    sort();
    if (byX_.empty()) return;
    ovo::Window* previous = selection_;
    auto it = std::find(byX_.begin(), byX_.end(), selection_);
    if (it == byX_.end()) {
        selection_ = byX_.front();
    } else if (it == byX_.begin()) {
        selection_ = byX_.back();
    } else {
        // Same search as moveUp with x in place of y: vertical gaps still count in the distance,
        // so a widget in the same row usually beats a nearer column further down.
        const ulk::vector2 c = centreOf(selection_);
        ovo::Window* best = nullptr;
        float bestDistance = 0;
        for (auto j = it; j != byX_.begin();) {
            --j;
            const ulk::vector2 o = centreOf(*j);
            if (!(o.x < c.x)) continue;
            const float d = distance(c, o);
            if (!best || d < bestDistance) {
                best = *j;
                bestDistance = d;
            }
        }
        selection_ = best ? best : byX_.back();
    }
    afterMove(previous);
}

void Selecter::moveRight() {
    if (dynamic_cast<ovo::Edit*>(selection_)) return;
    sort();
    if (byX_.empty()) return;
    ovo::Window* previous = selection_;
    auto it = std::find(byX_.begin(), byX_.end(), selection_);
    if (it == byX_.end()) {
        selection_ = byX_.front();
    } else if (it + 1 == byX_.end()) {
        selection_ = byX_.front();
    } else {
        const ulk::vector2 c = centreOf(selection_);
        ovo::Window* best = nullptr;
        float bestDistance = 0;
        for (auto j = it + 1; j != byX_.end(); ++j) {
            const ulk::vector2 o = centreOf(*j);
            if (!(o.x > c.x)) continue;
            const float d = distance(c, o);
            if (!best || d < bestDistance) {
                best = *j;
                bestDistance = d;
            }
        }
        selection_ = best ? best : byX_.front();
    }
    afterMove(previous);
}

// Does nothing when the selection stayed put, so a move in a menu with one widget posts no event.
void Selecter::afterMove(ovo::Window* previous) {
    if (!selection_ || selection_ == previous) return;
    if (auto* item = dynamic_cast<ovo::ListItem*>(selection_)) {
        if (auto* list = dynamic_cast<ovo::List*>(item->getParent())) {
            // Shifts the scroll offset by the row's own position: offset 0 with a row at y 48 asks
            // for -48.
            list->scrollTo(ulk::vector2(0, list->getScrollOffset().y - item->getPosition().y));
        }
    }
    // Hover effects and tool tips follow the cursor.
    postEvent(new ovo::MouseEvent(ovo::EVENT_MOUSE_MOVE, this, selection_, toScreen(centreOf(selection_)),
                                  ulk::vector2(0, 0), 0));
}

void Selecter::postButton(int type) {
    if (!selection_) return;
    ovo::App* app = ovo::getApp();
    // The event names the window under the pointer as the application sees it, not selection_. It
    // therefore relies on the mouse move posted by afterMove having moved the hover there first.
    postEvent(new ovo::MouseEvent(type, this, app ? app->getHover() : nullptr, toScreen(centreOf(selection_)),
                                  ulk::vector2(0, 0), ovo::MOUSE_LEFT));
}

void Selecter::pressSelection() { postButton(ovo::EVENT_MOUSE_DOWN); }
void Selecter::releaseSelection() { postButton(ovo::EVENT_MOUSE_UP); }

void Selecter::update() {
    ovo::Window::update();
    ++frameCount_;
    // These two checks come before isShown, which reads through the pointers.
    if (!isLive(selection_)) selection_ = nullptr;
    if (!isLive(scope_)) scope_ = nullptr;
    if (selection_ && !isShown(selection_)) {
        // Hidden since (its panel made way for another): start again from
        // the nearest scope still on screen.
        selection_ = nullptr;
        while (scope_ && !isShown(scope_)) scope_ = scope_->getParent();
        rebuild_ = true;
    }
    if (rebuild_) {
        // collect() looks only at the children of its start, so the walk begins one level above
        // the scope. That way the scope is found again as a child, and panels beside it are
        // considered too.
        ovo::Window* from = scope_ ? (scope_->getParent() ? scope_->getParent() : scope_) : getParent();
        rebuild(from);
        rebuild_ = false;
    } else {
        // Candidates may have been deleted since the last rebuild.
        candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                         [this](ovo::Window* w) { return !isLive(w); }),
                          candidates_.end());
        sort();
    }
    if (selection_) {
        const ulk::vector2 target = selection_->getGlobalPosition();
        const ulk::vector2 size = selection_->getSize();
        const ulk::vector2 p = getPosition();
        const ulk::vector2 s = getSize();
        // Covers 40% of the remaining way each frame: a gap of 100 shrinks to 60, 36, then 21.6,
        // so the highlight slows as it arrives.
        setPosition(ulk::vector2(p.x + (target.x - p.x) * 0.4f, p.y + (target.y - p.y) * 0.4f));
        setSize(ulk::vector2(s.x + (size.x - s.x) * 0.4f, s.y + (size.y - s.y) * 0.4f));
    }
    ovo::Edit* chat = getScreens().chatEdit;
    // While the chat edit is active, keys are text and must not move the cursor. lastWord_ is left
    // alone, so later edges are measured against the last word read before typing.
    if (chat && isLive(chat) && chat->isActive()) return;

    const uint16_t word = static_cast<uint16_t>(getKeyboardInput() | getJoystickInput());
    // Only changes count, so a held key moves once. With bits 0110 now and 0011 before, pressed is
    // 0100 and released is 0001.
    const uint16_t pressed = static_cast<uint16_t>(word & ~lastWord_);
    const uint16_t released = static_cast<uint16_t>(~word & lastWord_);
    lastWord_ = word;
    if (pressed & kInputUp)
        moveUp();
    else if (pressed & kInputDown)
        moveDown();
    if (pressed & kInputRight)
        moveRight();
    else if (pressed & kInputLeft)
        moveLeft();
    // Comes after the moves, so a direction and a button pressed in the same frame aim at the new
    // selection's centre.
    if (pressed & inputButton(0)) pressSelection();
    if (released & inputButton(0)) releaseSelection();
}

float Selecter::getPulseAlpha() const {
    // Five degrees a frame, so one pulse takes 72 frames: alpha is 0.7 at frame 0, 1.0 at frame 18
    // and 0.4 at frame 54.
    const double radians = 5.0 * static_cast<double>(frameCount_) * 3.14159265358979323846 / 180.0;
    return 0.4f + 0.3f * static_cast<float>(std::sin(radians) + 1.0);
}

void Selecter::draw() {
    if (!selection_) return;
    // Additive blending makes the fill brighten the widget below instead of covering it. The
    // colour and blend mode are set back at the end so that they do not leak into later drawing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.4f, 0.4f, 0.8f, getPulseAlpha());
    ovo::drawRect(getLocalRect());
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool Selecter::handleEvent(ovo::Event* event) {
    if (event->type == ovo::EVENT_WINDOW_CREATED) {
        // A new panel takes the cursor, so the old selection is dropped and the rebuild picks the
        // first candidate. Other new windows leave it in place. The walk is left to update(), so
        // many windows created in one frame cost one rebuild.
        if (dynamic_cast<ovo::Panel*>(event->source)) selection_ = nullptr;
        rebuild_ = true;
        return true;
    }
    if (event->type == ovo::EVENT_CLOSE_REQUEST) {
        ovo::Window* closing = event->source;
        if (!closing) return true;
        if (selection_ && closing->isAncestorOf(selection_)) selection_ = nullptr;
        while (scope_ && closing->isAncestorOf(scope_)) scope_ = scope_->getParent();
        // Done at once rather than by flag: the closing window is still in the tree here, and only
        // this call knows which one to leave out.
        rebuild(scope_ ? scope_ : getParent(), closing);
        return true;
    }
    return false;
}

}  // namespace zorvan
