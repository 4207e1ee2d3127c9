#pragma once
#include "ulk/vector.h"

namespace zorvan {

// The 24-vertex quad model of an axis-aligned box: six faces of four
// vertices, faces in the order +x, -x, +y, -y, +z, -z.
constexpr int kBoxVertexCount = 24;
// Interleaved u, v, normal x, y, z, position x, y, z (GL_T2F_N3F_V3F).
constexpr int kBoxVertexFloats = 8;

// a = max corner, b = min corner.
void makeBoxVertices(float positions[kBoxVertexCount][3], const ulk::vector4& a,
                     const ulk::vector4& b);
void makeBoxNormals(float normals[kBoxVertexCount][3]);
// Each face's corners get (1,1) (1,0) (0,0) (0,1) ((1,0) (1,1) (0,1) (0,0)
// on -y), reversed on a look-only coin flip per face: six draws from
// getRandomFloat, one per face in face order.
void makeBoxTexcoords(float texcoords[kBoxVertexCount][2]);

}  // namespace zorvan
