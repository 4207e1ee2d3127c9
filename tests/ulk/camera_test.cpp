/*
 * Tests the cameras and the view frustum without a GL context: default values, frustum geometry,
 * lazy rebuilding and the byte form. A camera setter marks the frustum dirty, and getViewFrustum
 * rebuilds it when needed and clears the flag. The stream carries the frustum's defining fields
 * and that flag, but not its vertex, normal and index lists, so reading has to derive those again.
 * Many tests therefore compare both the serialized bytes and the lists. A failed read must leave
 * the object as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "ulk/Camera.h"
#include "ulk/ViewFrustum.h"
#include "ulk/bbuffer.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const ulk::bbuffer& b) { return Bytes(b.bytes().begin(), b.bytes().end()); }

ulk::bbuffer bufferOf(const Bytes& bytes) {
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

// Works for any type with a const serialize method. Comparing forms checks all stored fields at
// once, bit for bit.
template <typename T>
Bytes formOf(const T& thing) {
    ulk::bbuffer b;
    thing.serialize(b);
    return bytesOf(b);
}

// Exposes the exact bits, so a difference of one float step is visible; memcpy avoids reading a
// float through a pointer of another type.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Little-endian floats used in the golden forms.
#define F0 0x00, 0x00, 0x00, 0x00
// Each macro expands to four bytes, low byte first, so it can be spliced into an initializer list:
// 1.0f is 0x3F800000 and becomes 00 00 80 3F.
#define F1 0x00, 0x00, 0x80, 0x3F
#define FM1 0x00, 0x00, 0x80, 0xBF
#define F60 0x00, 0x00, 0x70, 0x42
#define F100 0x00, 0x00, 0xC8, 0x42
#define F500 0x00, 0x00, 0xFA, 0x43
#define F640 0x00, 0x00, 0x20, 0x44
#define F480 0x00, 0x00, 0xF0, 0x43
#define F1000 0x00, 0x00, 0x7A, 0x44
#define F2000 0x00, 0x00, 0xFA, 0x44
#define FASPECT 0xAA, 0xAA, 0xAA, 0x3F

// A tolerance of 0 demands equal values, and w is compared exactly whatever the tolerance.
void expectNear(const ulk::vector4& want, const ulk::vector4& got, float tolerance) {
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
    EXPECT_EQ(want.w, got.w);
}

// The size checks are ASSERTs because the loops index both objects with a's sizes. They return
// from this helper but do not end the calling test. memcmp compares bits, so 0 and -0 count as
// different and identical NaNs as equal.
void expectSameLists(const ulk::ViewFrustum& a, const ulk::ViewFrustum& b) {
    ASSERT_EQ(a.getVertices().size(), b.getVertices().size());
    ASSERT_EQ(a.getNormals().size(), b.getNormals().size());
    for (size_t i = 0; i < a.getVertices().size(); ++i)
        EXPECT_EQ(0, std::memcmp(&a.getVertices()[i], &b.getVertices()[i], sizeof(ulk::vector4))) << i;
    for (size_t i = 0; i < a.getNormals().size(); ++i)
        EXPECT_EQ(0, std::memcmp(&a.getNormals()[i], &b.getNormals()[i], sizeof(ulk::vector4))) << i;
    EXPECT_EQ(a.getIndices(), b.getIndices());
    const ulk::Box ba = a.getBoundingBox(), bb = b.getBoundingBox();
    EXPECT_EQ(0, std::memcmp(&ba, &bb, sizeof(ulk::Box)));
}

TEST(PerspectiveCamera, Defaults) {
    ulk::PerspectiveCamera camera;
    EXPECT_EQ(60.0f, camera.getFov());
    // One float step below the float nearest to 4/3.
    EXPECT_EQ(0x3FAAAAAAu, bitsOf(camera.getAspect()));
    // Floats of the same sign that are neighbours have neighbouring bit patterns, so subtracting 1
    // from 0x3FAAAAAB gives the expected 0x3FAAAAAA.
    EXPECT_EQ(bitsOf(4.0f / 3.0f) - 1, bitsOf(camera.getAspect()));
    EXPECT_EQ(1.0f, camera.getNear());
    EXPECT_EQ(1000.0f, camera.getFar());
    EXPECT_EQ(100.0f, camera.getPosition().z);
    EXPECT_EQ(1.0f, camera.getPosition().w);
    EXPECT_EQ(1.0f, camera.getTarget().w);
    EXPECT_EQ(1.0f, camera.getUp().y);
    // A new camera has not built its frustum yet; the first getViewFrustum call does that.
    EXPECT_TRUE(camera.isFrustumDirty());
}

TEST(ViewFrustum, DefaultCameraGivesAPyramidFromTheEyeAlongMinusZ) {
    ulk::PerspectiveCamera camera;
    const ulk::ViewFrustum& f = camera.getViewFrustum();
    EXPECT_FALSE(camera.isFrustumDirty());
    EXPECT_EQ(ulk::ICollision::kPolygon, f.getType());
    EXPECT_EQ(&f, f.asPolygon());

    expectNear(ulk::vector4(0, 0, 100, 1), f.getEye(), 0);
    EXPECT_EQ(0.0f, f.getForward().x);
    EXPECT_EQ(-1.0f, f.getForward().z);
    EXPECT_EQ(1.0f, f.getNear());
    EXPECT_EQ(1000.0f, f.getFar());

    // Side normals point out of the volume: lower, upper, left, right.
    const float c30 = std::cos(30 * 0.017453292f), s30 = std::sin(30 * 0.017453292f);
    // The horizontal half angle comes from scaling the vertical angle by the aspect: 60 * 4/3 / 2,
    // or about 40 degrees.
    const float half = 60 * ulk::PerspectiveCamera::kDefaultAspect / 2 * 0.017453292f;
    const struct {
        float x, y, z;
    } sides[] = {{0, -c30, s30}, {0, c30, s30}, {-std::cos(half), 0, std::sin(half)}, {std::cos(half), 0, std::sin(half)}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sides[i].x, f.getSideNormal(i).x, 1e-5);
        EXPECT_NEAR(sides[i].y, f.getSideNormal(i).y, 1e-5);
        EXPECT_NEAR(sides[i].z, f.getSideNormal(i).z, 1e-5);
    }

    ASSERT_EQ(5u, f.getVertices().size());
    ASSERT_EQ(6u, f.getNormals().size());
    // Four side triangles fan out from the apex, vertex 0; the last two triangles close the base.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 4, 3, 3, 2, 1}), f.getIndices());
    expectNear(f.getEye(), f.getVertices()[0], 0);
    // Far corners: upper right, upper left, lower left, lower right.
    const float fx = 1000 * std::cos(half), fy = 1000 * c30, fz = 100 - 1000 * (s30 + std::sin(half));
    // With the half angles of 30 and 40 degrees the corner is at about (766, 866, -1043). The base
    // is thus not at 100 - 1000 = -900, because fz adds the sines of both half angles.
    expectNear(ulk::vector4(fx, fy, fz, 1), f.getVertices()[1], 0.05f);
    expectNear(ulk::vector4(-fx, fy, fz, 1), f.getVertices()[2], 0.05f);
    expectNear(ulk::vector4(-fx, -fy, fz, 1), f.getVertices()[3], 0.05f);
    expectNear(ulk::vector4(fx, -fy, fz, 1), f.getVertices()[4], 0.05f);

    // Every triangle normal is a unit vector pointing away from the inside.
    ulk::vector4 centre(0, 0, 0, 1);
    for (const ulk::vector4& v : f.getVertices()) centre += v * 0.2f;
    // The mean of the five vertices lies strictly inside the convex pyramid, so its offset from
    // any vertex of a face must have a negative dot product with that face's outward normal.
    for (size_t t = 0; t < 6; ++t) {
        const ulk::vector4& n = f.getNormals()[t];
        const ulk::vector4& v0 = f.getVertices()[f.getIndices()[3 * t]];
        EXPECT_NEAR(1.0f, n.length(), 1e-5) << t;
        EXPECT_EQ(1.0f, n.w);
        EXPECT_LT(ulk::dot(n, centre - v0), 0.0f) << t;
    }
    // Triangle 4 uses indices 1, 4, 3 and is half of the base, so its outward normal points along
    // the view, down -z.
    const ulk::vector4 back = f.getNormals()[4];
    EXPECT_NEAR(-1.0f, back.z, 1e-5);

    // The eye at z = 100 supplies the upper z limit, and the far corners supply the other five.
    const ulk::Box box = f.getBoundingBox();
    expectNear(ulk::vector4(fx, fy, 100, 1), box.max, 0.05f);
    expectNear(ulk::vector4(-fx, -fy, fz, 1), box.min, 0.05f);
}

TEST(ViewFrustum, RebuildsOnceAfterEachSetter) {
    const struct {
        const char* name;
        std::function<void(ulk::PerspectiveCamera&)> change;
    } setters[] = {
        {"position", [](ulk::PerspectiveCamera& c) { c.setPosition(ulk::vector4(10, 20, 300, 1)); }},
        {"target", [](ulk::PerspectiveCamera& c) { c.setTarget(ulk::vector4(5, 0, 0, 1)); }},
        {"up", [](ulk::PerspectiveCamera& c) { c.setUp(ulk::vector3(0.7071f, 0.7071f, 0)); }},
        {"near", [](ulk::PerspectiveCamera& c) { c.setNear(2); }},
        {"far", [](ulk::PerspectiveCamera& c) { c.setFar(10000); }},
        {"field of view", [](ulk::PerspectiveCamera& c) { c.setFov(90); }},
    };
    for (const auto& s : setters) {
        SCOPED_TRACE(s.name);
        ulk::PerspectiveCamera camera;
        // Asking for the frustum here also clears the dirty flag, so the flag seen after the
        // change can come only from the setter.
        const Bytes before = formOf(camera.getViewFrustum());
        s.change(camera);
        EXPECT_TRUE(camera.isFrustumDirty());
        const ulk::ViewFrustum& f = camera.getViewFrustum();
        EXPECT_FALSE(camera.isFrustumDirty());
        const Bytes after = formOf(f);
        // Each table entry sets a value that differs from the default; otherwise the two forms
        // would be equal and this check would fail.
        EXPECT_NE(before, after);

        // The same frustum as one built directly from the camera's values.
        ulk::ViewFrustum direct;
        // update takes the target before the position. Swapping them would still compile, since
        // both are vector4.
        direct.update(camera.getTarget(), camera.getPosition(), camera.getUp(), camera.getNear(), camera.getFar(),
                      camera.getFov(), camera.getAspect());
        EXPECT_EQ(formOf(direct), after);
        expectSameLists(direct, f);

        // Without a setter the next call hands back what it has.
        EXPECT_EQ(&f, &camera.getViewFrustum());
        EXPECT_EQ(after, formOf(camera.getViewFrustum()));
    }
}

TEST(ViewFrustum, UpAlongTheViewGivesADegeneratePyramidWithoutCrashing) {
    ulk::PerspectiveCamera camera;
    camera.setUp(ulk::vector3(0, 0, 1));  // parallel to the view along -z
    const ulk::ViewFrustum& f = camera.getViewFrustum();
    ASSERT_EQ(5u, f.getVertices().size());
    // No right or up direction exists: every corner falls on the view axis.
    for (const ulk::vector4& v : f.getVertices()) {
        // The cross product of parallel vectors is zero, and normalizing it can leave 0 or NaN.
        // Both are accepted, and NaN needs its own check because it never compares equal to 0.
        EXPECT_TRUE(v.x == 0.0f || std::isnan(v.x)) << v.x;
        EXPECT_TRUE(v.y == 0.0f || std::isnan(v.y)) << v.y;
    }
}

TEST(CameraStream, PerspectiveCameraDefaultsAre145Bytes) {
    ulk::PerspectiveCamera camera;
    // The camera fields take 60 bytes: 16 + 16 + 12 for the vectors and 4 for each of four floats.
    // The flag is byte 60, and the frustum adds 84. The frustum's far of 2000 is its own default;
    // the camera's 1000 reaches it only when it is built.
    const Bytes want = {
        F0, F0, F100, F1,  // position
        F0, F0, F0, F1,    // target
        F0, F1, F0,        // up
        F1,                // near
        F1000,             // far
        F60,               // field of view
        FASPECT,           // aspect
        0x01,              // frustum dirty flag
        // frustum, never built yet:
        F0, F0, F0, F1,  // eye
        F0, F0, F0,      // forward
        F0, F0, F0,      // lower side normal
        F0, F0, F0,      // upper side normal
        F0, F0, F0,      // left side normal
        F0, F0, F0,      // right side normal
        F1,              // near
        F2000,           // far
    };
    ASSERT_EQ(145u, want.size());
    EXPECT_EQ(want, formOf(camera));
}

TEST(CameraStream, OrthographicCameraForm) {
    ulk::OrthographicCamera camera;
    camera.setPosition(ulk::vector4(0, 0, 500, 1));
    camera.setNear(-1);
    camera.setScreen(0, 640, 480, 0);
    // The form has 68 bytes: 52 shared with the perspective camera, then four screen floats. It
    // has no dirty flag or frustum.
    const Bytes want = {
        F0, F0, F500, F1,  // position
        F0, F0, F0, F1,    // target
        F0, F1, F0,        // up
        FM1,               // near
        F1000,             // far
        F0,                // left
        F640,              // right
        F480,              // bottom
        F0,                // top
    };
    EXPECT_EQ(want, formOf(camera));

    ulk::OrthographicCamera read;
    ulk::bbuffer in = bufferOf(want);
    ASSERT_TRUE(read.deserialize(in));
    EXPECT_EQ(want, formOf(read));
    EXPECT_EQ(640.0f, read.getRight());
}

TEST(CameraStream, AReadCameraServesItsFrustumAndWritesTheBytesItRead) {
    ulk::PerspectiveCamera camera;
    camera.setPosition(ulk::vector4(30, -20, 500, 1));
    camera.setTarget(ulk::vector4(30, -20, 0, 1));
    camera.setFar(10000);
    const ulk::ViewFrustum& built = camera.getViewFrustum();  // clean frustum
    const Bytes stored = formOf(camera);
    ASSERT_EQ(145u, stored.size());
    EXPECT_EQ(0x00, stored[60]);  // dirty flag clear

    ulk::PerspectiveCamera read;
    ulk::bbuffer in = bufferOf(stored);
    ASSERT_TRUE(read.deserialize(in));
    EXPECT_FALSE(in.readFailed());
    EXPECT_FALSE(read.isFrustumDirty());
    // The bytes are compared before getViewFrustum is called, so this shows the state that
    // deserialize itself left behind.
    EXPECT_EQ(stored, formOf(read));
    // Lists and bounding box rebuilt from the stored fields, not left empty
    // or at the reader's old values.
    expectSameLists(built, read.getViewFrustum());
    EXPECT_FALSE(read.isFrustumDirty());
    EXPECT_EQ(stored, formOf(read));

    // A dirty stored camera builds its frustum on first use.
    ulk::PerspectiveCamera dirty;
    dirty.setPosition(ulk::vector4(1, 2, 300, 1));
    // The form has to be taken before the last line of this test, where getViewFrustum clears the
    // dirty flag.
    const Bytes dirtyForm = formOf(dirty);
    ulk::PerspectiveCamera readDirty;
    ulk::bbuffer in2 = bufferOf(dirtyForm);
    ASSERT_TRUE(readDirty.deserialize(in2));
    EXPECT_EQ(dirtyForm, formOf(readDirty));
    EXPECT_TRUE(readDirty.isFrustumDirty());
    expectSameLists(dirty.getViewFrustum(), readDirty.getViewFrustum());
}

TEST(CameraStream, AFrustumFormRebuildsItsListsWhenRead) {
    ulk::ViewFrustum source;
    source.update(ulk::vector4(0, 0, 0, 1), ulk::vector4(100, 50, 400, 1), ulk::vector3(0, 1, 0), 1, 10000, 60,
                  ulk::PerspectiveCamera::kDefaultAspect);
    const Bytes stored = formOf(source);
    // Eye 16, forward 12, four side normals 48, near and far 8: 84 bytes in all.
    ASSERT_EQ(84u, stored.size());
    ulk::ViewFrustum read;
    ulk::bbuffer in = bufferOf(stored);
    ASSERT_TRUE(read.deserialize(in));
    EXPECT_EQ(stored, formOf(read));
    expectSameLists(source, read);
}

TEST(CameraStream, TruncatedFormsChangeNothing) {
    ulk::PerspectiveCamera source;
    source.setPosition(ulk::vector4(7, 8, 9, 1));
    // Builds the source frustum so that the stored form holds real geometry, unlike the target's;
    // a partly applied read would then show in the bytes.
    source.getViewFrustum();
    const Bytes stored = formOf(source);

    ulk::PerspectiveCamera target;
    target.setTarget(ulk::vector4(1, 1, 1, 1));
    target.getViewFrustum();
    const Bytes before = formOf(target);
    // This must be a copy: a reference would follow the target and compare it with itself at the
    // end.
    const ulk::ViewFrustum lists = target.getViewFrustum();
    // Tries each length from 0 to one byte short of the whole form, so the cut falls inside and
    // between all fields. deserialize can pass only if it changes the camera after the whole form
    // has been read.
    for (size_t n = 0; n < stored.size(); ++n) {
        ulk::bbuffer in = bufferOf(Bytes(stored.begin(), stored.begin() + n));
        EXPECT_FALSE(target.deserialize(in)) << n;
        EXPECT_TRUE(in.readFailed()) << n;
        // Stops at the first length that altered the target, since later comparisons would start
        // from a damaged object.
        ASSERT_EQ(before, formOf(target)) << n;
    }
    expectSameLists(lists, target.getViewFrustum());

    ulk::OrthographicCamera ortho;
    const Bytes orthoBefore = formOf(ortho);
    for (size_t n = 0; n < orthoBefore.size(); ++n) {
        // Four bytes of 0x41 read as a float of about 12.08, so a field taken from a partial read
        // would stand out in the form.
        ulk::bbuffer in = bufferOf(Bytes(n, 0x41));
        EXPECT_FALSE(ortho.deserialize(in)) << n;
        ASSERT_EQ(orthoBefore, formOf(ortho)) << n;
    }
}

}  // namespace
