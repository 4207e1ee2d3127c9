#include <gtest/gtest.h>

#include <cmath>

#include "ulk/matrix.h"
#include "ulk/vector.h"

using ulk::matrix22;
using ulk::matrix33;
using ulk::matrix44;
using ulk::vector2;
using ulk::vector3;
using ulk::vector4;

namespace {

constexpr float kEps = 1e-5f;

void expectNear(const vector4& got, const vector4& want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
    EXPECT_NEAR(got.w, want.w, eps);
}

void expectNear(const matrix44& got, const matrix44& want, float eps = kEps) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], eps) << "element " << i;
}

bool allFinite(const matrix44& a) {
    for (float v : a.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// A rotation followed by a translation, with no zero on the diagonal.
matrix44 rigid() {
    matrix44 a;
    a.translate(10, -20, 30);
    a.rotate(37, normalize(vector4(1, 2, 3, 0)));
    a.rotateX(12);
    return a;
}

}  // namespace

// ---- vectors ----

TEST(Vector, NormalizeScalesXyzAndKeepsW) {
    vector4 v(3, 0, 4, 7);
    v.normalize();
    expectNear(v, vector4(0.6f, 0, 0.8f, 7));
    expectNear(ulk::normalize(vector4(0, -2, 0, 0)), vector4(0, -1, 0, 0));
    EXPECT_NEAR(vector4(2, 3, 6, 100).length(), 7.0f, kEps);  // w does not count

    vector2 d(0, -5);
    d.normalize();
    EXPECT_FLOAT_EQ(d.x, 0);
    EXPECT_FLOAT_EQ(d.y, -1);
}

TEST(Vector, ZeroVectorsStayUnchanged) {
    vector4 p(0, 0, 0, 1);
    p.normalize();
    expectNear(p, vector4(0, 0, 0, 1), 0);
    expectNear(ulk::normalize(vector4(0, 0, 0, 1)), vector4(0, 0, 0, 1), 0);
    vector2 z(0, 0);
    z.normalize();
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
}

TEST(Vector, CrossFollowsRightHand) {
    vector3 z = ulk::cross(vector3(1, 0, 0), vector3(0, 1, 0));
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 1);
    vector3 c = ulk::cross(vector3(1, 2, 3), vector3(4, 5, 6));  // (2*6-3*5, 3*4-1*6, 1*5-2*4)
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
    vector4 c4 = ulk::cross(vector4(1, 2, 3, 0), vector4(4, 5, 6, 1));
    expectNear(c4, vector4(-3, 6, -3, 0), 0);
}

TEST(Vector, AngleBetween) {
    EXPECT_NEAR(vector2::angleBetween(vector2(1, 0), vector2(0, 2)), 1.5707963f, 1e-6f);
    EXPECT_NEAR(vector2::angleBetween(vector2(1, 0), vector2(-3, 0)), 3.1415927f, 1e-6f);
    EXPECT_TRUE(std::isnan(vector2::angleBetween(vector2(0, 0), vector2(1, 0))));
}

TEST(Vector, ArithmeticKeepsWOfTheLeftOperand) {
    vector4 p(1, 2, 3, 1);
    vector4 d(0.5f, -1, 2, 0);
    expectNear(p + d, vector4(1.5f, 1, 5, 1), 0);
    expectNear(p - d, vector4(0.5f, 3, 1, 1), 0);
    expectNear(d * 2.0f, vector4(1, -2, 4, 0), 0);
    expectNear(2.0f * p, vector4(2, 4, 6, 1), 0);
    expectNear(-p, vector4(-1, -2, -3, 1), 0);
    EXPECT_EQ(ulk::dot(p, d), 0.5f - 2 + 6);  // w left out
    EXPECT_EQ(ulk::dot(vector2(1, 2), vector2(3, 4)), 11);
    expectNear(ulk::scaledPoint(vector3(1, -2, 0.5f), 4), vector4(4, -8, 2, 1), 0);
}

// ---- matrix44 ----

TEST(Matrix44, ColumnMajorStorage) {
    matrix44 t;
    t.translate(1, 2, 3);
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t.m[3], 0);  // not row-major: the bottom row stays (0, 0, 0, 1)
    EXPECT_EQ(t.m[7], 0);
    EXPECT_EQ(t.m[15], 1);

    // Element (row 0, column 1) at index 4: rotateZ's -s.
    matrix44 r;
    r.rotateZ(30);
    EXPECT_NEAR(r.m[1], 0.5f, kEps);   // (1, 0) = s
    EXPECT_NEAR(r.m[4], -0.5f, kEps);  // (0, 1) = -s

    // transform reads columns: a w = 0 vector skips the translation.
    expectNear(matrix44::transform(t, vector4(1, 1, 1, 0)), vector4(1, 1, 1, 0), 0);
    expectNear(matrix44::transform(t, vector4(1, 1, 1, 1)), vector4(2, 3, 4, 1), 0);
}

TEST(Matrix44, AxisRotationsOfTheIdentity) {
    struct Case {
        const char* name;
        void (matrix44::*rot)(float);
        vector4 in, out;
    };
    const Case cases[] = {
        {"Z", &matrix44::rotateZ, vector4(1, 0, 0, 1), vector4(0, 1, 0, 1)},
        {"Z", &matrix44::rotateZ, vector4(0, 1, 0, 0), vector4(-1, 0, 0, 0)},
        {"X", &matrix44::rotateX, vector4(0, 1, 0, 1), vector4(0, 0, 1, 1)},
        {"X", &matrix44::rotateX, vector4(0, 0, 1, 1), vector4(0, -1, 0, 1)},
        {"Y", &matrix44::rotateY, vector4(0, 0, 1, 1), vector4(1, 0, 0, 1)},
        {"Y", &matrix44::rotateY, vector4(1, 0, 0, 1), vector4(0, 0, -1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        matrix44 a;
        (a.*c.rot)(90);
        expectNear(matrix44::transform(a, c.in), c.out);
    }
}

TEST(Matrix44, TransformsPostMultiply) {
    // The scale given last acts first on the point: 1*2 + (1, 2, 3).
    matrix44 a;
    a.translate(1, 2, 3);
    a.scale(2, 2, 2);
    expectNear(matrix44::transform(a, vector4(1, 1, 1, 1)), vector4(3, 4, 5, 1));

    // Same order written as explicit products.
    matrix44 t, s;
    t.translate(1, 2, 3);
    s.scale(2, 2, 2);
    expectNear(matrix44::multiply(t, s), a, 0);

    // rotate then translate: the translation is turned by the rotation.
    matrix44 b;
    b.rotateZ(90);
    b.translate(1, 0, 0);
    expectNear(matrix44::transform(b, vector4(0, 0, 0, 1)), vector4(0, 1, 0, 1));
}

TEST(Matrix44, MultiplyOrder) {
    matrix44 r, t;
    r.rotateZ(90);
    t.translate(5, 0, 0);
    // r * t: translate first, then turn.
    expectNear(matrix44::transform(matrix44::multiply(r, t), vector4(0, 0, 0, 1)), vector4(0, 5, 0, 1), 1e-4f);
    // t * r: turn first (the origin stays), then translate.
    expectNear(matrix44::transform(matrix44::multiply(t, r), vector4(0, 0, 0, 1)), vector4(5, 0, 0, 1), 1e-4f);
}

TEST(Matrix44, RotateAboutAxis) {
    // About a unit z the general form agrees with rotateZ.
    matrix44 a, b;
    a.rotate(33, vector3(0, 0, 1));
    b.rotateZ(33);
    expectNear(a, b);

    // Half a turn of -v about a unit normal n mirrors v: v - 2 (v.n) n.
    vector4 n = normalize(vector4(1, 1, 0, 0));
    vector4 v(3, -1, 2, 0);
    matrix44 h;
    h.rotate(180, n);
    vector4 want = v - n * (2 * ulk::dot(v, n));
    expectNear(matrix44::transform(h, -v), vector4(want.x, want.y, want.z, 0));

    // The axis is used as given: a longer one scales the e terms, so the
    // result is no longer a pure rotation.
    matrix44 g;
    g.rotate(90, vector3(0, 0, 2));
    EXPECT_NEAR(g.m[10], 4 * (1 - std::cos(90 * ulk::kDegreesToRadians)) + std::cos(90 * ulk::kDegreesToRadians),
                kEps);
}

TEST(Matrix44, RotateEulerIsZThenXThenY) {
    const float angles[][3] = {{10, 20, 30}, {-45, 90, 170}, {0, 0, 0}, {300, -120, 45}};
    for (const auto& a : angles) {
        matrix44 start;
        start.translate(1, 2, 3);
        matrix44 euler = start, steps = start;
        euler.rotateEuler(a[0], a[1], a[2]);
        steps.rotateZ(a[2]);
        steps.rotateX(a[0]);
        steps.rotateY(a[1]);
        expectNear(euler, steps);

        // and not the other order
        if (a[0] != 0 && a[1] != 0) {
            matrix44 other = start;
            other.rotateY(a[1]);
            other.rotateX(a[0]);
            other.rotateZ(a[2]);
            float diff = 0;
            for (int i = 0; i < 16; ++i) diff += std::fabs(other.m[i] - euler.m[i]);
            EXPECT_GT(diff, 1e-3f);
        }
    }
}

TEST(Matrix44, InvertMatchesInvertRigidOnRigidMatrices) {
    matrix44 a = rigid();
    matrix44 general = a, fast = a;
    general.invert();
    fast.invertRigid();
    expectNear(general, fast);
    expectNear(matrix44::multiply(a, general), matrix44());
    expectNear(matrix44::multiply(a, fast), matrix44());
    // The rigid inverse's translation is -(R^T t).
    expectNear(matrix44::transform(fast, vector4(10, -20, 30, 1)), vector4(0, 0, 0, 1), 1e-4f);
}

TEST(Matrix44, InvertGivesIdentityProduct) {
    matrix44 a;
    a.translate(-3, 4, 0.5f);
    a.rotate(70, normalize(vector4(-1, 0.5f, 2, 0)));
    a.scale(2, 0.5f, 3);
    a.m[3] = 0.1f;  // a projective row too
    matrix44 inv = a;
    inv.invert();
    expectNear(matrix44::multiply(a, inv), matrix44(), 1e-5f);
    expectNear(matrix44::multiply(inv, a), matrix44(), 1e-5f);
}

TEST(Matrix44, InvertWithZeroOnTheDiagonal) {
    // A model turned onto +z has element (0, 0) = 0 exactly. Elimination on
    // the diagonal alone divides by it; the inverse must still be right.
    matrix44 a;
    a.translate(5, 6, 7);
    a.alignToDirection(vector4(0, 0, 1, 0));
    ASSERT_EQ(a.m[0], 0.0f);
    matrix44 inv = a;
    inv.invert();
    ASSERT_TRUE(allFinite(inv));
    expectNear(matrix44::multiply(a, inv), matrix44());
    matrix44 rigidInv = a;
    rigidInv.invertRigid();
    expectNear(inv, rigidInv);

    // A pure axis swap (permutation) as well.
    matrix44 p;
    for (float& v : p.m) v = 0;
    p.m[1] = 1;   // column 0 -> row 1
    p.m[6] = 1;   // column 1 -> row 2
    p.m[8] = 1;   // column 2 -> row 0
    p.m[15] = 1;
    matrix44 pinv = p;
    pinv.invert();
    ASSERT_TRUE(allFinite(pinv));
    expectNear(matrix44::multiply(p, pinv), matrix44(), 0);
}

TEST(Matrix44, InvertOfSingularIsNotFinite) {
    matrix44 a;
    a.scale(1, 0, 1);
    a.invert();
    EXPECT_FALSE(allFinite(a));
}

TEST(Matrix44, AlignToDirection) {
    // +x: unchanged.
    matrix44 a;
    a.translate(1, 2, 3);
    matrix44 b = a;
    b.alignToDirection(vector4(1, 0, 0, 0));
    expectNear(b, a, 0);

    // Any direction: +x goes along it, +y leans to world +y, the frame stays orthonormal.
    const vector4 dirs[] = {vector4(0, 0, 1, 0), vector4(-1, 0, 0, 0), vector4(1, 2, -3, 0), vector4(-2, -1, 0.5f, 1)};
    for (const vector4& d : dirs) {
        matrix44 m;
        m.alignToDirection(d);
        vector4 f = normalize(vector4(d.x, d.y, d.z, 0));
        expectNear(matrix44::transform(m, vector4(1, 0, 0, 0)), f);
        vector4 up = matrix44::transform(m, vector4(0, 1, 0, 0));
        EXPECT_GT(up.y, 0.0f);
        EXPECT_NEAR(ulk::dot(up, f), 0, kEps);
        EXPECT_NEAR(up.length(), 1, kEps);
        vector4 side = matrix44::transform(m, vector4(0, 0, 1, 0));
        expectNear(side, normalize(ulk::cross(f, vector4(0, 1, 0, 0))));
    }
}

TEST(Matrix44, AlignToVerticalLeansSideways) {
    const float lean = 0.001f / std::sqrt(0.001f * 0.001f + 1.0f);
    for (float y : {5.0f, -5.0f}) {
        SCOPED_TRACE(y);
        matrix44 m;
        m.alignToDirection(vector4(0, y, 0, 0));
        vector4 x = matrix44::transform(m, vector4(1, 0, 0, 0));
        EXPECT_FLOAT_EQ(x.x, lean);
        EXPECT_NEAR(x.y, y > 0 ? 1 : -1, 1e-6f);
        EXPECT_EQ(x.z, 0);
        ASSERT_TRUE(allFinite(m));
        // The lean is towards +x, so upright adds no half turn.
        matrix44 u;
        u.alignToDirectionUpright(vector4(0, y, 0, 0));
        expectNear(u, m, 0);
    }
}

TEST(Matrix44, UprightTurnsAboutXWhenPointingBack) {
    const vector4 back[] = {vector4(-1, 0, 0, 0), vector4(-1, 1, 0, 0), vector4(-0.2f, -3, 1, 0)};
    for (const vector4& d : back) {
        matrix44 start;
        start.translate(4, 5, 6);
        matrix44 want = start;
        want.alignToDirection(d);
        want.rotateX(180);
        matrix44 got = start;
        got.alignToDirectionUpright(d);
        expectNear(got, want, 0);
        // +x still points along the direction; up is now below.
        vector4 f = normalize(vector4(d.x, d.y, d.z, 0));
        expectNear(matrix44::transform(got, vector4(1, 0, 0, 0)), f);
        EXPECT_LT(matrix44::transform(got, vector4(0, 1, 0, 0)).y, 0.0f);
    }
    // Pointing forward: the same as alignToDirection.
    matrix44 a, b;
    a.alignToDirection(vector4(1, -1, 0, 0));
    b.alignToDirectionUpright(vector4(1, -1, 0, 0));
    expectNear(a, b, 0);
}

// ---- matrix33 and matrix22 ----

TEST(Matrix33, NineValueConstructorTakesRows) {
    matrix33 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const float stored[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], stored[i]) << i;
    vector3 v = matrix33::transform(a, vector3(1, 0, 0));  // first column
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 4);
    EXPECT_EQ(v.z, 7);
    matrix33 p = matrix33::multiply(a, matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1));  // swaps columns 0 and 1
    EXPECT_EQ(p.m[0], 2);
    EXPECT_EQ(p.m[3], 1);
}

TEST(Matrix33, RotateMatchesMatrix44) {
    vector3 axis = ulk::normalize(vector3(1, -2, 0.5f));
    matrix33 a(2, 0, 0, 0, 1, 0, 0, 0, 1);
    a.rotate(40, axis);
    matrix44 b;
    b.scale(2, 1, 1);
    b.rotate(40, axis);
    vector3 v = matrix33::transform(a, vector3(0.3f, 0.7f, -1));
    vector4 w = matrix44::transform(b, vector4(0.3f, 0.7f, -1, 0));
    EXPECT_NEAR(v.x, w.x, kEps);
    EXPECT_NEAR(v.y, w.y, kEps);
    EXPECT_NEAR(v.z, w.z, kEps);
}

TEST(Matrix22, RotateAndMultiply) {
    matrix22 r;
    r.rotate(90);
    EXPECT_NEAR(r.m[1], 1, kEps);   // (1, 0) = s
    EXPECT_NEAR(r.m[2], -1, kEps);  // (0, 1) = -s
    matrix22 twice = matrix22::multiply(r, r);
    matrix22 direct;
    direct.rotate(180);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(twice.m[i], direct.m[i], kEps);
    // Post-multiplied like the others: a rotated matrix rotated again adds up.
    matrix22 acc;
    acc.rotate(30);
    acc.rotate(60);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(acc.m[i], r.m[i], kEps);
}
