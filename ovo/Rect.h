#pragma once
#include "ulk/vector.h"

namespace ovo {

// GUI rectangle, four floats in the order right, left, top, bottom; y grows
// downwards, so top is the smaller y. A window's local rectangle is
// (width, 0, 0, height).
struct Rect {
    float right, left, top, bottom;

    Rect() : right(0), left(0), top(0), bottom(0) {}
    Rect(float right_, float left_, float top_, float bottom_)
        : right(right_), left(left_), top(top_), bottom(bottom_) {}
    // From the top-left corner and the size.
    static Rect fromPositionSize(const ulk::vector2& position, const ulk::vector2& size) {
        return Rect(position.x + size.x, position.x, position.y, position.y + size.y);
    }

    float width() const { return right - left; }
    float height() const { return bottom - top; }

    // Edges included.
    bool contains(const ulk::vector2& point) const {
        return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
    }
    // Clips to other; disjoint rectangles leave all four values 0.
    void intersect(const Rect& other);
};

// (minimum, maximum).
struct Range {
    float minimum, maximum;
    Range() : minimum(0), maximum(0) {}
    Range(float minimum_, float maximum_) : minimum(minimum_), maximum(maximum_) {}
};

// The maximum is applied first, then the minimum.
float clampToRange(float value, const Range& range);

}  // namespace ovo
