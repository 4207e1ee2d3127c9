#pragma once
#include "ulk/vector.h"

namespace ulk {

// Degrees to radians, the same float factor everywhere so that every
// machine of a match builds the same matrices.
constexpr float kDegreesToRadians = 0.017453292f;

// Column-major storage throughout: element (row r, column c) at m[N*c + r].
// Every transform operation post-multiplies in place (M = M * T), as the
// fixed-function GL matrix calls do: the transform given last acts first.
// Angles are in degrees.
struct matrix22 {
    float m[4];
    matrix22() : m{1, 0, 0, 1} {}

    // Rows (c, -s), (s, c).
    void rotate(float angle);
    static matrix22 multiply(const matrix22& a, const matrix22& b);
};

struct matrix33 {
    float m[9];
    matrix33() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    // The nine values in row order (m00, m01, m02, m10, ...); stored column-major.
    matrix33(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
             float m22)
        : m{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}

    // About an axis that is taken as given (not normalised).
    void rotate(float angle, const vector3& axis);
    static matrix33 multiply(const matrix33& a, const matrix33& b);
    static vector3 transform(const matrix33& m, const vector3& v) {
        return vector3(m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z,
                       m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
                       m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z);
    }
};

// Translation at m[12], m[13], m[14], as OpenGL loads it.
struct matrix44 {
    float m[16];
    matrix44() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    static matrix44 multiply(const matrix44& a, const matrix44& b);
    // m * v, all four components: w = 1 takes the translation, w = 0 does not.
    static vector4 transform(const matrix44& m, const vector4& v) {
        return vector4(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12] * v.w,
                       m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13] * v.w,
                       m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14] * v.w,
                       m.m[3] * v.x + m.m[7] * v.y + m.m[11] * v.z + m.m[15] * v.w);
    }

    void translate(float x, float y, float z);
    void translate(const vector4& v) { translate(v.x, v.y, v.z); }
    void scale(float x, float y, float z);
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    // About an axis that is taken as given (not normalised).
    void rotate(float angle, const vector3& axis);
    void rotate(float angle, const vector4& axis) { rotate(angle, vector3(axis.x, axis.y, axis.z)); }
    // Rz(az) * Rx(ax) * Ry(ay).
    void rotateEuler(float ax, float ay, float az);

    // General inverse in place. A singular matrix gives infinities or NaN.
    void invert();
    // Inverse of a rotation followed by a translation; cheaper and exact
    // for such matrices, wrong for anything that scales or shears.
    void invertRigid();

    // Turns local +x onto the direction (x, y, z; w ignored), local +y
    // towards world +y. A vertical direction gets a small fixed lean.
    void alignToDirection(const vector4& direction);
    // The same, then half a turn about x when the direction points to -x,
    // so that a model keeps its top up.
    void alignToDirectionUpright(const vector4& direction);
};

}  // namespace ulk
