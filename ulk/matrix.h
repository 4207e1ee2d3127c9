#pragma once

namespace ulk {

// Column-major storage throughout: element (row r, column c) at m[N*c + r].
struct matrix22 {
    float m[4];
    matrix22() : m{1, 0, 0, 1} {}
};

struct matrix33 {
    float m[9];
    matrix33() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
};

// Translation at m[12], m[13], m[14], as OpenGL loads it.
struct matrix44 {
    float m[16];
    matrix44() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
};

}  // namespace ulk
