/*
 * Fills the positions, normals and texture corners of a box drawn as six separate quads. The three
 * functions share one vertex order, four per face: x, y, then z, the a side before the b side. Box
 * joins their results by index, so a change of order in one must be made in all.
 */
#include "zorvan/core/BoxGeometry.h"

#include "zorvan/core/LookRandom.h"

namespace zorvan {

namespace {
void put(float v[3], float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}
}  // namespace

// With a as the maximum and b as the minimum, each face runs counterclockwise seen from outside,
// matching makeBoxNormals; swapping them would turn the faces inside out.
void makeBoxVertices(float p[kBoxVertexCount][3], const ulk::vector4& a, const ulk::vector4& b) {
    // x = a.x
    put(p[0], a.x, a.y, b.z);
    put(p[1], a.x, a.y, a.z);
    put(p[2], a.x, b.y, a.z);
    put(p[3], a.x, b.y, b.z);
    // x = b.x
    put(p[4], b.x, a.y, b.z);
    put(p[5], b.x, b.y, b.z);
    put(p[6], b.x, b.y, a.z);
    put(p[7], b.x, a.y, a.z);
    // y = a.y
    put(p[8], a.x, a.y, a.z);
    put(p[9], a.x, a.y, b.z);
    put(p[10], b.x, a.y, b.z);
    put(p[11], b.x, a.y, a.z);
    // y = b.y
    put(p[12], a.x, b.y, b.z);
    put(p[13], a.x, b.y, a.z);
    put(p[14], b.x, b.y, a.z);
    put(p[15], b.x, b.y, b.z);
    // z = a.z
    put(p[16], a.x, a.y, a.z);
    put(p[17], b.x, a.y, a.z);
    put(p[18], b.x, b.y, a.z);
    put(p[19], a.x, b.y, a.z);
    // z = b.z
    put(p[20], b.x, a.y, b.z);
    put(p[21], a.x, a.y, b.z);
    put(p[22], a.x, b.y, b.z);
    put(p[23], b.x, b.y, b.z);
}

void makeBoxNormals(float n[kBoxVertexCount][3]) {
    static const float faces[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    // Face 3, for example, gives vertices 12 to 15 the normal (0, -1, 0).
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) put(n[f * 4 + k], faces[f][0], faces[f][1], faces[f][2]);
}

void makeBoxTexcoords(float t[kBoxVertexCount][2]) {
    static const float usual[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    static const float bottom[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int f = 0; f < 6; ++f) {
        // The y = b.y face takes the usual corners with v reversed.
        const float(*corners)[2] = f == 3 ? bottom : usual;
        for (int k = 0; k < 4; ++k) {
            t[f * 4 + k][0] = corners[k][0];
            t[f * 4 + k][1] = corners[k][1];
        }
        const float flip = getRandomFloat();
        if (flip < 0.5f) {
            // Swapping corners 0 with 3 and 1 with 2 mirrors u and keeps v: (1, 1) trades places
            // with (0, 1).
            for (int k = 0; k < 2; ++k) {
                float* lo = t[f * 4 + k];
                float* hi = t[f * 4 + 3 - k];
                const float u = lo[0], v = lo[1];
                lo[0] = hi[0];
                lo[1] = hi[1];
                hi[0] = u;
                hi[1] = v;
            }
        }
    }
}

}  // namespace zorvan
