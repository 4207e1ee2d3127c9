#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "ovo/Panel.h"
#include "ovo/Window.h"

namespace ulk {
class Bitmap;
}  // namespace ulk

namespace ovo {
class Edit;
class ToggleButton;
}  // namespace ovo

namespace zorvan {

// Frames drawn in the last whole second of the wall clock; the main loop
// reads it to detect a swap that does not wait for the display.
class FPSCounter : public ovo::Window {
public:
    explicit FPSCounter(ovo::Window* parent);
    // Counts even while "show_fps" is off.
    void draw() override;
    // One drawn frame at the given wall-clock second.
    void countFrame(std::time_t now);
    int32_t getFPS() const { return fps_; }

private:
    std::time_t currentSecond_;
    int32_t frames_;
    int32_t fps_;
};

// The number of live game objects, while "show_obj" is on.
class ObjCounter : public ovo::Window {
public:
    explicit ObjCounter(ovo::Window* parent);
    void draw() override;
};

class DelayPanel;

// The input delay of a network session; the host may change it.
class DelayCounter : public ovo::Window {
public:
    explicit DelayCounter(ovo::Window* parent);
    void update() override;
    void draw() override;
    bool handleEvent(ovo::Event* event) override;

    ovo::ToggleButton* getToggle() const { return toggle_; }
    DelayPanel* getDelayPanel() const { return panel_; }

private:
    ovo::ToggleButton* toggle_;
    DelayPanel* panel_;
};

// Automatic delay on or off, and the delay the host types in.
class DelayPanel : public ovo::Panel {
public:
    enum Ids { kAutoId = 187, kEditId = 188 };

    explicit DelayPanel(ovo::Window* parent);
    bool handleEvent(ovo::Event* event) override;

    ovo::ToggleButton* getAutoButton() const { return auto_; }
    ovo::Edit* getEdit() const { return edit_; }

private:
    ovo::ToggleButton* auto_;
    ovo::Edit* edit_;
};

// The delay a typed text asks for: its number (0 when it is none) clamped
// to 1 .. 20.
int32_t parseDelay(const std::wstring& text);

// The back buffer (or another colour buffer) as a PNG in the working
// directory, named by the time in seconds followed by the tick count.
// Returns the file name; on failure "" and a line on standard error, with
// no file left behind. The front buffer reads black on some drivers
// between frames: the root view calls this after drawing, before the swap.
std::string saveScreenshot(int width, int height, unsigned int buffer = 0x0405 /* GL_BACK */);
// The picture as the PNG screenshot file of this moment; the same results.
std::string writeScreenshot(const ulk::Bitmap& bitmap);
// The file name of a screenshot taken at these clock values.
std::string screenshotName(std::time_t seconds, uint32_t ticks);

// A wide text on the 640 x 480 screen in the application's default font.
void drawScreenText(const ulk::vector2& position, const std::wstring& text);

}  // namespace zorvan
