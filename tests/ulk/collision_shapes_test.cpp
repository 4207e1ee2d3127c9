/*
 * Tests the sphere, box and polygon collision shapes on their own, with the focus on their
 * bounding boxes and byte forms. Sphere and box shapes cache the bounding box behind a dirty flag:
 * setters raise it, and getBoundingBox rebuilds the box and clears it. The polygon shape instead
 * changes its box when updateBoundingBox is called. Serializing writes flag and cached box as they
 * stand, so a stale box survives a round trip. Reading a truncated stream must fail and leave the
 * shape unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ulk/BoxCollision.h"
#include "ulk/PointCollision.h"
#include "ulk/SimplePolygonCollision.h"
#include "ulk/bbuffer.h"

namespace {

using ulk::Box;
using ulk::vector4;

std::vector<unsigned char> bytesOf(const ulk::bbuffer& b) {
    return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end());
}

ulk::bbuffer bufferOf(const std::vector<unsigned char>& bytes) {
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

void expectVec(const vector4& got, const vector4& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
    EXPECT_EQ(got.w, want.w) << what;
}

// The shape is returned dirty, with its bounding box not yet built; the stream, truncation and
// thread tests rely on that.
ulk::PointCollision sphere(const vector4& p, float r) {
    ulk::PointCollision s;
    s.setPosition(p);
    s.setRadius(r);
    return s;
}

}  // namespace

TEST(PointCollision, BoundingBoxFollowsTheDirtyFlag) {
    ulk::PointCollision s;
    EXPECT_EQ(s.getType(), 2);
    // A new shape counts as clean although nothing was computed: its zero box already fits a zero
    // radius at the origin.
    EXPECT_FALSE(s.isDirty());
    expectVec(s.getBoundingBox().max, vector4(0, 0, 0, 1), "fresh shape: zero box");

    s.setPosition(vector4(1, -2, 0.5f, 1));
    s.setRadius(2);
    EXPECT_TRUE(s.isDirty());
    // The rebuild takes position plus and minus radius on each axis: y gives -2 + 2 = 0 and -2 - 2
    // = -4, while w stays 1.
    Box b = s.getBoundingBox();
    EXPECT_FALSE(s.isDirty());
    expectVec(b.max, vector4(3, 0, 2.5f, 1), "max");
    expectVec(b.min, vector4(-1, -4, -1.5f, 1), "min");
    expectVec(s.getCenter(), vector4(1, -2, 0.5f, 1), "centre is the position");
    EXPECT_EQ(s.getSphere().radius, 2);
}

// The cached box of a clean shape is returned as it stands, never rebuilt:
// a shape read back clean with a box that does not match its position keeps
// that box (the stream says so) until its owner marks it dirty.
TEST(PointCollision, CleanShapeReturnsItsCacheUnchanged) {
    const std::vector<unsigned char> bytes = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,  // position (0,0,0,1)
        0x00, 0x00, 0x80, 0x3F,                                      // radius 1
        0x00,                                                        // clean
        0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41,
        0x00, 0x00, 0x80, 0x3F,                                      // max (10,10,10,1)
        0x00, 0x00, 0x10, 0x41, 0x00, 0x00, 0x10, 0x41, 0x00, 0x00, 0x10, 0x41,
        0x00, 0x00, 0x80, 0x3F};                                     // min (9,9,9,1)
    ulk::bbuffer in = bufferOf(bytes);
    ulk::PointCollision s;
    ASSERT_TRUE(s.deserialize(in));
    expectVec(s.getBoundingBox().max, vector4(10, 10, 10, 1), "stored max kept");
    // The rebuild now uses the stored position and radius, 0 + 1 = 1, and drops the 10 from the
    // stream.
    s.setDirty();
    expectVec(s.getBoundingBox().max, vector4(1, 1, 1, 1), "rebuilt once dirty");
}

TEST(PointCollision, StreamForm) {
    ulk::PointCollision s = sphere(vector4(1, -2, 0.5f, 1), 2);
    ulk::bbuffer dirty;
    // Writing a dirty shape must not trigger a rebuild, so the flag goes out as 1 beside the old
    // zero box.
    s.serialize(dirty);
    const std::vector<unsigned char> dirtyBytes = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,  // position x 1, y -2
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F,  // z 0.5, w 1
        0x00, 0x00, 0x00, 0x40,                          // radius 2
        0x01,                                            // dirty
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,   // stale max (0,0,0,1)
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F};  // stale min (0,0,0,1)
    EXPECT_EQ(bytesOf(dirty), dirtyBytes);

    // Called for its side effect alone: it rebuilds the cached box and clears the flag before the
    // second write.
    s.getBoundingBox();
    ulk::bbuffer clean;
    s.serialize(clean);
    const std::vector<unsigned char> cleanBytes = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F,  // position as before
        0x00, 0x00, 0x00, 0x40,                          // radius 2
        0x00,                                            // clean
        0x00, 0x00, 0x40, 0x40, 0, 0, 0, 0,              // max x 3, y 0
        0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x80, 0x3F,  // z 2.5, w 1
        0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xC0,  // min x -1, y -4
        0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0x80, 0x3F}; // z -1.5, w 1
    EXPECT_EQ(bytesOf(clean), cleanBytes);

    // Read back, both forms give the same bytes again.
    for (const auto* bytes : {&dirtyBytes, &cleanBytes}) {
        ulk::bbuffer in = bufferOf(*bytes);
        ulk::PointCollision back;
        ASSERT_TRUE(back.deserialize(in));
        ulk::bbuffer again;
        back.serialize(again);
        // The dirty form matches only if neither reading nor writing rebuilds the box, as that
        // would change both the flag and the last 32 bytes.
        EXPECT_EQ(bytesOf(again), *bytes);
    }
}

TEST(PointCollision, TruncatedStreamLeavesTheShape) {
    ulk::PointCollision s = sphere(vector4(1, 2, 3, 1), 4);
    ulk::bbuffer full;
    s.serialize(full);
    // The full form has 53 bytes. The cuts leave nothing, a complete position and radius without
    // the flag (16 + 4 = 20), and all but the last byte.
    for (size_t n : {size_t(0), size_t(20), size_t(52)}) {
        std::vector<unsigned char> bytes = bytesOf(full);
        bytes.resize(n);
        ulk::bbuffer in = bufferOf(bytes);
        // The target's values differ from the stored ones, so any field copied before the failure
        // would be noticed.
        ulk::PointCollision target = sphere(vector4(7, 7, 7, 1), 1);
        EXPECT_FALSE(target.deserialize(in)) << n << " bytes";
        EXPECT_TRUE(in.fail()) << n << " bytes";
        expectVec(target.getPosition(), vector4(7, 7, 7, 1), "position kept");
        EXPECT_EQ(target.getRadius(), 1);
        // The setters made the target dirty, and the failed read must not clear that.
        EXPECT_TRUE(target.isDirty());
    }
}

// Worker threads read one dirty shape at once (the thread sanitizer build
// checks that this is race-free); all of them see the rebuilt box.
TEST(PointCollision, ConcurrentReadersOfADirtyShape) {
    constexpr int kThreads = 4;
    // A shape is dirty just until its first rebuild, so each round needs a new one. Many rounds
    // raise the chance that the threads really meet in that moment.
    for (int round = 0; round < 200; ++round) {
        ulk::PointCollision s = sphere(vector4(float(round), 0, 0, 1), 1);
        std::atomic<int> arrived(0);
        // Sized in advance so that each thread writes its own element; growing the vector from
        // several threads would be a race in the test itself.
        std::vector<float> seen(kThreads, 0);
        std::vector<std::thread> threads;
        // t is captured by value because the loop changes it while earlier threads are already
        // running.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Start together so that several find the shape dirty.
                arrived.fetch_add(1);
                while (arrived.load() < kThreads) std::this_thread::yield();
                seen[t] = s.getBoundingBox().max.x;
            });
        // Joining first makes the threads' writes to seen visible here. With radius 1 at x =
        // round, each must have read round + 1.
        for (auto& th : threads) th.join();
        for (float x : seen) EXPECT_EQ(x, round + 1.0f);
        EXPECT_FALSE(s.isDirty());
    }
}

TEST(SimplePolygonCollision, StoredBoundingBox) {
    ulk::SimplePolygonCollision p;
    EXPECT_EQ(p.getType(), 5);
    p.setVertices({vector4(1, -2, 3, 1), vector4(-4, 5, 0, 1), vector4(2, 0, -6, 1)});
    // Not derived until asked: the stored box stays as set.
    expectVec(p.getBoundingBox().max, vector4(0, 0, 0, 1), "stored box");
    p.updateBoundingBox();
    // Each limit is found per axis, so the maximum mixes vertices: x = 2 from the third, y = 5
    // from the second, z = 3 from the first.
    expectVec(p.getBoundingBox().max, vector4(2, 5, 3, 1), "max");
    expectVec(p.getBoundingBox().min, vector4(-4, -2, -6, 1), "min");

    // An empty list must reset the box to zero instead of keeping the limits of the vertices that
    // were removed.
    p.setVertices({});
    p.updateBoundingBox();
    expectVec(p.getBoundingBox().max, vector4(0, 0, 0, 1), "no vertices: zero box");
}

namespace {

// Matrix and inverse have separate setters, so both are supplied here and must match. The returned
// shape is dirty.
ulk::BoxCollision placedBox(const Box& local, const ulk::matrix44& m) {
    ulk::BoxCollision b;
    // invert works in place, hence the copy.
    ulk::matrix44 inv = m;
    inv.invert();
    b.setMatrix(m);
    b.setInverseMatrix(inv);
    b.setBox(local);
    return b;
}

}  // namespace

TEST(BoxCollision, ConstructedState) {
    ulk::BoxCollision b;
    EXPECT_EQ(b.getType(), 4);
    EXPECT_FALSE(b.isDirty());
    for (int i = 0; i < 16; ++i) {
        // In a 4x4 matrix stored as 16 floats the diagonal sits at indices 0, 5, 10 and 15, the
        // multiples of 5.
        const float id = (i % 5 == 0) ? 1.0f : 0.0f;
        EXPECT_EQ(b.getMatrix().m[i], id) << i;
        EXPECT_EQ(b.getInverseMatrix().m[i], id) << i;
    }
    expectVec(b.getBox().max, vector4(0, 0, 0, 1), "local box");
    expectVec(b.getBoundingBox().min, vector4(0, 0, 0, 1), "bounding box");
}

TEST(BoxCollision, BoundingBoxOfTheTransformedCorners) {
    struct Case {
        const char* name;
        ulk::matrix44 m;
        vector4 max, min;
    };
    ulk::matrix44 moved;
    moved.translate(5, -3, 2);
    ulk::matrix44 turned;
    // Translation comes first so that the box turns in place around (5, 0, 0). In the other order
    // the offset would be turned as well, and the centre would land near (3.54, 3.54, 0).
    turned.translate(5, 0, 0);
    turned.rotateZ(45);
    // A 45 degree turn takes the corner (10, 10) to (0, 14.14) and (10, -10) to (14.14, 0), so d
    // is the reach along x and y.
    const float d = 10 * std::sqrt(2.0f);
    const Case cases[] = {
        {"moved", moved, vector4(15, 7, 12, 1), vector4(-5, -13, -8, 1)},
        {"turned 45 degrees about z", turned, vector4(5 + d, d, 10, 1), vector4(5 - d, -d, -10, 1)},
    };
    for (const Case& c : cases) {
        ulk::BoxCollision b = placedBox(Box(vector4(10, 10, 10, 1)), c.m);
        EXPECT_TRUE(b.isDirty()) << c.name;
        const Box bb = b.getBoundingBox();
        EXPECT_FALSE(b.isDirty()) << c.name;
        // The turned case goes through sine and cosine, so coordinates get a small tolerance; w
        // must be exactly 1.
        EXPECT_NEAR(bb.max.x, c.max.x, 1e-4) << c.name;
        EXPECT_NEAR(bb.max.y, c.max.y, 1e-4) << c.name;
        EXPECT_NEAR(bb.max.z, c.max.z, 1e-4) << c.name;
        EXPECT_NEAR(bb.min.x, c.min.x, 1e-4) << c.name;
        EXPECT_NEAR(bb.min.y, c.min.y, 1e-4) << c.name;
        EXPECT_NEAR(bb.min.z, c.min.z, 1e-4) << c.name;
        EXPECT_EQ(bb.max.w, 1) << c.name;
        EXPECT_EQ(bb.min.w, 1) << c.name;
    }
}

TEST(BoxCollision, StreamForm) {
    ulk::matrix44 m, inv;
    m.translate(2, 0, 0);
    // The inverse is written by hand, which keeps the expected bytes free of rounding from a
    // matrix inversion.
    inv.translate(-2, 0, 0);
    ulk::BoxCollision b;
    b.setMatrix(m);
    b.setInverseMatrix(inv);
    b.setBox(Box(vector4(1, 1, 1, 1)));
    ulk::bbuffer out;
    b.serialize(out);
    const std::vector<unsigned char> dirtyBytes = {
        // transform: translate (2, 0, 0), column-major
        0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0,
        0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,  // x 2
        // inverse: translate (-2, 0, 0)
        0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0,
        0x00, 0x00, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,  // x -2
        // local box: max (1, 1, 1, 1), min (-1, -1, -1, 1)
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
        0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0x3F,
        0x01,  // dirty
        // cached bounding box, not yet built: zero at the origin
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F};
    // Two matrices of 64 bytes, the local box of 32, the flag, and the cached box of 32 make 193.
    ASSERT_EQ(dirtyBytes.size(), 193u);
    EXPECT_EQ(bytesOf(out), dirtyBytes);

    // Rebuilds the cached box: the local range of -1 to 1, moved by 2 along x, becomes 1 to 3.
    b.getBoundingBox();
    ulk::bbuffer clean;
    b.serialize(clean);
    const std::vector<unsigned char> cleanTail = {
        0x00,  // clean
        0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
        0x00, 0x00, 0x80, 0x3F,  // max (3, 1, 1, 1)
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x80, 0xBF,
        0x00, 0x00, 0x80, 0x3F};  // min (1, -1, -1, 1)
    const std::vector<unsigned char> cleanBytes = bytesOf(clean);
    ASSERT_EQ(cleanBytes.size(), 193u);
    // The first 160 bytes hold the matrices and the local box, which a rebuild must not touch. The
    // flag is at offset 160, so just the tail may differ.
    EXPECT_TRUE(std::equal(cleanBytes.begin(), cleanBytes.begin() + 160, dirtyBytes.begin()));
    EXPECT_EQ(std::vector<unsigned char>(cleanBytes.begin() + 160, cleanBytes.end()), cleanTail);

    for (const auto* bytes : {&dirtyBytes, &cleanBytes}) {
        ulk::bbuffer in = bufferOf(*bytes);
        ulk::BoxCollision back;
        ASSERT_TRUE(back.deserialize(in));
        ulk::bbuffer again;
        back.serialize(again);
        EXPECT_EQ(bytesOf(again), *bytes);
    }

    std::vector<unsigned char> shortBytes = dirtyBytes;
    // One missing byte, in the last float of the cached box, must be enough to reject the whole
    // form.
    shortBytes.pop_back();
    ulk::bbuffer in = bufferOf(shortBytes);
    ulk::BoxCollision untouched;
    EXPECT_FALSE(untouched.deserialize(in));
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(untouched.isDirty());
    // m[12] is the x translation, which the stream gives as 2; a 0 here shows that the matrix was
    // not taken over before the read failed.
    EXPECT_EQ(untouched.getMatrix().m[12], 0);
}
