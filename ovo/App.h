#pragma once
#include <SDL.h>

#include <map>
#include <string>

#include "ovo/Event.h"
#include "ovo/Object.h"
#include "ulk/vector.h"

namespace ovo {

class EventDispatcher;
class Font;
class View;
class Window;

// The toolkit's single application object: starts SDL, owns the event
// dispatcher, the default colours and the fonts, translates SDL events and
// deletes windows whose close request has been dispatched.
class App : public Object {
public:
    // Starts SDL for timer, video and joystick; throws std::runtime_error
    // with SDL's text when that fails.
    App(int argc, char** argv);
    // Fonts, the root view and its tree, SDL, then the queue.
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    virtual void loop();
    // Polls and translates SDL events, dispatches, updates the root view.
    virtual void update();
    virtual void draw();
    // Sees every event after its subscribers.
    virtual bool handleEvent(Event* event);
    // loop(), then the application deletes itself.
    virtual int run();
    virtual void exit();
    virtual void loadDefaultFont();
    virtual EventDispatcher* getDispatcher();
    virtual const ulk::vector4& getDefaultForegroundColor();
    virtual const ulk::vector4& getDefaultBackgroundColor();
    virtual const ulk::vector4& getDefaultBorderColor();
    virtual Font* getDefaultFont();
    virtual Font* getFont(const std::string& file, int size);
    virtual Window* getFocus();
    virtual Window* getHover();
    virtual View* getView();
    // Loads the font once per file and size; false when it cannot be opened.
    virtual bool addFont(const std::string& file, int size);
    // Deletes the font; the key stays mapped to nothing.
    virtual void removeFont(const std::string& key);
    virtual void setDefaultForegroundColor(const ulk::vector4& color);
    virtual void setDefaultBackgroundColor(const ulk::vector4& color);
    virtual void setDefaultBorderColor(const ulk::vector4& color);
    virtual void setFontFile(const std::string& name);
    virtual void setDefaultFont(Font* font);
    virtual void setFontSize(int size);
    virtual void setFocus(Window* window);
    virtual void setHover(Window* window);
    virtual void setView(View* view);

    // The toolkit event of one SDL event, or null for one that is not
    // translated. Destinations are the current focus or hover window.
    Event* translate(const SDL_Event& event);

    // A window is going away: the focus, hover and view fields let go of it
    // without any notice.
    void forgetWindow(Window* window);

    bool isQuitting() const { return quit_; }
    const std::string& getFontFile() const { return fontFile_; }
    int getFontSize() const { return fontSize_; }
    int getArgc() const { return argc_; }
    char** getArgv() const { return argv_; }

private:
    EventDispatcher* dispatcher_;
    int argc_;
    char** argv_;
    ulk::vector4 defaultForegroundColor_;
    ulk::vector4 defaultBackgroundColor_;
    ulk::vector4 defaultBorderColor_;
    std::string fontFile_;
    int fontSize_;
    Font* defaultFont_;
    std::map<std::string, Font*> fonts_;
    bool quit_;
    View* view_;
    Window* focus_;
    Window* hover_;
};

// The single application, null when none exists.
App* getApp();

// The key of a font in the application's map: "%s_%d" of file and size.
std::string fontKey(const std::string& file, int size);

}  // namespace ovo
