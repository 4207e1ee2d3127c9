/*
 * Turns mouse and stick movement into presses of the turn buttons and merges them with the other
 * controls into one input word. read takes one queued turn word per call and runs aim when the
 * queue is empty, so a turn already planned is played out before the next is measured. aim
 * compares the wanted direction with the ship's and queues whole turn frames.
 */
#include "zorvan/core/InputStateSender.h"

#include <cmath>

#include "zorvan/core/IInput.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/InputDevices.h"

namespace zorvan {

namespace {
IInputDevices* devices = nullptr;

constexpr uint16_t kTurnLeft = 0x0100;   // button 4
constexpr uint16_t kTurnRight = 0x0200;  // button 5
constexpr float kMouseMoveThreshold = 4.0f;
constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr float kDegreesPerTurnFrame = 6.0f;
}  // namespace

IInputDevices* getInputDevices() { return devices; }
void setInputDevices(IInputDevices* d) { devices = d; }

InputStateSender::InputStateSender() : current(0), previous(0) {
    if (devices) mouseReference_ = devices->getMousePosition();
}

void InputStateSender::aim() {
    ShipAim ship;
    if (!locator_ || !locator_(ship)) return;

    ulk::vector2 stick = devices ? devices->readExtraStick() : ulk::vector2();
    stick.y = -stick.y;
    // Without devices the mouse equals its reference, so it counts as unmoved.
    const ulk::vector2 mouse = devices ? devices->getMousePosition() : mouseReference_;
    const float threshold = devices ? devices->getStickThreshold() : 0.0f;

    ulk::vector2 f = ship.direction;
    f.normalize();

    ulk::vector2 target;
    bool stickAim = false;
    bool mouseAim = false;
    if (stick.length() > threshold) {
        target = stick;
        target.normalize();
        stickAim = true;
    }
    ulk::vector2 moved = mouse;
    moved -= mouseReference_;
    // The reference stays put below the threshold, so slow movement adds up until it counts. A
    // moved mouse replaces the stick's target.
    if (moved.length() > kMouseMoveThreshold) {
        target = mouse;
        target -= ship.screen;
        target.normalize();
        target.y = -target.y;
        mouseAim = true;
        mouseReference_ = mouse;
    }
    if (!stickAim && !mouseAim) return;

    const float degrees = std::fabs(ulk::vector2::angleBetween(target, f)) / kRadiansPerDegree;
    // A zero target or direction gives no angle: nothing to turn.
    if (!std::isfinite(degrees)) return;
    // Rounded down: 45 degrees give 7 steps, and less than 6 give none, which stops the ship
    // swinging around its target.
    const int steps = static_cast<int>(degrees / kDegreesPerTurnFrame);
    if (steps < 1) return;

    const ulk::vector2 r(-f.y, f.x);
    // r is the direction turned a quarter counterclockwise. A target straight behind gives 0 and
    // turns right.
    const uint16_t turn = ulk::dot(r, target) <= 0.0f ? kTurnRight : kTurnLeft;
    auto client = getInputClient();
    const int32_t delay = client ? client->getDelay() : 0;
    if (delay == 0 && stickAim) {
        turnQueue_.push_back(turn);
        return;
    }
    for (int i = 0; i < steps; ++i) turnQueue_.push_back(turn);
    // Empty words cover the input delay, so the next aim sees these turns carried out.
    for (int32_t i = 0; i < delay; ++i) turnQueue_.push_back(0);
}

uint16_t InputStateSender::read() {
    if (turnQueue_.empty()) aim();

    uint16_t turnWord = 0;
    if (!turnQueue_.empty()) {
        turnWord = turnQueue_.front();
        turnQueue_.pop_front();
    }
    if (!devices) return turnWord;

    const uint32_t buttons = devices->getMouseButtons();
    uint16_t mouseBits = 0;
    if (buttons & kMouseLeft)
        mouseBits = inputButton(0);
    else if (buttons & kMouseRight)
        mouseBits = inputButton(1);
    else if (buttons & kMouseMiddle)
        mouseBits = inputButton(3);
    return static_cast<uint16_t>(devices->getKeyboardInput() | devices->getJoystickInput() | mouseBits | turnWord);
}

}  // namespace zorvan
