#pragma once
#include <cstdint>

#include "ovo/Window.h"
#include "zorvan/core/GameSettings.h"

namespace zorvan {

// A black window over its parent whose opacity rises over 60 updates, after
// which it performs its end action. One exists at a time.
class FadeoutWindow : public ovo::Window {
public:
    static constexpr int32_t kFadeLength = 60;

    // Throws Error "FadeWindow::FadeWindow()" while another fade exists.
    explicit FadeoutWindow(ovo::Window* parent);
    ~FadeoutWindow() override;

    void update() override;
    void draw() override;
    // Once, on the update after the one that reached full black.
    virtual void onFadeEnd() = 0;

    int32_t getFrames() const { return frames_; }

private:
    int32_t frames_;
    bool ended_;
};

// Into a match with the settings (a replay when they name a file).
class FadeToGameWindow : public FadeoutWindow {
public:
    FadeToGameWindow(ovo::Window* parent, const GameSettings& settings);
    void onFadeEnd() override;
    // Reads the replay's settings and makes the replay client current.
    void loadReplay();

    const GameSettings& getSettings() const { return settings_; }

private:
    GameSettings settings_;
};

class FadeToTitleWindow : public FadeoutWindow {
public:
    explicit FadeToTitleWindow(ovo::Window* parent);
    void onFadeEnd() override;
};

// Out of the program; lives until it ends.
class FadeToExitPanel : public FadeoutWindow {
public:
    explicit FadeToExitPanel(ovo::Window* parent);
    void onFadeEnd() override;
};

}  // namespace zorvan
