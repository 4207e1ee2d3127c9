/*
 * Turns the keyboard, joystick and mouse into 16-bit input words. The get functions fetch SDL's
 * current state, and the settings where they are needed, and hand them to functions that take both
 * as arguments. A joystick takes two steps: readJoystickFrom() fills a JoystickState, then
 * joystickWord() turns that into bits. Nothing is kept between calls.
 */
#include "zorvan/app/InputDevices.h"

#include <cstring>

#include "zorvan/app/App.h"
#include "zorvan/core/Config.h"

namespace zorvan {

namespace {

// A configured key code outside SDL's table reads as not held.
bool held(const Uint8* keys, int keyCount, int32_t code) {
    return keys && code >= 0 && code < keyCount && keys[code];
}

int32_t axis(SDL_Joystick* joystick, int32_t index) {
    if (index < 0 || index >= SDL_JoystickNumAxes(joystick)) return 0;
    return SDL_JoystickGetAxis(joystick, index);
}

}  // namespace

void JoystickState::clear() {
    std::memset(buttons, 0, sizeof buttons);
    x = y = extraX = extraY = 0;
}

uint16_t keyboardWord(const Uint8* keys, int keyCount, const Config& config) {
    uint16_t word = 0;
    // Up is tested first, so up and down held together give up alone. The arrow keys work beside
    // the configured ones.
    if (held(keys, keyCount, config.key[6]) || held(keys, keyCount, SDLK_UP))
        word |= kInputUp;
    else if (held(keys, keyCount, config.key[7]) || held(keys, keyCount, SDLK_DOWN))
        word |= kInputDown;
    if (held(keys, keyCount, config.key[8]) || held(keys, keyCount, SDLK_RIGHT))
        word |= kInputRight;
    else if (held(keys, keyCount, config.key[9]) || held(keys, keyCount, SDLK_LEFT))
        word |= kInputLeft;
    for (int n = 0; n < 6; ++n) {
        if (held(keys, keyCount, config.key[n])) word |= inputButton(n);
    }
    return word;
}

uint16_t joystickWord(const JoystickState& state, const Config& config) {
    // The threshold is the file's as read: its negation in 64 bits.
    const int64_t t = config.threshold1;
    uint16_t word = 0;
    // The comparison is strict: with a threshold of 8000, -8000 is still centred and -8001 is up.
    if (state.y < -t)
        word |= kInputUp;
    else if (state.y > t)
        word |= kInputDown;
    if (state.x > t)
        word |= kInputRight;
    else if (state.x < -t)
        word |= kInputLeft;
    for (int n = 0; n < 6; ++n) {
        // A pad setting is an index into the bytes: 3 is a button, 17 is axis 2 past the negative
        // threshold, and -1 or 22 reads as not pressed.
        const int32_t pad = config.pad[n];
        if (pad >= 0 && pad < JoystickState::kByteCount && state.buttons[pad])
            word |= inputButton(n);
    }
    return word;
}

uint16_t mouseWord(uint32_t buttons) {
    // One button counts at a time, so left and right together give 0x10.
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) return 0x10;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) return 0x20;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) return 0x80;
    return 0;
}

void readJoystickFrom(SDL_Joystick* joystick, const Config& config, JoystickState& state) {
    // Cleared first, so a missing device or missing buttons leave zeros and not the last reading.
    state.clear();
    if (!joystick) return;
    const int buttons = SDL_JoystickNumButtons(joystick);
    // Stops at 16, since the bytes from there on hold the axis directions.
    for (int i = 0; i < 16 && i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick, i) ? 1 : 0;
    const int64_t t = config.threshold1;  // as read: negated in 64 bits
    for (int a = 0; a < 3; ++a) {
        const int32_t value = axis(joystick, 2 + a);
        state.buttons[16 + 2 * a] = value > t ? 1 : 0;
        state.buttons[17 + 2 * a] = value < -t ? 1 : 0;
    }
    state.x = axis(joystick, 0);
    state.y = axis(joystick, 1);
    // Axes 0 and 1 are already x and y, so a setting below 2 leaves the extra axis at 0.
    if (config.daxis1 > 1) state.extraX = axis(joystick, config.daxis1);
    if (config.daxis2 > 1) state.extraY = axis(joystick, config.daxis2);
    if (config.hat && SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        // The hat overwrites the stick, but just in the directions it is pushed; a centred hat
        // leaves x and y alone.
        if (hat & SDL_HAT_UP) state.y = -32767;
        if (hat & SDL_HAT_DOWN) state.y = 32767;
        if (hat & SDL_HAT_LEFT) state.x = -32767;
        if (hat & SDL_HAT_RIGHT) state.x = 32767;
    }
}

uint16_t getKeyboardInput() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    return keyboardWord(keys, count, getConfig());
}

void readJoystick(JoystickState& state) { readJoystickFrom(getJoystick(), getConfig(), state); }

uint16_t joystickInputFrom(SDL_Joystick* joystick, const Config& config) {
    // Without a device nothing is pressed, whatever the thresholds say (a
    // negative one would read the centred stick as pushed).
    if (!joystick) return 0;
    JoystickState state;
    readJoystickFrom(joystick, config, state);
    return joystickWord(state, config);
}

uint16_t getJoystickInput() { return joystickInputFrom(getJoystick(), getConfig()); }

uint16_t getMouseInput() { return mouseWord(SDL_GetMouseState(nullptr, nullptr)); }

}  // namespace zorvan
