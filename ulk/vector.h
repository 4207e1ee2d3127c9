#pragma once
#include <cmath>

namespace ulk {

struct vector2 {
    float x, y;
    vector2() : x(0), y(0) {}
    vector2(float x_, float y_) : x(x_), y(y_) {}

    float length() const { return std::sqrt(x * x + y * y); }
    // Unit length in place; a zero vector stays as it is.
    void normalize();
    // Radians in [0, pi]. The cosine is not clamped: a zero vector gives NaN.
    static float angleBetween(const vector2& a, const vector2& b);

    vector2& operator+=(const vector2& b) { x += b.x; y += b.y; return *this; }
    vector2& operator-=(const vector2& b) { x -= b.x; y -= b.y; return *this; }
    vector2& operator*=(float s) { x *= s; y *= s; return *this; }
};

struct vector3 {
    float x, y, z;
    vector3() : x(0), y(0), z(0) {}
    vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit length in place; a zero vector stays as it is.
    void normalize();

    vector3& operator+=(const vector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    vector3& operator-=(const vector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

// Positions (w = 1), directions (w = 0) and RGBA colours.
// Every 3-D operation below works on x, y, z and keeps w of the left
// operand: a position stays a position, a direction stays a direction.
struct vector4 {
    float x, y, z, w;
    vector4() : x(0), y(0), z(0), w(0) {}
    vector4(float x_, float y_, float z_, float w_ = 1.0f) : x(x_), y(y_), z(z_), w(w_) {}

    // Length of x, y, z.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // x, y, z to unit length in place, w untouched; a zero vector stays.
    void normalize();

    vector4& operator+=(const vector4& b) { x += b.x; y += b.y; z += b.z; return *this; }
    vector4& operator-=(const vector4& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    vector4& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

inline void vector2::normalize() {
    float len = length();
    if (len == 0.0f) return;
    x /= len;
    y /= len;
}

inline void vector3::normalize() {
    float len = length();
    if (len == 0.0f) return;
    x /= len;
    y /= len;
    z /= len;
}

inline void vector4::normalize() {
    float len = length();
    if (len == 0.0f) return;
    x /= len;
    y /= len;
    z /= len;
}

inline float dot(const vector2& a, const vector2& b) { return a.x * b.x + a.y * b.y; }
inline float dot(const vector3& a, const vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float dot(const vector4& a, const vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline vector3 cross(const vector3& a, const vector3& b) {
    return vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// w taken from a.
inline vector4 cross(const vector4& a, const vector4& b) {
    return vector4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, a.w);
}

inline vector3 normalize(vector3 v) { v.normalize(); return v; }
// Copy with x, y, z at unit length, w copied.
inline vector4 normalize(vector4 v) { v.normalize(); return v; }

// (v.x s, v.y s, v.z s, 1): a direction scaled into a point.
inline vector4 scaledPoint(const vector3& v, float s) { return vector4(v.x * s, v.y * s, v.z * s, 1.0f); }

inline vector2 operator+(vector2 a, const vector2& b) { return a += b; }
inline vector2 operator-(vector2 a, const vector2& b) { return a -= b; }
inline vector2 operator-(const vector2& a) { return vector2(-a.x, -a.y); }
inline vector2 operator*(vector2 a, float s) { return a *= s; }
inline vector2 operator*(float s, vector2 a) { return a *= s; }

inline vector3 operator+(vector3 a, const vector3& b) { return a += b; }
inline vector3 operator-(vector3 a, const vector3& b) { return a -= b; }
inline vector3 operator-(const vector3& a) { return vector3(-a.x, -a.y, -a.z); }
inline vector3 operator*(vector3 a, float s) { return a *= s; }
inline vector3 operator*(float s, vector3 a) { return a *= s; }

inline vector4 operator+(vector4 a, const vector4& b) { return a += b; }
inline vector4 operator-(vector4 a, const vector4& b) { return a -= b; }
inline vector4 operator-(const vector4& a) { return vector4(-a.x, -a.y, -a.z, a.w); }
inline vector4 operator*(vector4 a, float s) { return a *= s; }
inline vector4 operator*(float s, vector4 a) { return a *= s; }

}  // namespace ulk
