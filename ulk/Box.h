#pragma once
#include "ulk/vector.h"

namespace ulk {

// Axis-aligned 3-D box: max corner, then min corner (w = 1 on both).
struct Box {
    vector4 max;
    vector4 min;
    Box() : max(0, 0, 0, 1), min(0, 0, 0, 1) {}
};

// Axis-aligned 2-D box.
struct Rect {
    float maxX, maxY, minX, minY;
    Rect() : maxX(0), maxY(0), minX(0), minY(0) {}
};

}  // namespace ulk
