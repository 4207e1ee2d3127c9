/*
 * Turns SDL events into toolkit events, posts them to the dispatcher, and then updates and draws
 * the root view, once per pass of loop(). Keys and joystick input go to the focus window and mouse
 * input to the hover window, both as they stand when the event is translated. Fonts live in a map
 * under the key made by fontKey(), and the first one loaded becomes the default. A close request
 * ends in handleEvent(), or in the destructor if it was still queued at shutdown.
 */
#include "ovo/App.h"

#include <stdexcept>

#include "ovo/DDItem.h"
#include "ovo/Error.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Font.h"
#include "ovo/View.h"
#include "ovo/Window.h"
#include "platform/SystemFont.h"
#include "ulk/text.h"

namespace ovo {

namespace {

App* theApp = nullptr;

}  // namespace

App* getApp() { return theApp; }

// For example "a.ttf" at size 12 gives "a.ttf_12", which is also the form removeFont() expects.
std::string fontKey(const std::string& file, int size) { return ulk::format("%s_%d", file.c_str(), size); }

App::App(int argc, char** argv)
    : dispatcher_(nullptr),
      argc_(argc),
      argv_(argv),
      defaultForegroundColor_(1, 1, 1, 1),
      defaultBackgroundColor_(0, 0, 0, 0.7f),
      defaultBorderColor_(1, 1, 1, 1),
      fontSize_(12),
      defaultFont_(nullptr),
      quit_(false),
      view_(nullptr),
      focus_(nullptr),
      hover_(nullptr) {
    theApp = this;
    dispatcher_ = new EventDispatcher();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        // The destructor will not run: leave no dangling global behind.
        std::string text = SDL_GetError();
        // The message was copied into a string first, because SDL_GetError() returns a pointer
        // into SDL's own buffer.
        SDL_Quit();
        delete dispatcher_;
        dispatcher_ = nullptr;
        theApp = nullptr;
        throw std::runtime_error(text);
    }
    // Without this SDL 1.2 leaves keysym.unicode at 0, and translate() would have no character to
    // pass on.
    SDL_EnableUNICODE(1);
    // A held key repeats after 500 ms and then every 30 ms, arriving as further SDL_KEYDOWN
    // events.
    SDL_EnableKeyRepeat(500, 30);
    // Only the path is stored here; no font is loaded until loadDefaultFont() or addFont() runs.
    fontFile_ = platform::systemFontPath();
}

// The root view is released while dispatcher_ and theApp are still set, so code that runs as the
// tree goes down can reach both.
App::~App() {
    for (auto& entry : fonts_) delete entry.second;
    fonts_.clear();
    defaultFont_ = nullptr;
    if (View* root = getRootView()) root->release();
    SDL_Quit();
    // Windows that asked to be closed are detached and belong to no tree:
    // delete them here rather than leak them with their requests.
    while (Event* event = dispatcher_->takeFront()) {
        if (event->type == EVENT_CLOSE_REQUEST && event->source) {
            // The pointer is read out first, since the event holding it is deleted before the
            // window is released.
            Window* source = event->source;
            delete event;
            source->release();
        } else {
            delete event;
        }
    }
    dispatcher_->clear();
    delete dispatcher_;
    dispatcher_ = nullptr;
    if (theApp == this) theApp = nullptr;
}

void App::loop() {
    while (!quit_) {
        update();
        draw();
        SDL_Delay(1);
    }
}

// The result is allocated with new and handed to the caller. Events about the application as a
// whole have a null destination, and so do input events while no window has the focus or hover.
Event* App::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_ACTIVEEVENT: {
        const bool gained = e.active.gain == 1;
        // The state field is a bit mask, but one SDL event yields at most one toolkit event: mouse
        // focus is tested first, then input focus, then activation.
        if (e.active.state & SDL_APPMOUSEFOCUS)
            return new Event(gained ? EVENT_APP_MOUSE_ENTER : EVENT_APP_MOUSE_LEAVE, nullptr, nullptr);
        if (e.active.state & SDL_APPINPUTFOCUS)
            return new Event(gained ? EVENT_APP_INPUT_FOCUS : EVENT_APP_INPUT_BLUR, nullptr, nullptr);
        if (e.active.state & SDL_APPACTIVE)
            return new Event(gained ? EVENT_APP_ACTIVATED : EVENT_APP_DEACTIVATED, nullptr, nullptr);
        return nullptr;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return new KeyboardEvent(e.type == SDL_KEYDOWN ? EVENT_KEY_DOWN : EVENT_KEY_UP, focus_,
                                 static_cast<int32_t>(e.key.keysym.sym), e.key.keysym.unicode);
    case SDL_MOUSEMOTION:
        return new MouseEvent(EVENT_MOUSE_MOVE, nullptr, hover_, ulk::vector2(e.motion.x, e.motion.y),
                              ulk::vector2(e.motion.xrel, e.motion.yrel), e.motion.state);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A button event carries the bit of the one button that changed, while a motion event
        // carries SDL's mask of all held buttons.
        return new MouseEvent(e.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP, nullptr, hover_,
                              ulk::vector2(e.button.x, e.button.y), ulk::vector2(0, 0),
                              mouseButtonBit(e.button.button));
    case SDL_JOYAXISMOTION:
        return new JoyEvent(EVENT_JOY_AXIS, focus_, e.jaxis.which, 0, e.jaxis.axis, e.jaxis.value);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return new JoyEvent(e.type == SDL_JOYBUTTONDOWN ? EVENT_JOY_BUTTON_DOWN : EVENT_JOY_BUTTON_UP, focus_,
                            e.jbutton.which, e.jbutton.button, 0, 0);
    case SDL_QUIT:
        return new Event(EVENT_QUIT, nullptr, nullptr);
    case SDL_VIDEORESIZE:
        return new ResizeEvent(EVENT_VIDEO_RESIZE, nullptr, nullptr, ulk::vector2(e.resize.w, e.resize.h),
                               ulk::vector2(0, 0));
    default:
        return nullptr;
    }
}

void App::update() {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) {
        dispatcher_->post(translate(e));
        // The quit event is posted before the flag ends the polling, so it is still dispatched in
        // this pass.
        if (e.type == SDL_QUIT) quit_ = true;
    }
    dispatcher_->dispatch();
    // The root is fetched after dispatching, because a handler may have released or replaced the
    // view.
    if (View* root = getRootView()) root->update();
}

void App::draw() {
    if (View* root = getRootView()) root->draw();
}

bool App::handleEvent(Event* event) {
    if (event->type == EVENT_CLOSE_REQUEST) {
        if (event->source) event->source->release();
        return true;
    }
    if (event->type == EVENT_DRAG_ENDED && !event->isHandled()) {
        // The cast gives null for a null source or another kind of window, and then nothing moves.
        if (DDItem* item = dynamic_cast<DDItem*>(event->source)) item->setPosition(item->getHomePosition());
        return false;
    }
    return false;
}

// The object must have been created with new. After release() no member may be touched, so the
// return value is a constant.
int App::run() {
    loop();
    release();
    return 0;
}

void App::exit() { quit_ = true; }

// Uses the file and size set at the time of the call, so setFontFile() and setFontSize() must come
// first to have an effect.
void App::loadDefaultFont() { addFont(fontFile_, fontSize_); }

EventDispatcher* App::getDispatcher() { return dispatcher_; }

const ulk::vector4& App::getDefaultForegroundColor() { return defaultForegroundColor_; }
const ulk::vector4& App::getDefaultBackgroundColor() { return defaultBackgroundColor_; }
const ulk::vector4& App::getDefaultBorderColor() { return defaultBorderColor_; }

Font* App::getDefaultFont() { return defaultFont_; }

Font* App::getFont(const std::string& file, int size) {
    auto found = fonts_.find(fontKey(file, size));
    return found == fonts_.end() ? nullptr : found->second;
}

Window* App::getFocus() { return focus_; }
Window* App::getHover() { return hover_; }
View* App::getView() { return view_; }

bool App::addFont(const std::string& file, int size) {
    const std::string key = fontKey(file, size);
    if (fonts_.count(key)) return true;
    Font* font = nullptr;
    try {
        font = new Font(file, size);
    } catch (const InitializeError&) {
        // Nothing was entered in the map, so a later call with the same file and size tries again.
        return false;
    }
    fonts_[key] = font;
    if (!defaultFont_) defaultFont_ = font;
    return true;
}

void App::removeFont(const std::string& key) {
    auto found = fonts_.find(key);
    if (found == fonts_.end()) return;
    // The default is cleared rather than replaced, so getDefaultFont() returns null until another
    // font is set or added.
    if (found->second == defaultFont_) defaultFont_ = nullptr;
    delete found->second;
    found->second = nullptr;
}

void App::setDefaultForegroundColor(const ulk::vector4& color) { defaultForegroundColor_ = color; }
void App::setDefaultBackgroundColor(const ulk::vector4& color) { defaultBackgroundColor_ = color; }
void App::setDefaultBorderColor(const ulk::vector4& color) { defaultBorderColor_ = color; }
void App::setFontFile(const std::string& name) { fontFile_ = name; }

void App::setDefaultFont(Font* font) {
    // The font is not entered in fonts_, so the destructor deletes it only if addFont() loaded it.
    if (font) defaultFont_ = font;
}

void App::setFontSize(int size) { fontSize_ = size; }

void App::setFocus(Window* window) {
    if (window == focus_) return;
    // Moving the focus from one window to another posts the loss first and then the gain. The
    // field changes at once, so keys translated after this call already go to the new window.
    if (focus_) dispatcher_->post(new Event(EVENT_FOCUS_LOST, nullptr, focus_));
    focus_ = window;
    dispatcher_->post(new Event(EVENT_FOCUS_GAINED, nullptr, window));
}

void App::setHover(Window* window) {
    if (window == hover_) return;
    if (hover_) dispatcher_->post(new Event(EVENT_MOUSE_LEAVE, nullptr, hover_));
    hover_ = window;
    dispatcher_->post(new Event(EVENT_MOUSE_ENTER, nullptr, window));
}

void App::setView(View* view) { view_ = view; }

void App::forgetWindow(Window* window) {
    if (focus_ == window) focus_ = nullptr;
    if (hover_ == window) hover_ = nullptr;
    // The view is compared as a Window pointer, by address only, so this works for a window that
    // is being destroyed.
    if (static_cast<Window*>(view_) == window) view_ = nullptr;
}

}  // namespace ovo
