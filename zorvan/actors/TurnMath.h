#pragma once
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace zorvan {

// v turned by degrees about z (counter-clockwise seen from +z), all four
// components through the rotation matrix, as every copy of the match does it.
inline ulk::vector4 turnAboutZ(const ulk::vector4& v, float degrees) {
    ulk::matrix44 m;
    m.rotateZ(degrees);
    return ulk::matrix44::transform(m, v);
}

// v turned by degrees about an axis through the origin.
inline ulk::vector4 turnAbout(const ulk::vector4& v, float degrees, const ulk::vector4& axis) {
    ulk::matrix44 m;
    m.rotate(degrees, axis);
    return ulk::matrix44::transform(m, v);
}

}  // namespace zorvan
