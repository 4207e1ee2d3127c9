/*
 * Opens the sound device and the GL window on demand and provides pixel reads and scratch folders.
 * Both open functions share one SDL start, then run their own start routine once and keep its
 * outcome. A failure is therefore not retried, and later callers get the same reason.
 */
#include "zorvan/core/support/MediaContext.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zorvantest {

namespace {
std::string audioFailure, glFailure;

bool startAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audioFailure = std::string("SDL_InitSubSystem: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        audioFailure = std::string("Mix_OpenAudio: ") + Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(8);
    return true;
}

bool startGL() {
    // The final 0 keeps a value the environment already set.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!std::getenv("DISPLAY")) {
        glFailure = "DISPLAY is not set (run under Xvfb or xvfb-run)";
        return false;
    }
    // Xvfb may drop a connection made while other test programs start at
    // the same moment; another try a little later gets through.
    int attempts = 0;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Gives up at the 50th failure, after 49 pauses of 20 ms, about one second.
        if (++attempts == 50) {
            glFailure = std::string("SDL_InitSubSystem: ") + SDL_GetError();
            return false;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(kWindowSize, kWindowSize, 0, SDL_OPENGL)) {
        glFailure = std::string("SDL_SetVideoMode: ") + SDL_GetError();
        return false;
    }
    // GLEW needs a current GL context, so this must follow SDL_SetVideoMode.
    GLenum rc = glewInit();
    if (rc != GLEW_OK) {
        glFailure = std::string("glewInit: ") + reinterpret_cast<const char*>(glewGetErrorString(rc));
        return false;
    }
    return true;
}

void startSDL() {
    static bool started = false;
    if (started) return;
    started = true;
    // Starts no subsystem; audio and video are added when first asked for.
    SDL_Init(0);
    std::atexit(SDL_Quit);
}
}  // namespace

bool openAudio(std::string* error) {
    startSDL();
    static const bool ok = startAudio();
    if (!ok && error) *error = audioFailure;
    return ok;
}

bool openGL(std::string* error) {
    startSDL();
    static const bool ok = startGL();
    if (!ok && error) *error = glFailure;
    return ok;
}

std::string readWindow() {
    // Holds 64 * 64 * 4 = 16384 bytes; a GL context must be current for the read.
    std::string pixels(size_t(kWindowSize) * kWindowSize * 4, '\0');
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowSize, kWindowSize, GL_RGBA, GL_UNSIGNED_BYTE, &pixels[0]);
    return pixels;
}

std::string makeTempFolder(const std::string& tag) {
    namespace fs = std::filesystem;
    // The process id keeps parallel test programs apart. Within one process, reusing a tag deletes
    // the earlier folder and its contents.
    fs::path p = fs::temp_directory_path() / ("zorvan_" + tag + "_" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

}  // namespace zorvantest
