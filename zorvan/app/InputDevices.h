#pragma once
#include <SDL.h>

#include <cstdint>

#include "zorvan/core/IInput.h"

namespace zorvan {

class Config;


// One reading of the joystick; all zero without one.
struct JoystickState {
    // Bytes 0 .. 15: buttons; 16 .. 21: axes 2, 3, 4 past +threshold1 and
    // past -threshold1 in turn, so that "pad0" .. "pad5" can name them.
    static constexpr int kByteCount = 22;
    uint8_t buttons[kByteCount];
    int32_t x, y;
    int32_t extraX, extraY;

    JoystickState() { clear(); }
    void clear();
};

// The words of the current device state (SDL's key, joystick and mouse
// state); nothing is consumed.
uint16_t getKeyboardInput();
uint16_t getJoystickInput();
uint16_t getMouseInput();
void readJoystick(JoystickState& state);

// The same from a given state, for the settings given.
uint16_t keyboardWord(const Uint8* keys, int keyCount, const Config& config);
uint16_t joystickWord(const JoystickState& state, const Config& config);
// SDL's mouse button mask.
uint16_t mouseWord(uint32_t buttons);
void readJoystickFrom(SDL_Joystick* joystick, const Config& config, JoystickState& state);
// The joystick word of this device; 0 without one.
uint16_t joystickInputFrom(SDL_Joystick* joystick, const Config& config);

}  // namespace zorvan
