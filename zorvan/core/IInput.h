#pragma once
#include <cstdint>

#include "ulk/bstream.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// Bits of the 16-bit input word: four directions, then button n at bit 4 + n.
enum InputBits : uint16_t {
    kInputUp = 0x0001,
    kInputDown = 0x0002,
    kInputLeft = 0x0004,
    kInputRight = 0x0008,
};
inline uint16_t inputButton(int n) { return static_cast<uint16_t>(0x0010u << n); }

// One player's input as the ship controller reads it: this frame's word and
// the previous frame's.
class IInput : public RefCounter {
public:
    // Takes the next frame's word.
    virtual void update() = 0;
    virtual bool isUp() const = 0;
    virtual bool isDown() const = 0;
    virtual bool isLeft() const = 0;
    virtual bool isRight() const = 0;
    virtual bool isHeld(int n) const = 0;
    virtual bool isPushed(int n) const = 0;
    virtual bool isReleased(int n) const = 0;
    virtual void serialize(ulk::bostream& out) const = 0;
};

// A player's whole sequence of words as the match sees it; the match only
// reads its position (the replay clock). The sequence itself lives with the
// input side (zorvan/net).
class IInputStream : public IInput {
public:
    // Index of the next word to take.
    virtual uint32_t getCursor() const = 0;
    virtual uint32_t getWordCount() const = 0;
};

}  // namespace zorvan
