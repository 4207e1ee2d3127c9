/*
 * Builds the root window, publishes it and its layers in the shared screen registry, and handles
 * the keys left to the whole window. Print Screen only sets a flag in handleEvent; the next draw
 * paints the windows, saves the picture if the flag is set, then swaps the buffers.
 */
#include "zorvan/app/View.h"

#include <GL/glew.h>
#include <SDL.h>

#include "ovo/Event.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/Screens.h"

namespace zorvan {

ovo::Window* createLayer(ovo::Window* parent) {
    // Without a parent the layer is 640 by 480.
    return new ovo::Window(parent, ulk::vector2(0, 0), parent ? parent->getSize() : ulk::vector2(640, 480));
}

View::View(const std::string& title, const ulk::vector2& guiSize, const ulk::vector2& windowSize, bool fullscreen)
    : ovo::View(windowSize, title, guiSize, fullscreen),
      fps_(nullptr),
      obj_(nullptr),
      delay_(nullptr),
      screenshotPending_(false) {
    ScreenRegistry& screens = getScreens();
    screens.view = this;
    screens.bottomLayer = createLayer(this);
    screens.middleLayer = createLayer(this);
    screens.topLayer = createLayer(this);
    // After the layers, so that they are drawn over the screens.
    fps_ = new FPSCounter(this);
    obj_ = new ObjCounter(this);
    delay_ = new DelayCounter(this);
    subscribe(ovo::EVENT_KEY_DOWN);
}

View::~View() {
    // The children go while the registry still points at the layers; clearing it afterwards leaves
    // no pointer to a deleted layer.
    deleteChildren();
    ScreenRegistry& screens = getScreens();
    if (screens.view == this) screens.view = nullptr;
    screens.bottomLayer = screens.middleLayer = screens.topLayer = nullptr;
}

bool View::handleEvent(ovo::Event* event) {
    if (event->type != ovo::EVENT_KEY_DOWN) return false;
    const auto* key = static_cast<ovo::KeyboardEvent*>(event);
    if (key->key == SDLK_PRINT) {
        // Taken at the end of the next drawing, so that it holds what the
        // player sees.
        screenshotPending_ = true;
        return true;
    }
    if (key->key == SDLK_RETURN && event->handledCount == 0 && event->panelHandledCount == 0) {
        focusChatWindow();
        return true;
    }
    return false;
}

void View::draw() {
    drawWindows();
    if (screenshotPending_) {
        // Cleared once per drawing, so several presses before it give one picture.
        screenshotPending_ = false;
        // Must precede the swap, after which the back buffer's content is undefined.
        saveScreenshot(static_cast<int>(getPixelSize().x), static_cast<int>(getPixelSize().y), GL_BACK);
    }
    SDL_GL_SwapBuffers();
}

}  // namespace zorvan
