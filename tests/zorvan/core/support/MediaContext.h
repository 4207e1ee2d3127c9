#pragma once
#include <GL/glew.h>

#include <string>

namespace zorvantest {

// Opens, once per process, the dummy (or configured) audio device through
// SDL_mixer. False, with the reason, when it cannot.
bool openAudio(std::string* error);

// Opens, once per process, a small SDL OpenGL window (under Xvfb in the test
// run) and initialises GLEW. False, with the reason, when there is no display.
bool openGL(std::string* error);

constexpr int kWindowSize = 64;

// Reads the window's pixels (RGBA, bottom row first).
std::string readWindow();

// A fresh empty folder under the system's temporary folder for one test.
std::string makeTempFolder(const std::string& tag);

}  // namespace zorvantest
