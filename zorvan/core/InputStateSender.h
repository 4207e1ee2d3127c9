#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "ulk/vector.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// Builds the local player's input word once per frame from the controls,
// turning mouse and stick aiming into frames of the turn buttons.
class InputStateSender : public RefCounter {
public:
    // Where the local ship is: its position on the screen (pixels, y
    // downwards) and its direction (x, y of the ship's own direction).
    struct ShipAim {
        ulk::vector2 screen;
        ulk::vector2 direction;
    };
    // Fills the aim and returns true when the local player has a ship. The
    // match installs it; without one nothing is aimed.
    typedef std::function<bool(ShipAim&)> ShipLocator;

    InputStateSender();
    ~InputStateSender() override {}

    // This frame's word: keyboard | joystick | mouse buttons | turn word.
    // Virtual so that tests can play scripted words instead.
    virtual uint16_t read();

    void setShipLocator(ShipLocator locator) { locator_ = std::move(locator); }
    const std::deque<uint16_t>& getTurnQueue() const { return turnQueue_; }

    // This frame's and the previous frame's word; the match sets them.
    uint16_t current;
    uint16_t previous;

private:
    void aim();

    std::deque<uint16_t> turnQueue_;
    ulk::vector2 mouseReference_;
    ShipLocator locator_;
};

}  // namespace zorvan
