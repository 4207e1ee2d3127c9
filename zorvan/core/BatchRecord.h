#pragma once
#include <cstdint>

#include "ulk/matrix.h"

namespace zorvan {

// What a particle hands to the batch drawing: texture rectangle, colour and
// model matrix of one quad. Never serialized.
struct BatchRecord {
    BatchRecord() : uMax(1), vMax(1), uMin(0), vMin(0), color{255, 255, 255, 255} {}

    float uMax, vMax, uMin, vMin;
    uint8_t color[4];  // R, G, B, A
    ulk::matrix44 matrix;
};

}  // namespace zorvan
