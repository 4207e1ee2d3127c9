/*
 * Handles the screen side of the window tree: it sets the SDL video mode and OpenGL state, and
 * converts between pixels and GUI units through scale_. The scale is fixed by the constructor, so
 * later size changes alter the GUI area instead of stretching it. A frame gathers the visible
 * windows into drawList_, sorts them, and lets each set its viewport and draw before the buffers
 * are swapped.
 */
#include "ovo/View.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "ovo/App.h"
#include "ovo/Draw.h"

namespace ovo {

namespace {

View* rootView = nullptr;

}  // namespace

View* getRootView() { return rootView; }

View::View(const ulk::vector2& screenSize, const std::string& caption, const ulk::vector2& guiSize, bool fullscreen)
    : Window(nullptr, ulk::vector2(0, 0), ulk::vector2(0, 0), L"", 0), scale_(1, 1), fullscreen_(fullscreen) {
    // GUI units per pixel: an 800 x 600 GUI on 1600 x 1200 pixels gives 0.5 on both axes. A width
    // of zero or less keeps 1.
    if (screenSize.x > 0) scale_ = ulk::vector2(guiSize.x / screenSize.x, guiSize.y / screenSize.y);
    rootView = this;
    try {
        setSize(screenSize);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the pointer must be cleared
        // here.
        rootView = nullptr;
        throw;
    }
    SDL_WM_SetCaption(caption.c_str(), nullptr);
}

View::~View() {
    // The tree goes first so that nothing below looks for a missing root.
    deleteChildren();
    if (rootView == this) rootView = nullptr;
}

void View::setSize(const ulk::vector2& screenSize) {
    Window::setSize(ulk::vector2(screenSize.x * scale_.x, screenSize.y * scale_.y));
    pixelSize_ = screenSize;
    int bpp = 32;
    Uint32 flags = SDL_OPENGL;
    if (fullscreen_) {
        flags |= SDL_FULLSCREEN;
    } else {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        // Zero asks SDL for the current display depth.
        bpp = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    }
    if (!SDL_SetVideoMode(static_cast<int>(screenSize.x), static_cast<int>(screenSize.y), bpp, flags)) {
        throw std::runtime_error(SDL_GetError());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    if (App* app = getApp()) app->loadDefaultFont();
}

// Dividing by the scale turns units into pixels: at 0.5, a width of 100 becomes 200. OpenGL counts
// y from the bottom, so the caller passes a position already flipped.
void View::setViewport(const ulk::vector2& position, const ulk::vector2& size) {
    glViewport(static_cast<GLint>(position.x / scale_.x), static_cast<GLint>(position.y / scale_.y),
               static_cast<GLsizei>(size.x / scale_.x), static_cast<GLsizei>(size.y / scale_.y));
}

ulk::vector2 View::toGui(const ulk::vector2& point) const {
    return ulk::vector2(point.x * scale_.x, point.y * scale_.y);
}

ulk::vector2 View::toScreen(const ulk::vector2& point) const {
    return ulk::vector2(point.x / scale_.x, point.y / scale_.y);
}

void View::collect(Window* window) {
    for (Window* child : window->getChildren()) {
        if (!child->isVisible()) continue;
        drawList_.push_back(child);
        collect(child);
    }
}

void View::drawWindows() {
    const ulk::vector2& size = getSize();
    setViewport(getPosition(), size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size.x, size.y, 0, -1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const ulk::vector4& background = getBackgroundColor();
    glClearColor(background.x, background.y, background.z, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    drawList_.clear();
    // The root is not in the list itself; its draw() would start this pass again.
    collect(this);
    // The sort must be stable: with equal orders, parents stay before their children and siblings
    // keep their list order.
    std::stable_sort(drawList_.begin(), drawList_.end(),
                     [](const Window* a, const Window* b) { return a->getDrawOrder() < b->getDrawOrder(); });
    for (Window* window : drawList_) {
        // Drawing may change both matrices, so each window starts from the same pair.
        const SavedGLMatrix projection = saveGLMatrix(GL_PROJECTION);
        const SavedGLMatrix modelview = saveGLMatrix(GL_MODELVIEW);
        window->applyViewport();
        window->draw();
        restoreGLMatrix(projection);
        restoreGLMatrix(modelview);
    }
    drawList_.clear();
}

void View::draw() {
    drawWindows();
    SDL_GL_SwapBuffers();
}

}  // namespace ovo
