#pragma once
#include <cstdint>

#include "zorvan/core/RefCounter.h"

namespace zorvan {

// Reads the local controls once per frame. The match reads and writes the
// two words directly.
class InputStateSender : public RefCounter {
public:
    InputStateSender() : current(0), previous(0) {}

    // This frame's 16-bit word of the local controls.
    virtual uint16_t read() = 0;

    uint16_t current;
    uint16_t previous;
};

}  // namespace zorvan
