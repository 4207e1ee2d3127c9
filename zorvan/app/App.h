#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <boost/intrusive_ptr.hpp>

#include "ovo/App.h"
#include "ulk/vector.h"
#include "zorvan/app/AppServices.h"

namespace ulk {
class Scheduler;
}  // namespace ulk

namespace zorvan {

class Config;
class IResource;

// The game's application: owns the settings, the audio device, the
// joystick, the resource manager and the task scheduler, and builds the
// root view and the title screen.
class App : public ovo::App {
public:
    // Control signals of the main loops; they never leave loop().
    class AbnormalFrameRate : public std::exception {};
    class ChangeFrameRate : public std::exception {};

    App(int argc, char** argv);
    ~App() override;

    // Chooses a fixed-step loop from the settings until one ends by quit.
    void loop() override;
    void update() override;
    bool handleEvent(ovo::Event* event) override;

    void loopVSync();
    void loop60();
    void loop30();

    // Waits for the old scheduler, then makes one of the configured count.
    void createScheduler();
    void printDeviceInfo();

    IResource* getResourceManager() const { return resource_.get(); }
    SDL_Joystick* getJoystick() const { return joystick_; }
    Config& getConfig() const { return *config_; }
    const ulk::vector2& getMousePosition() const { return mousePosition_; }

private:
    // The root view at the configured resolution, or at 640 x 480 when that
    // is unusable or refused.
    void openView();

    boost::intrusive_ptr<IResource> resource_;
    std::shared_ptr<ulk::Scheduler> scheduler_;
    SDL_Joystick* joystick_;
    std::unique_ptr<Config> config_;
    ulk::vector2 mousePosition_;
    AppServices services_;
};

App* createApp(int argc, char** argv);

// The largest window side the settings may ask for.
constexpr int32_t kMaxResolutionSide = 8192;
// Both sides from 1 to kMaxResolutionSide.
bool isUsableResolution(int32_t width, int32_t height);

// Null when no game application exists.
App* getApp();
SDL_Joystick* getJoystick();
IResource* getResourceManager();
ulk::vector2 getMousePosition();

}  // namespace zorvan
