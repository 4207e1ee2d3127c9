#pragma once
#include <cstdint>

#include "ulk/vector.h"

namespace zorvan {

// Mouse button mask as the devices report it (SDL's button masks).
enum MouseButtons : uint32_t {
    kMouseLeft = 1,
    kMouseMiddle = 2,
    kMouseRight = 4,
};

// The local controls as the input word is built from them; the application
// shell implements it over the keyboard, the joystick and the mouse.
class IInputDevices {
public:
    virtual ~IInputDevices() {}
    // Direction and button bits from the keyboard and from the joystick.
    virtual uint16_t getKeyboardInput() = 0;
    virtual uint16_t getJoystickInput() = 0;
    // The joystick's second stick (extra x, extra y) as read, y downwards.
    virtual ulk::vector2 readExtraStick() = 0;
    // The application's last known mouse position, in pixels, y downwards.
    virtual ulk::vector2 getMousePosition() = 0;
    virtual uint32_t getMouseButtons() = 0;
    // The configuration's "threshold2": below it the second stick does not aim.
    virtual float getStickThreshold() = 0;
};

// Null (the default) reads as no control touched.
IInputDevices* getInputDevices();
void setInputDevices(IInputDevices* devices);

}  // namespace zorvan
