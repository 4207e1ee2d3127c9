/*
 * Gets the angle between two vectors from their dot product.
 */
#include "ulk/vector.h"

namespace ulk {

float vector2::angleBetween(const vector2& a, const vector2& b) {
    return std::acos(dot(a, b) / (b.length() * a.length()));
}

}  // namespace ulk
