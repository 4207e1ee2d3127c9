// Ribbon vertex arrays, checked without a display: the edge points, the
// texture coordinate along the strip and the fading alphas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zorvan/actors/Ribbon.h"
#include "zorvan/core/PolyLine.h"

using namespace zorvan;

namespace {

constexpr float kTolerance = 2e-4f;

// One decoded vertex of either format.
struct Vertex {
    float s, t, x, y, z;
    uint8_t rgba[4];
};

std::vector<Vertex> decode(const std::vector<float>& v, bool coloured) {
    const size_t stride = coloured ? 6 : 5;
    EXPECT_EQ(v.size() % stride, 0u);
    std::vector<Vertex> out;
    for (size_t i = 0; i + stride <= v.size(); i += stride) {
        Vertex x{};
        x.s = v[i];
        x.t = v[i + 1];
        size_t at = i + 2;
        if (coloured) std::memcpy(x.rgba, &v[at++], 4);
        x.x = v[at];
        x.y = v[at + 1];
        x.z = v[at + 2];
        out.push_back(x);
    }
    return out;
}

void expectAt(const Vertex& v, float s, float x, float y, float z, const char* what) {
    EXPECT_EQ(v.s, s) << what;
    EXPECT_NEAR(v.x, x, kTolerance) << what;
    EXPECT_NEAR(v.y, y, kTolerance) << what;
    EXPECT_NEAR(v.z, z, kTolerance) << what;
}

// Three points along x under an eye above the middle one.
const std::vector<ulk::vector4> kLine3 = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}};
const ulk::vector4 kEye3(10, 0, 100, 1);

// Ten points round a right-angled corner in the play plane, under a far eye
// (view direction +z to within 5e-5 at every point).
std::vector<ulk::vector4> corner10() {
    std::vector<ulk::vector4> p;
    for (int i = 0; i < 5; ++i) p.push_back(ulk::vector4(10.0f * i, 0, 0, 1));
    for (int i = 1; i <= 5; ++i) p.push_back(ulk::vector4(40, 10.0f * i, 0, 1));
    return p;
}
const ulk::vector4 kFarEye(0, 0, 1e6f, 1);

TEST(RibbonTest, ThreePointStripEdgesAndTextureCoordinate) {
    std::vector<float> raw;
    makePointRibbon(raw, kLine3.data(), kLine3.data() + 3, kEye3, 4);
    ASSERT_EQ(raw.size(), 6u * 5);  // two vertices of five floats per point
    const std::vector<Vertex> v = decode(raw, false);
    // Ends: tangent +x, view (∓10, 0, 100) / |..|: the side (0, -0.995, 0) is
    // the unit cross product, not rescaled, so the strip is 0.995 x 4 wide.
    const float end = 2.0f * 100.0f / std::sqrt(10100.0f);
    expectAt(v[0], 0, 0, end, 0, "first, s 0: point - offset");
    expectAt(v[1], 1, 0, -end, 0, "first, s 1: point + offset");
    // Middle: the eye straight above, the full half-width of 2.
    expectAt(v[2], 0, 10, 2, 0, "middle, s 0");
    expectAt(v[3], 1, 10, -2, 0, "middle, s 1");
    expectAt(v[4], 0, 20, end, 0, "last, s 0");
    expectAt(v[5], 1, 20, -end, 0, "last, s 1");
    const float t[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].t, t[i / 2]) << "vertex " << i;
}

TEST(RibbonTest, TenPointStripTurnsWithTheCentralDifference) {
    const std::vector<ulk::vector4> p = corner10();
    std::vector<float> raw;
    makePointRibbon(raw, p.data(), p.data() + p.size(), kFarEye, 4);
    const std::vector<Vertex> v = decode(raw, false);
    ASSERT_EQ(v.size(), 20u);
    // Along +x the side is (0, -1, 0) x 2; at the corner (40, 0) the
    // neighbours (30, 0) and (40, 10) give the diagonal tangent; up the +y
    // leg the side is (2, 0, 0).
    expectAt(v[0], 0, 0, 2, 0, "first");
    expectAt(v[1], 1, 0, -2, 0, "first");
    const float h = 2.0f / std::sqrt(2.0f);
    expectAt(v[8], 0, 40 - h, h, 0, "corner");
    expectAt(v[9], 1, 40 + h, -h, 0, "corner");
    expectAt(v[18], 0, 38, 50, 0, "last");
    expectAt(v[19], 1, 42, 50, 0, "last");
    EXPECT_EQ(v[0].t, 1.0f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(v[2 * i].t, 1.0f - i / 9.0f, 1e-6f) << "point " << i;
        EXPECT_EQ(v[2 * i].t, v[2 * i + 1].t) << "point " << i;
    }
}

TEST(RibbonTest, FadingRibbonIsTransparentAtBothEnds) {
    struct Case {
        const char* name;
        std::vector<ulk::vector4> points;
        ulk::vector4 eye;
        float alpha;
        uint8_t inner;
    };
    const Case cases[] = {
        {"3 points at 0.5", kLine3, kEye3, 0.5f, 127},  // 127.5 truncated
        {"10 points at 1", corner10(), kFarEye, 1.0f, 255},
        {"10 points at 0.999", corner10(), kFarEye, 0.999f, 254},
        {"3 points above 1", kLine3, kEye3, 2.0f, 255},
        {"3 points below 0", kLine3, kEye3, -1.0f, 0},
    };
    for (const Case& c : cases) {
        const size_t n = c.points.size();
        std::vector<float> faded, plain;
        makeFadingRibbon(faded, c.eye, 4, c.alpha, c.points.data(), c.points.data() + n);
        makePointRibbon(plain, c.points.data(), c.points.data() + n, c.eye, 4);
        ASSERT_EQ(faded.size(), 2 * n * 6) << c.name;
        const std::vector<Vertex> f = decode(faded, true);
        const std::vector<Vertex> g = decode(plain, false);
        for (size_t i = 0; i < 2 * n; ++i) {
            const bool end = i < 2 || i >= 2 * n - 2;
            EXPECT_EQ(f[i].rgba[0], 255) << c.name << " vertex " << i;
            EXPECT_EQ(f[i].rgba[1], 255) << c.name << " vertex " << i;
            EXPECT_EQ(f[i].rgba[2], 255) << c.name << " vertex " << i;
            EXPECT_EQ(f[i].rgba[3], end ? 0 : c.inner) << c.name << " vertex " << i;
            // The same strip as the uncoloured one.
            EXPECT_EQ(f[i].s, g[i].s) << c.name;
            EXPECT_EQ(f[i].t, g[i].t) << c.name;
            EXPECT_EQ(f[i].x, g[i].x) << c.name;
            EXPECT_EQ(f[i].y, g[i].y) << c.name;
            EXPECT_EQ(f[i].z, g[i].z) << c.name;
        }
    }
}

TEST(RibbonTest, ShortLinesAndTheTrailRibbonShareTheStrip) {
    std::vector<float> raw(3, 9.0f);
    makePointRibbon(raw, kLine3.data(), kLine3.data() + 1, kEye3, 4);
    EXPECT_TRUE(raw.empty());  // one point: nothing, and the array emptied
    makeFadingRibbon(raw, kEye3, 4, 1, kLine3.data(), kLine3.data());
    EXPECT_TRUE(raw.empty());

    // Two points: one quad, both ends on the segment's own tangent, both
    // ends clear when fading.
    makePointRibbon(raw, kLine3.data() + 1, kLine3.data() + 3, ulk::vector4(15, 0, 100, 1), 4);
    std::vector<Vertex> v = decode(raw, false);
    ASSERT_EQ(v.size(), 4u);
    const float half = 2.0f * 100.0f / std::sqrt(10025.0f);
    expectAt(v[0], 0, 10, half, 0, "tail");
    expectAt(v[3], 1, 20, -half, 0, "head");
    EXPECT_EQ(v[0].t, 1.0f);
    EXPECT_EQ(v[3].t, 0.0f);
    makeFadingRibbon(raw, kEye3, 4, 1, kLine3.data(), kLine3.data() + 2);
    for (const Vertex& x : decode(raw, true)) EXPECT_EQ(x.rgba[3], 0);

    // The trails' ribbon over a point queue builds the very same floats.
    const std::vector<ulk::vector4> p = corner10();
    const PolyLinePoints::Points queue(p.begin(), p.end());
    std::vector<float> trail, points;
    PolyLinePoints::makeRibbon(trail, kFarEye, 4, queue.begin() + 2, queue.end());
    makePointRibbon(points, p.data() + 2, p.data() + p.size(), kFarEye, 4);
    EXPECT_EQ(trail, points);
}

}  // namespace
