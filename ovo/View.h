#pragma once
#include <string>
#include <vector>

#include "ovo/Window.h"

namespace ovo {

// The root window: opens the video mode, maps window pixels to a fixed GUI
// space, draws the tree and swaps the buffers.
class View : public Window {
public:
    // Registers itself as the root view and opens the video mode.
    View(const ulk::vector2& screenSize, const std::string& caption, const ulk::vector2& guiSize, bool fullscreen);
    ~View() override;

    // GUI position and size to a GL viewport in pixels.
    virtual void setViewport(const ulk::vector2& position, const ulk::vector2& size);
    // Window pixels to GUI units, and back.
    virtual ulk::vector2 toGui(const ulk::vector2& point) const;
    virtual ulk::vector2 toScreen(const ulk::vector2& point) const;

    // Clears, draws every visible window in draw order, swaps.
    void draw() override;
    // screenSize in pixels; the root's own size becomes GUI units. Throws
    // std::runtime_error when the video mode cannot be set.
    void setSize(const ulk::vector2& screenSize) override;

    // The draw pass without the swap.
    void drawWindows();

    const ulk::vector2& getScale() const { return scale_; }
    const ulk::vector2& getPixelSize() const { return pixelSize_; }
    bool isFullscreen() const { return fullscreen_; }

private:
    void collect(Window* window);

    ulk::vector2 scale_;
    bool fullscreen_;
    ulk::vector2 pixelSize_;
    // Kept between frames so that drawing allocates only when it grows.
    std::vector<Window*> drawList_;
};

// The registered root view, null when none exists.
View* getRootView();

}  // namespace ovo
