#pragma once
#include <string>

#include "ovo/View.h"

namespace zorvan {

class DelayCounter;
class FPSCounter;
class ObjCounter;

// The game's root window: the three full-screen layers (bottom: title or
// game panel; middle: chat; top: dialogs and menus) and the three counters
// in the top right corner.
class View : public ovo::View {
public:
    View(const std::string& title, const ulk::vector2& guiSize, const ulk::vector2& windowSize, bool fullscreen);
    ~View() override;

    // Print Screen asks for a screenshot; an unhandled Return focuses the
    // chat.
    bool handleEvent(ovo::Event* event) override;
    // Draws, takes an asked-for screenshot from the finished picture, swaps.
    void draw() override;
    bool isScreenshotPending() const { return screenshotPending_; }

    FPSCounter* getFPSCounter() const { return fps_; }
    ObjCounter* getObjCounter() const { return obj_; }
    DelayCounter* getDelayCounter() const { return delay_; }

private:
    FPSCounter* fps_;
    ObjCounter* obj_;
    DelayCounter* delay_;
    bool screenshotPending_;
};

// Plain windows covering the whole of a parent of that size.
ovo::Window* createLayer(ovo::Window* parent);

}  // namespace zorvan
