/*
 * Checks ulk::Box and its helpers with small, hand-worked boxes. The constructor tests fix the
 * form that the later ones build on: max and min sorted per axis, both with w = 1. The query tests
 * then run tables of cases against a box from -1 to 1 on x, y and z, with points placed on the
 * faces, because the strict comparisons decide the result there. Expected values are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "ulk/Box.h"

namespace {

using ulk::Box;
using ulk::vector4;

void expectVec(const vector4& got, const vector4& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
    EXPECT_EQ(got.w, want.w) << what;
}

// A half size of 1 gives corners at -1 and 1 on each axis, so a coordinate of exactly 1 lies on a
// face.
Box unitBox() { return Box(vector4(1, 1, 1, 1)); }

}  // namespace

TEST(Box, Constructors) {
    Box zero;
    expectVec(zero.max, vector4(0, 0, 0, 1), "default max");
    expectVec(zero.min, vector4(0, 0, 0, 1), "default min");

    // The half size's signs are dropped, and its w does not leak in.
    Box half(vector4(-2, 3, -4, 0));
    expectVec(half.max, vector4(2, 3, 4, 1), "half-size max");
    expectVec(half.min, vector4(-2, -3, -4, 1), "half-size min");

    // Corners in mixed order sort per axis.
    Box corners(vector4(5, -1, 2, 0), vector4(-3, 4, 2, 7));
    expectVec(corners.max, vector4(5, 4, 2, 1), "corner max");
    expectVec(corners.min, vector4(-3, -1, 2, 1), "corner min");

    // Rect treats a single vector2 as a half size too: (-3, 2) loses its sign and spans -3 to 3 by
    // -2 to 2.
    ulk::Rect r(ulk::vector2(-3, 2));
    EXPECT_EQ(r.maxX, 3);
    EXPECT_EQ(r.maxY, 2);
    EXPECT_EQ(r.minX, -3);
    EXPECT_EQ(r.minY, -2);
}

TEST(Box, CenterAndTranslate) {
    // The corners sort to max (4, 2, 2) and min (0, -2, -6), whose midpoint is (2, 0, -2).
    Box b(vector4(4, 2, -6, 1), vector4(0, -2, 2, 1));
    expectVec(b.getCenter(), vector4(2, 0, -2, 1), "centre");

    // The offset has w = 0, and the moved corners must still have w = 1.
    Box moved = b.translate(vector4(1, 10, -1, 0));
    expectVec(moved.max, vector4(5, 12, 1, 1), "moved max");
    expectVec(moved.min, vector4(1, 8, -7, 1), "moved min");
    expectVec(b.max, vector4(4, 2, 2, 1), "original untouched");
}

TEST(Box, ContainsIsStrict) {
    struct Case {
        const char* name;
        vector4 p;
        bool inside;
    };
    const Case cases[] = {
        {"centre", vector4(0, 0, 0), true},
        {"near a corner", vector4(0.99f, -0.99f, 0.99f), true},
        {"on +x face", vector4(1, 0, 0), false},
        {"on -z face", vector4(0, 0, -1), false},
        {"outside on y", vector4(0, 1.5f, 0), false},
    };
    const Box b = unitBox();
    for (const Case& c : cases) EXPECT_EQ(b.contains(c.p), c.inside) << c.name;
}

TEST(Box, ContainsSphereGrowsByRadius) {
    struct Case {
        const char* name;
        vector4 c;
        float r;
        bool inside;
    };
    // With radius 0.5 the x face moves from 1 to 1.5: a centre at 1.4 is inside, one at exactly
    // 1.5 is not. Both 0.5 and 1.5 are exact floats, so rounding cannot blur the boundary case.
    const Case cases[] = {
        {"inside the grown box", vector4(1.4f, 0, 0), 0.5f, true},
        {"exactly on the grown face", vector4(1.5f, 0, 0), 0.5f, false},
        {"beyond on -y", vector4(0, -1.6f, 0), 0.5f, false},
        {"zero radius is contains", vector4(1, 0, 0), 0, false},
    };
    const Box b = unitBox();
    for (const Case& c : cases) EXPECT_EQ(b.containsSphere(c.c, c.r), c.inside) << c.name;
}

TEST(Box, OverlapsAcceptsTouchingOnlyOneWay) {
    const Box a = unitBox();
    struct Case {
        const char* name;
        Box other;
        bool aOverB;
        bool bOverA;
    };
    const Case cases[] = {
        {"intersecting", unitBox().translate(vector4(1.5f, 0.5f, -0.5f, 0)), true, true},
        {"apart on z", unitBox().translate(vector4(0, 0, 2.5f, 0)), false, false},
        {"inside", Box(vector4(0.1f, 0.1f, 0.1f, 1)), true, true},
        // a.max.x == other.min.x: a's max must exceed the other's min, while
        // the other's min may equal a's max.
        {"touching at x = 1", unitBox().translate(vector4(2, 0, 0, 0)), false, true},
    };
    // Both directions are checked because overlaps is not symmetric. In the touching case the
    // other box spans x from 1 to 3: a's max of 1 does not exceed its min of 1, but its max of 3
    // does exceed a's min of -1.
    for (const Case& c : cases) {
        EXPECT_EQ(a.overlaps(c.other), c.aOverB) << c.name;
        EXPECT_EQ(c.other.overlaps(a), c.bOverA) << c.name;
    }
}

TEST(Box, ClampKeepsW) {
    const Box b = unitBox();
    // x is cut from 3 to 1 and z from -7 to -1, while w stays 0 although both box corners have w =
    // 1.
    expectVec(ulk::clampToBox(vector4(3, -0.5f, -7, 0), b), vector4(1, -0.5f, -1, 0), "clamped");
    expectVec(ulk::clampToBox(vector4(0.25f, 0, 0, 1), b), vector4(0.25f, 0, 0, 1), "inside");
}
