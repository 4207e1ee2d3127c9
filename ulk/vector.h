#pragma once

namespace ulk {

struct vector2 {
    float x, y;
    vector2() : x(0), y(0) {}
    vector2(float x_, float y_) : x(x_), y(y_) {}
};

struct vector3 {
    float x, y, z;
    vector3() : x(0), y(0), z(0) {}
    vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

// Positions (w = 1), directions (w = 0) and RGBA colours.
struct vector4 {
    float x, y, z, w;
    vector4() : x(0), y(0), z(0), w(0) {}
    vector4(float x_, float y_, float z_, float w_ = 1.0f) : x(x_), y(y_), z(z_), w(w_) {}
};

}  // namespace ulk
