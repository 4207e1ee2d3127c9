#include "ulk/matrix.h"

#include <cmath>
#include <utility>

namespace ulk {

namespace {

// Axis-angle rotation in rows, the axis used as given.
void axisRotation(float angle, const vector3& axis, float r[3][3]) {
    float a = angle * kDegreesToRadians;
    float c = std::cos(a);
    float s = std::sin(a);
    float e = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    r[0][0] = x * x * e + c;
    r[0][1] = x * y * e - z * s;
    r[0][2] = x * z * e + y * s;
    r[1][0] = x * y * e + z * s;
    r[1][1] = y * y * e + c;
    r[1][2] = y * z * e - x * s;
    r[2][0] = x * z * e - y * s;
    r[2][1] = y * z * e + x * s;
    r[2][2] = z * z * e + c;
}

// M = M * R for a 3x3 R (rows) acting on the first three columns of an
// N-row column-major matrix; the other columns stay.
template <int N>
void postMultiply3(float* m, const float r[3][3]) {
    float col[3][N];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < N; ++i) col[c][i] = m[N * c + i];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < N; ++i)
            m[N * c + i] = col[0][i] * r[0][c] + col[1][i] * r[1][c] + col[2][i] * r[2][c];
}

// Columns a and b of a 4x4 turned in their plane: a' = a c + b s, b' = b c - a s.
void turnColumns(float* m, int a, int b, float angle) {
    float rad = angle * kDegreesToRadians;
    float c = std::cos(rad);
    float s = std::sin(rad);
    for (int i = 0; i < 4; ++i) {
        float ca = m[4 * a + i];
        float cb = m[4 * b + i];
        m[4 * a + i] = ca * c + cb * s;
        m[4 * b + i] = ca * -s + cb * c;
    }
}

}  // namespace

// ---- matrix22 ----

void matrix22::rotate(float angle) {
    float rad = angle * kDegreesToRadians;
    float c = std::cos(rad);
    float s = std::sin(rad);
    float c0 = m[0], c1 = m[1], d0 = m[2], d1 = m[3];
    // Rotation columns: (c, s) and (-s, c).
    m[0] = c0 * c + d0 * s;
    m[1] = c1 * c + d1 * s;
    m[2] = c0 * -s + d0 * c;
    m[3] = c1 * -s + d1 * c;
}

matrix22 matrix22::multiply(const matrix22& a, const matrix22& b) {
    matrix22 r;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) r.m[2 * c + i] = a.m[i] * b.m[2 * c] + a.m[2 + i] * b.m[2 * c + 1];
    return r;
}

// ---- matrix33 ----

void matrix33::rotate(float angle, const vector3& axis) {
    float r[3][3];
    axisRotation(angle, axis, r);
    postMultiply3<3>(m, r);
}

matrix33 matrix33::multiply(const matrix33& a, const matrix33& b) {
    matrix33 r;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            r.m[3 * c + i] = a.m[i] * b.m[3 * c] + a.m[3 + i] * b.m[3 * c + 1] + a.m[6 + i] * b.m[3 * c + 2];
    return r;
}

// ---- matrix44 ----

matrix44 matrix44::multiply(const matrix44& a, const matrix44& b) {
    matrix44 r;
    for (int c = 0; c < 4; ++c) {
        const float* bc = b.m + 4 * c;
        for (int i = 0; i < 4; ++i)
            r.m[4 * c + i] = a.m[i] * bc[0] + a.m[4 + i] * bc[1] + a.m[8 + i] * bc[2] + a.m[12 + i] * bc[3];
    }
    return r;
}

void matrix44::translate(float x, float y, float z) {
    for (int i = 0; i < 4; ++i) m[12 + i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

void matrix44::scale(float x, float y, float z) {
    for (int i = 0; i < 4; ++i) {
        m[i] *= x;
        m[4 + i] *= y;
        m[8 + i] *= z;
    }
}

// Rx has columns (1,0,0), (0,c,s), (0,-s,c): columns 1 and 2 turn.
void matrix44::rotateX(float angle) { turnColumns(m, 1, 2, angle); }
// Ry has columns (c,0,-s), (0,1,0), (s,0,c): columns 2 and 0 turn.
void matrix44::rotateY(float angle) { turnColumns(m, 2, 0, angle); }
// Rz has columns (c,s,0), (-s,c,0), (0,0,1): columns 0 and 1 turn.
void matrix44::rotateZ(float angle) { turnColumns(m, 0, 1, angle); }

void matrix44::rotate(float angle, const vector3& axis) {
    float r[3][3];
    axisRotation(angle, axis, r);
    postMultiply3<4>(m, r);
}

void matrix44::rotateEuler(float ax, float ay, float az) {
    rotateZ(az);
    rotateX(ax);
    rotateY(ay);
}

// Gauss-Jordan elimination on the stored columns (which inverts the
// transpose in row terms, and so the matrix itself in storage terms).
// The pivot is the largest remaining entry of its column position rather
// than always the diagonal one: without that search, an invertible matrix
// with a zero on the diagonal (a quarter turn, a model aligned to +z)
// came out as NaN, and tiny pivots lost most of the precision. When no
// swap is needed the arithmetic is that of plain diagonal elimination.
void matrix44::invert() {
    float a[4][4];
    float b[4][4];
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            a[j][k] = m[4 * j + k];
            b[j][k] = (j == k) ? 1.0f : 0.0f;
        }
    for (int i = 0; i < 4; ++i) {
        int p = i;
        for (int j = i + 1; j < 4; ++j)
            if (std::fabs(a[j][i]) > std::fabs(a[p][i])) p = j;
        if (p != i)
            for (int k = 0; k < 4; ++k) {
                std::swap(a[i][k], a[p][k]);
                std::swap(b[i][k], b[p][k]);
            }
        float pivot = a[i][i];
        for (int k = 0; k < 4; ++k) {
            a[i][k] /= pivot;
            b[i][k] /= pivot;
        }
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            float f = a[j][i];
            for (int k = 0; k < 4; ++k) {
                a[j][k] -= f * a[i][k];
                b[j][k] -= f * b[i][k];
            }
        }
    }
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) m[4 * j + k] = b[j][k];
}

void matrix44::invertRigid() {
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
    float tx = m[12], ty = m[13], tz = m[14];
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    translate(-tx, -ty, -tz);
}

namespace {

// The direction to align to, normalised, with the fixed lean for a
// vertical one.
vector3 alignAxis(const vector4& direction) {
    vector3 f(direction.x, direction.y, direction.z);
    f.normalize();
    if (std::fabs(f.y) >= 1.0f) {
        f.x = 0.001f;
        f.normalize();
    }
    return f;
}

// R with columns f, up, side, post-multiplied.
void alignTo(float* m, const vector3& f) {
    vector3 side = normalize(cross(f, vector3(0.0f, 1.0f, 0.0f)));
    vector3 up = normalize(cross(side, f));
    float r[3][3] = {{f.x, up.x, side.x}, {f.y, up.y, side.y}, {f.z, up.z, side.z}};
    postMultiply3<4>(m, r);
}

}  // namespace

void matrix44::alignToDirection(const vector4& direction) { alignTo(m, alignAxis(direction)); }

void matrix44::alignToDirectionUpright(const vector4& direction) {
    vector3 f = alignAxis(direction);
    alignTo(m, f);
    if (f.x < 0.0f) rotateX(180.0f);
}

}  // namespace ulk
