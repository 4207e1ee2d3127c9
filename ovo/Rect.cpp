/*
 * Clips rectangles and clamps values to a range.
 */
#include "ovo/Rect.h"

#include <algorithm>

namespace ovo {

void Rect::intersect(const Rect& other) {
    // Rectangles that only share an edge pass this test and leave a strip of zero width or height.
    if (left > other.right || right < other.left || bottom < other.top || top > other.bottom) {
        *this = Rect();
        return;
    }
    right = std::min(right, other.right);
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    bottom = std::min(bottom, other.bottom);
}

float clampToRange(float value, const Range& range) {
    if (value > range.maximum) value = range.maximum;
    // Coming second, the minimum wins when the range is inverted.
    if (value < range.minimum) value = range.minimum;
    return value;
}

}  // namespace ovo
