#pragma once
#include <cstdint>

#include "ulk/bstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/IInput.h"

namespace zorvan {

// This frame's word and the previous frame's, with the bit tests of every
// input. A template over the interface so that the input stream can be the
// match's IInputStream as well; BaseInput<> is the plain record.
template <typename Base = IInput>
class BaseInput : public Base {
public:
    BaseInput() : current_(0), previous_(0) {}

    bool isUp() const override { return (current_ & kInputUp) != 0; }
    bool isDown() const override { return (current_ & kInputDown) != 0; }
    bool isLeft() const override { return (current_ & kInputLeft) != 0; }
    bool isRight() const override { return (current_ & kInputRight) != 0; }
    bool isHeld(int n) const override { return (current_ & inputButton(n)) != 0; }
    bool isPushed(int n) const override {
        const uint16_t bit = inputButton(n);
        return (current_ & bit) && !(previous_ & bit);
    }
    bool isReleased(int n) const override {
        const uint16_t bit = inputButton(n);
        return !(current_ & bit) && (previous_ & bit);
    }
    // current (2 bytes), previous (2 bytes)
    void serialize(ulk::bostream& out) const override { writeRecord(out); }

    uint16_t getCurrentWord() const { return current_; }
    uint16_t getPreviousWord() const { return previous_; }

protected:
    void writeRecord(ulk::bostream& out) const {
        ulk::writeValue(out, current_);
        ulk::writeValue(out, previous_);
    }
    void readRecord(ulk::bistream& in) {
        ulk::readValue(in, current_);
        ulk::readValue(in, previous_);
    }

    uint16_t current_;
    uint16_t previous_;
};

}  // namespace zorvan
