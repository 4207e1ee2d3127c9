/*
 * Gives each test a real OpenGL window and reads back what was drawn in it. Set-up makes the
 * application, then the view, then loads the GL functions, and each step needs the one before.
 * Tests render and ask for pixels in GUI units, which are scaled to window pixels and flipped,
 * because OpenGL counts rows from the bottom.
 */
#include "ovo/support/GLView.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ovo/support/OvoTest.h"

namespace ovotest {

void GLViewTest::SetUp() {
    // The final 0 keeps a value that the caller has already set.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Skipping returns from here with app still null, which is why TearDown checks it.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
    // Xvfb now and then drops a connection made while other test programs
    // connect at the same moment; another try gets through.
    for (int attempt = 0; !app; ++attempt) {
        try {
            app = new ovo::App(0, nullptr);
        } catch (const std::runtime_error& e) {
            // Allows 50 retries 20 ms apart, about a second, before the error counts as real.
            ASSERT_LT(attempt, 50) << e.what();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    app->setFontFile(fontPath());
    // SDL reads these attributes when it creates the window, so they must come before the view.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    try {
        view = new ovo::View(ulk::vector2(kViewPixels, kViewPixels), "ovo test", ulk::vector2(guiSize(), guiSize()),
                             false);
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    // GLEW can load its functions only with a current context, which comes with the view.
    ASSERT_EQ(GLEW_OK, glewInit());
    ASSERT_NE(nullptr, app->getDefaultFont());
}

void GLViewTest::TearDown() {
    if (app) app->release();  // the view and its tree go with it
    EXPECT_EQ(nullptr, ovo::getRootView());
}

void GLViewTest::render() {
    view->drawWindows();
    glFinish();
}

void GLViewTest::pixelAt(float guiX, float guiY, unsigned char rgba[4]) {
    const ulk::vector2 p = view->toScreen(ulk::vector2(guiX, guiY));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(p.x), kViewPixels - 1 - static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba);
}

int GLViewTest::litPixels(float left, float top, float right, float bottom) {
    const ulk::vector2 a = view->toScreen(ulk::vector2(left, top));
    const ulk::vector2 b = view->toScreen(ulk::vector2(right, bottom));
    const int x0 = static_cast<int>(a.x), x1 = static_cast<int>(b.x);
    const int y0 = static_cast<int>(a.y), y1 = static_cast<int>(b.y);
    // An empty or inverted area has no pixels; returning here also keeps a negative size out of
    // the buffer.
    if (x1 <= x0 || y1 <= y0) return 0;
    std::vector<unsigned char> pixels(static_cast<size_t>((x1 - x0) * (y1 - y0) * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The bottom edge is excluded: y from 40 to 54 reads the rows 202 to 215.
    glReadPixels(x0, kViewPixels - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) ++lit;
    }
    return lit;
}

}  // namespace ovotest
