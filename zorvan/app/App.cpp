/*
 * Brings the game up from settings to title screen, runs it and takes it down again in a fixed
 * order. The constructor publishes the settings and services first, then opens audio, joystick and
 * window, and goes on to the OpenGL checks and resources, which need that window's context. While
 * running, the loops see the application through a small host adapter and call its update and
 * draw. The destructor works from the windows down to the settings, because windows, network
 * threads and services may still read what lies beneath them.
 */
#include "zorvan/app/App.h"

#include <GL/glew.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <iostream>

#include "ovo/Event.h"
#include "ulk/GLCapabilities.h"
#include "ulk/Scheduler.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/FrameLoops.h"
#include "zorvan/app/NetLink.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/Selecter.h"
#include "zorvan/app/View.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/Resource.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/ServerList.h"
#include "zorvan/net/Thread.h"
#include "zorvan/rule/RuleServices.h"

namespace zorvan {

namespace {

// Set at the start of the constructor and cleared on destruction or failed construction; the free
// accessors below test it and answer null or (0, 0) without an application.
App* theApp = nullptr;

// The loops drive the application through this.
class AppLoopHost : public LoopHost {
public:
    explicit AppLoopHost(App& app) : app_(app) {}
    uint32_t ticks() override { return SDL_GetTicks(); }
    void update() override { app_.update(); }
    void draw() override { app_.draw(); }
    bool isQuitting() override { return app_.isQuitting(); }
    int32_t getFrameRate() override {
        // Reports 0 while there is no view or it has no FPS counter.
        View* view = getScreens().view;
        return view && view->getFPSCounter() ? view->getFPSCounter()->getFPS() : 0;
    }

private:
    App& app_;
};

}  // namespace

App* getApp() { return theApp; }
SDL_Joystick* getJoystick() { return theApp ? theApp->getJoystick() : nullptr; }
IResource* getResourceManager() { return theApp ? theApp->getResourceManager() : nullptr; }
ulk::vector2 getMousePosition() { return theApp ? theApp->getMousePosition() : ulk::vector2(0, 0); }

App* createApp(int argc, char** argv) { return new App(argc, argv); }

App::App(int argc, char** argv) : ovo::App(argc, argv), joystick_(nullptr), mousePosition_(0, 0) {
    // Set before the rest is built, so that code called from this constructor can already use the
    // free accessors.
    theApp = this;
    try {
        config_.reset(new Config());
        setConfig(config_.get());
        // Loading has to come before createScheduler(), which takes its thread count from the
        // settings.
        config_->load();
        services_.install();
        createScheduler();

        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw Error(SDL_GetError());
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096) == 0) {
            config_->audio = true;
            // Muting sends volume 0 to the mixer and leaves the stored volume alone, so unmuting
            // can restore it. Channel -1 addresses all mixer channels.
            Mix_VolumeMusic(config_->bgmMute ? 0 : config_->bgmVolume);
            Mix_Volume(-1, config_->seMute ? 0 : config_->seVolume);
        }

        // A negative index, or one past the connected devices, leaves joystick_ null.
        if (config_->controller >= 0 && config_->controller < SDL_NumJoysticks())
            joystick_ = SDL_JoystickOpen(config_->controller);

        setFontFile("resource/VL-Gothic-Regular.ttf");
        // SDL applies these attributes when the video mode is set, so they must precede
        // openView().
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        if (config_->vsync && !config_->fps30) SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);

        openView();

        // GLEW needs a current OpenGL context, which exists once the view is open; the capability
        // checks below depend on it in turn.
        if (glewInit() != GLEW_OK) throw Error("glewInit()");
        printDeviceInfo();

        // Settings the hardware cannot carry; saved so at exit.
        const SDL_Surface* screen = SDL_GetVideoSurface();
        // Without a video surface the depth counts as 0, which turns the shaders off just as a
        // 16-bit screen does.
        const int bits = screen && screen->format ? screen->format->BitsPerPixel : 0;
        if (!(ulk::isShaderSupported() && bits == 32)) config_->shader = false;
        if (!(ulk::isGLDriverSupported() && ulk::isNonPowerOfTwoTextureSupported())) config_->nonPowerOfTwo = false;
        if (!ulk::isVertexBufferObjectSupported()) config_->vertexBuffer = false;

        // Filled in after the checks above, so the resource manager is not asked for vertex
        // buffers the driver lacks.
        ResourceOptions options;
        options.audio = config_->audio;
        options.vertexBuffers = config_->vertexBuffer;
        resource_ = createResource(options);
        setActorResource(resource_);

        setDefaultBackgroundColor(ulk::vector4(0, 0, 0, 0.8f));
        new Selecter(getScreens().view);
        openTitlePanel();
    } catch (...) {
        // The destructor does not run on this path: leave no global behind
        // that names this half-built application.
        setActorResource(nullptr);
        // Dropped before Mix_CloseAudio(), while the mixer is still open for any sounds it holds.
        resource_.reset();
        services_.uninstall();
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (config_->audio) Mix_CloseAudio();
        setConfig(nullptr);
        theApp = nullptr;
        throw;
    }
}

bool isUsableResolution(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= kMaxResolutionSide && height <= kMaxResolutionSide;
}

void App::openView() {
    // A size that no screen has, or one that the video driver refuses,
    // falls back to 640 x 480, so that the player can reach the settings
    // again; the fallback is what the file holds after this run.
    if (!isUsableResolution(config_->width, config_->height)) {
        std::fprintf(stderr, "error: the resolution %dx%d is not usable; starting at 640x480\n", config_->width,
                     config_->height);
        // Both sides are replaced even if one was fine: 0x1080 becomes 640x480.
        config_->width = 640;
        config_->height = 480;
    }
    // The virtual screen stays 640 x 480 whatever the window measures; mouse positions and widget
    // layouts are given in its units.
    const ulk::vector2 guiSize(640, 480);
    const ulk::vector2 size(static_cast<float>(config_->width), static_cast<float>(config_->height));
    try {
        new View("zorvan", guiSize, size, config_->fullscreen);
        return;
    } catch (const std::exception& e) {
        // A refused 640x480 has no smaller size to fall back on, so the exception goes on to the
        // constructor's cleanup.
        if (config_->width == 640 && config_->height == 480) throw;
        std::fprintf(stderr, "error: the video mode %dx%d was refused (%s); starting at 640x480\n",
                     config_->width, config_->height, e.what());
    }
    config_->width = 640;
    config_->height = 480;
    // Keeps the fullscreen setting; a second refusal is not caught here and ends construction.
    new View("zorvan", guiSize, guiSize, config_->fullscreen);
}

App::~App() {
    if (ovo::View* view = ovo::getRootView()) {
        // Windows go first, while the resources, services and settings they may use still exist.
        // Clearing the layer pointers afterwards also keeps a late chat message from opening a new
        // chat window.
        view->deleteChildren();
        ScreenRegistry& screens = getScreens();
        screens.bottomLayer = screens.middleLayer = screens.topLayer = nullptr;
    }
    setActorResource(nullptr);
    resource_.reset();
    resetInputClient();
    dropInputServer();
    // No network thread outlives the services it reads.
    resetServerAppender();
    // Must come before the services and settings are released, since network code reads the port,
    // name and configuration mutex through them.
    joinAbandonedThreads();
    config_->save();
    if (IGame* game = getCurrentGame()) game->writeRecord();
    // Lets queued tasks finish before the scheduler is dropped.
    if (scheduler_) scheduler_->waitForAll();
    scheduler_.reset();
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (config_->audio) Mix_CloseAudio();
    rule::setServerRegistration(rule::TextSink());
    services_.uninstall();
    // The global pointer is cleared before the object behind it is destroyed, so getConfig() is
    // never left naming freed settings.
    setConfig(nullptr);
    config_.reset();
    if (theApp == this) theApp = nullptr;
}

void App::createScheduler() {
    if (scheduler_) {
        scheduler_->waitForAll();
        scheduler_.reset();
    }
    scheduler_ = std::make_shared<ulk::Scheduler>(config_->threadCount);
    // A running game is told of the replacement, because the previous scheduler has just been
    // released here.
    if (IGame* game = getCurrentGame()) game->updateScheduler();
}

void App::printDeviceInfo() {
    ulk::printGLInfo(std::cout);
    std::cout << "joystick\n";
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_JoystickName(i);
        std::printf("Joystick %d: %s\n", i, name ? name : "");
    }
    std::fflush(stdout);
    std::cout << "\n" << std::flush;
}

void App::update() {
    // The rules describe a hosted match in the server list while this
    // machine hosts.
    const bool hosting = isHosting();
    // The sink is swapped when the hosting state changes, not on every frame.
    if (hosting != rule::isHosting()) {
        if (hosting)
            rule::setServerRegistration([](const std::string& comment) { registerServer(comment); });
        else
            rule::setServerRegistration(rule::TextSink());
    }
    std::shared_ptr<IInputClient> client = getInputClient();
    // With a match in progress the client's frame is not begun from here.
    if (client && !getCurrentGame()) client->beginFrame();
    ovo::App::update();
    reapThreads();
}

bool App::handleEvent(ovo::Event* event) {
    if (event->type == ovo::EVENT_MOUSE_MOVE) {
        // The virtual-screen position: the aim compares it with the ship's
        // place on the 640 x 480 screen.
        mousePosition_ = static_cast<ovo::MouseEvent*>(event)->position;
        return true;
    }
    return ovo::App::handleEvent(event);
}

void App::loop() {
    // The adapter lives on the stack for the length of the loop, so a loop must not keep a
    // reference to it after returning.
    AppLoopHost host(*this);
    runLoops(host, *config_);
}

void App::loopVSync() {
    AppLoopHost host(*this);
    runVSyncLoop(host, *config_);
}

void App::loop60() {
    AppLoopHost host(*this);
    run60Loop(host, *config_);
}

void App::loop30() {
    AppLoopHost host(*this);
    run30Loop(host, *config_);
}

}  // namespace zorvan
