// Box vertices and the memory side of vertex buffers (no GL context needed).
#include <gtest/gtest.h>

#include <cstring>

#include "zorvan/core/Error.h"
#include "zorvan/core/VertexBufferObject.h"

using zorvan::VertexBufferObject;

namespace {
struct V {
    float nx, ny, nz, x, y, z;
};
const V* boxOf(float x0, float y0, float z0, float x1, float y1, float z1) {
    return reinterpret_cast<const V*>(
        zorvan::makeBoxVertices(ulk::Box(ulk::vector4(x0, y0, z0, 1), ulk::vector4(x1, y1, z1, 1))));
}
}  // namespace

TEST(BoxVertices, CornersOfTheTable) {
    const V* v = boxOf(-1, -2, -3, 1, 2, 3);
    EXPECT_EQ(v[5].x, -1);
    EXPECT_EQ(v[5].y, 2);
    EXPECT_EQ(v[5].z, -3);
    EXPECT_EQ(v[13].x, -1);
    EXPECT_EQ(v[13].y, -2);
    EXPECT_EQ(v[13].z, 3);
    // The first vertex of each face, and its normal.
    struct Row {
        int vertex;
        float n[3], p[3];
    } rows[] = {
        {0, {1, 0, 0}, {1, 2, 3}},    {4, {-1, 0, 0}, {-1, 2, 3}}, {8, {0, 1, 0}, {1, 2, 3}},
        {12, {0, -1, 0}, {1, -2, 3}}, {16, {0, 0, 1}, {1, 2, 3}},  {20, {0, 0, -1}, {1, 2, -3}},
    };
    for (const Row& r : rows) {
        const V& a = v[r.vertex];
        EXPECT_EQ(a.nx, r.n[0]) << r.vertex;
        EXPECT_EQ(a.ny, r.n[1]) << r.vertex;
        EXPECT_EQ(a.nz, r.n[2]) << r.vertex;
        EXPECT_EQ(a.x, r.p[0]) << r.vertex;
        EXPECT_EQ(a.y, r.p[1]) << r.vertex;
        EXPECT_EQ(a.z, r.p[2]) << r.vertex;
    }
}

// Each face's corners lie on the face, share its normal and wind
// counter-clockwise seen from outside (their cross product points along it).
TEST(BoxVertices, EveryFaceFacesOutward) {
    const V* v = boxOf(-1, -2, -3, 1, 2, 3);
    for (int f = 0; f < 6; ++f) {
        const V* q = v + 4 * f;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k].nx, q[0].nx);
            EXPECT_EQ(q[k].ny, q[0].ny);
            EXPECT_EQ(q[k].nz, q[0].nz);
            // On the face: the coordinate along the normal is the box's extreme.
            float along = q[k].x * q[0].nx + q[k].y * q[0].ny + q[k].z * q[0].nz;
            float extent = std::fabs(q[0].nx) * 1 + std::fabs(q[0].ny) * 2 + std::fabs(q[0].nz) * 3;
            EXPECT_EQ(along, extent) << "face " << f;
        }
        float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, az = q[1].z - q[0].z;
        float bx = q[2].x - q[0].x, by = q[2].y - q[0].y, bz = q[2].z - q[0].z;
        float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        EXPECT_GT(cx * q[0].nx + cy * q[0].ny + cz * q[0].nz, 0) << "face " << f;
    }
}

TEST(BoxVertices, OneStaticArrayThatTheNextCallOverwrites) {
    const float* first = zorvan::makeBoxVertices(ulk::Box(ulk::vector4(1, 1, 1, 1)));
    const float* second = zorvan::makeBoxVertices(ulk::Box(ulk::vector4(5, 5, 5, 1)));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[3], 5);
}

TEST(VertexBufferObject, RefusesFormatsOutsideTheFive) {
    for (GLenum format : {GLenum(GL_C3F_V3F), GLenum(GL_C4UB_V3F), GLenum(GL_T2F_C4UB_V3F), GLenum(0)}) {
        try {
            VertexBufferObject vbo(4, format, 24, 0);
            ADD_FAILURE() << "format " << format << " accepted";
        } catch (const zorvan::Error& e) {
            EXPECT_STREQ(e.what(), "VertexBufferObject::VertexBufferObject()");
        }
    }
}

// Usage 0, or the "vertex_buffer" switch off, keeps zero-filled vertices in
// memory; no GL call is made, so this runs without a context.
TEST(VertexBufferObject, MemoryBuffersWithoutBufferObjects) {
    struct Case {
        GLenum format;
        int32_t stride;
        GLenum usage;
        bool bufferObjects;
    } cases[] = {
        {GL_T2F_N3F_V3F, 32, 0, true},         // "generic": always memory
        {GL_T2F_V3F, 20, GL_STATIC_DRAW, false},  // "plane" with the switch off
        {GL_N3F_V3F, 24, GL_STATIC_DRAW, false},  // "cube" with the switch off
    };
    for (const Case& c : cases) {
        VertexBufferObject vbo(24, c.format, c.stride, c.usage, c.bufferObjects);
        EXPECT_TRUE(vbo.isInMemory());
        EXPECT_EQ(vbo.getUsage(), 0u);
        EXPECT_EQ(vbo.getMode(), GLenum(GL_QUADS));
        EXPECT_EQ(vbo.getStride(), c.stride);
        EXPECT_EQ(vbo.getCount(), 24);
        const unsigned char* p = static_cast<const unsigned char*>(vbo.lock());
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 24 * c.stride; ++i) ASSERT_EQ(p[i], 0) << i;
        vbo.unlock();
        // Filling writes through to the same memory.
        std::vector<unsigned char> bytes(size_t(24 * c.stride), 0xab);
        vbo.fill(bytes.data());
        EXPECT_EQ(std::memcmp(vbo.lock(), bytes.data(), bytes.size()), 0);
    }
}
