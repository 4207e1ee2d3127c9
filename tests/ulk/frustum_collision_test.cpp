/*
 * Runs the collision detector on the view frustum of a perspective camera, paired with points,
 * boxes and a second frustum. Two helpers build a collision shape at a world position, and each
 * test passes it to a detector together with the frustum fetched from a camera. Points are tried
 * in both argument orders, boxes are compared through their bounding boxes, and the frustum pair
 * is judged by the exception it raises.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ulk/BoxCollision.h"
#include "ulk/Camera.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"

namespace {

ulk::PointCollision point(float x, float y, float z, float radius) {
    ulk::PointCollision p;
    p.setPosition(ulk::vector4(x, y, z, 1));
    p.setRadius(radius);
    return p;
}

// The box takes its matrix and the inverse separately, so both must be set and must agree; a pure
// translation is undone by the negated offsets.
ulk::BoxCollision boxAt(float x, float y, float z, float half) {
    ulk::BoxCollision b;
    ulk::matrix44 m, inverse;
    m.translate(x, y, z);
    inverse.translate(-x, -y, -z);
    b.setMatrix(m);
    b.setInverseMatrix(inverse);
    b.setBox(ulk::Box(ulk::vector4(half, half, half, 1)));
    return b;
}

// The default camera: eye at z = 100 looking down -z, far plane 1000. Its
// pyramid is a little wider than the exact view volume (the side planes
// pass through y = ±76 at z = 0).
TEST(ViewFrustumCollision, PointsInsideHitAndPointsOutsideMiss) {
    ulk::PerspectiveCamera camera;
    const ulk::ViewFrustum& frustum = camera.getViewFrustum();
    // The two rows at y = 80 differ only in radius. The side plane passes y = 76 at z = 0, so a
    // radius of 10 reaches across the gap of about 4 and a radius of 1 does not.
    const struct {
        const char* name;
        float x, y, z, radius;
        bool hit;
    } cases[] = {
        {"on the view axis", 0, 0, 0, 1, true},
        {"far down the view", 10, -20, -800, 1, true},
        {"near the eye", 0, 0, 95, 0.5f, true},
        {"behind the eye", 0, 0, 150, 1, false},
        {"above the view", 0, 300, 0, 1, false},
        {"beyond the far end", 0, 0, -1200, 1, false},
        {"just above, sphere reaching in", 0, 80, 0, 10, true},
        {"just above, sphere too small", 0, 80, 0, 1, false},
        {"left of the view", -500, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ulk::PointCollision p = point(c.x, c.y, c.z, c.radius);
        ulk::CollisionDetector detector;
        EXPECT_EQ(c.hit, detector.detect(frustum, p));
        // A second detector, so that the reversed order cannot pass on results left by the first
        // call.
        ulk::CollisionDetector reversed;
        EXPECT_EQ(c.hit, reversed.detect(p, frustum));
        if (c.hit) {
            EXPECT_EQ(0.0f, detector.getNormal().w);
            // The depth is the point's own radius, not its distance to a plane: 10 for the row at
            // y = 80.
            EXPECT_EQ(c.radius, detector.getDepth());
        }
    }
}

TEST(ViewFrustumCollision, FollowsTheCameraAfterASetter) {
    ulk::PerspectiveCamera camera;
    const ulk::PointCollision p = point(1000, 0, 0, 1);
    ulk::CollisionDetector detector;
    EXPECT_FALSE(detector.detect(camera.getViewFrustum(), p));
    camera.setPosition(ulk::vector4(1000, 0, 100, 1));
    // Eye and target move by the same 1000 in x, so the view direction stays and the point comes
    // to lie on the axis.
    camera.setTarget(ulk::vector4(1000, 0, 0, 1));
    EXPECT_TRUE(detector.detect(camera.getViewFrustum(), p));
}

TEST(ViewFrustumCollision, BoxesAreSortedByTheBoundingBoxOnly) {
    ulk::PerspectiveCamera camera;
    const ulk::ViewFrustum& frustum = camera.getViewFrustum();
    const ulk::BoxCollision inView = boxAt(0, 0, -100, 10);
    const ulk::BoxCollision behind = boxAt(0, 0, 300, 10);
    EXPECT_TRUE(frustum.getBoundingBox().overlaps(inView.getBoundingBox()));
    EXPECT_FALSE(frustum.getBoundingBox().overlaps(behind.getBoundingBox()));
    // The detector has no polygon-box test: no hit either way.
    ulk::CollisionDetector detector;
    EXPECT_FALSE(detector.detect(frustum, inView));
    EXPECT_FALSE(detector.detect(inView, frustum));
}

TEST(ViewFrustumCollision, TwoFrustumsAreNotImplemented) {
    ulk::PerspectiveCamera a, b;
    ulk::CollisionDetector detector;
    try {
        detector.detect(a.getViewFrustum(), b.getViewFrustum());
        // Reached only when detect returns normally.
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("not implemented", e.what());
    }
}

}  // namespace
