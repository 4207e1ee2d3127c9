#include "ulk/support/GLContext.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ulktest {

namespace {

bool opened = false;
std::string failure;

bool open() {
    // Tests compare against Mesa's software renderer; a caller may still
    // choose another driver by setting the variable itself.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!std::getenv("DISPLAY")) {
        failure = "DISPLAY is not set (run under Xvfb or xvfb-run)";
        return false;
    }
    // Xvfb now and then drops a connection made while other test programs
    // connect and disconnect at the same moment (SDL opens the display
    // twice in a row); a short pause and another try gets through.
    int attempts = 0;
    while (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (++attempts == 50) {
            failure = std::string("SDL_Init: ") + SDL_GetError();
            return false;
        }
        SDL_Quit();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (!SDL_SetVideoMode(kWindowSize, kWindowSize, 0, SDL_OPENGL)) {
        failure = std::string("SDL_SetVideoMode: ") + SDL_GetError();
        return false;
    }
    const GLenum rc = glewInit();
    if (rc != GLEW_OK) {
        failure = std::string("glewInit: ") + reinterpret_cast<const char*>(glewGetErrorString(rc));
        return false;
    }
    return true;
}

}  // namespace

bool openGLContext(std::string* error) {
    static const bool ok = open();
    opened = ok;
    if (!ok && error) *error = failure;
    return ok;
}

void GLTest::SetUp() {
    std::string error;
    ASSERT_TRUE(openGLContext(&error)) << error;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgramObjectARB(0);
    glViewport(0, 0, kWindowSize, kWindowSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void GLTest::TearDown() {
    if (!opened) return;
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << "a GL error is left pending";
}

void readPixel(int x, int y, unsigned char rgba[4]) {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace ulktest
