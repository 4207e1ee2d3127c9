#pragma once
#include <string>

#include "ulk/vector.h"

namespace zorvan {
class IResource;
}

namespace zorvan {

// What the match and the input clients ask of the application shell: the
// player's configured name and colour and the screen changes they trigger.
// The shell installs it; without one the name is empty, the colour
// (0, 0, 0, 1) and the screen operations do nothing.
class IShellServices {
public:
    virtual ~IShellServices() {}
    // The configuration's "scorename" and "color".
    virtual std::string getScoreName() = 0;
    virtual ulk::vector4 getScoreColor() = 0;
    virtual void openFadeToTitle() = 0;
    virtual void openPausePanel() = 0;
    virtual void restartPauseTimer() = 0;
    // The application's resource manager; null while there is none.
    virtual IResource* getResource() { return nullptr; }
    // Sets the root view's viewport, so that a match made next takes the
    // screen's size for its screen copies.
    virtual void applyRootViewport() {}
    // One line in the default font at a point of the 640 x 480 screen, in
    // the current colour; nothing without a font.
    virtual void drawScreenText(const ulk::vector2&, const std::wstring&) {}
};

IShellServices* getShellServices();
void setShellServices(IShellServices* services);

}  // namespace zorvan
