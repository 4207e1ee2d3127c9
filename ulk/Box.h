#pragma once
#include <cmath>

#include "ulk/vector.h"

namespace ulk {

// Axis-aligned 3-D box: max corner, then min corner (w = 1 on both).
// The tests below run in every collision pair, so they stay inline.
struct Box {
    vector4 max;
    vector4 min;

    Box() : max(0, 0, 0, 1), min(0, 0, 0, 1) {}
    // Centred on the origin with the given half size (sign ignored).
    explicit Box(const vector4& halfSize)
        : max(std::fabs(halfSize.x), std::fabs(halfSize.y), std::fabs(halfSize.z), 1),
          min(-std::fabs(halfSize.x), -std::fabs(halfSize.y), -std::fabs(halfSize.z), 1) {}
    // Spanned by two opposite corners given in any order.
    Box(const vector4& a, const vector4& b)
        : max(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, 1),
          min(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, 1) {}

    vector4 getCenter() const {
        return vector4(min.x + (max.x - min.x) * 0.5f, min.y + (max.y - min.y) * 0.5f,
                       min.z + (max.z - min.z) * 0.5f, 1);
    }

    Box translate(const vector4& v) const {
        return Box(vector4(min.x + v.x, min.y + v.y, min.z + v.z, 1),
                   vector4(max.x + v.x, max.y + v.y, max.z + v.z, 1));
    }

    // Strictly inside: a point on a face is outside.
    bool contains(const vector4& p) const {
        return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z &&
               p.z < max.z;
    }

    // Centre strictly inside the box grown by r on every side.
    bool containsSphere(const vector4& c, float r) const {
        return min.x - r < c.x && c.x < max.x + r && min.y - r < c.y && c.y < max.y + r &&
               min.z - r < c.z && c.z < max.z + r;
    }

    // Not symmetric on touching faces: this max must pass the other's min,
    // while this min may equal the other's max.
    bool overlaps(const Box& o) const {
        return max.x > o.min.x && !(min.x > o.max.x) && max.y > o.min.y && !(min.y > o.max.y) &&
               max.z > o.min.z && !(min.z > o.max.z);
    }
};

// p with x, y, z clamped into the box; w kept.
inline vector4 clampToBox(const vector4& p, const Box& b) {
    vector4 r = p;
    if (r.x < b.min.x) r.x = b.min.x;
    if (r.x > b.max.x) r.x = b.max.x;
    if (r.y < b.min.y) r.y = b.min.y;
    if (r.y > b.max.y) r.y = b.max.y;
    if (r.z < b.min.z) r.z = b.min.z;
    if (r.z > b.max.z) r.z = b.max.z;
    return r;
}

// Axis-aligned 2-D box.
struct Rect {
    float maxX, maxY, minX, minY;
    Rect() : maxX(0), maxY(0), minX(0), minY(0) {}
    // Centred on the origin with the given half size (sign ignored).
    explicit Rect(const vector2& halfSize)
        : maxX(std::fabs(halfSize.x)), maxY(std::fabs(halfSize.y)), minX(-std::fabs(halfSize.x)),
          minY(-std::fabs(halfSize.y)) {}
};

}  // namespace ulk
