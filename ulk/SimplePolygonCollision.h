#pragma once
#include <vector>

#include "ulk/ICollision.h"

namespace ulk {

// Kind 5: a convex polyhedron whose lists and bounding box its owner fills.
// The bounding box is returned as stored; updateBoundingBox rebuilds it
// from the vertices.
class SimplePolygonCollision : public IPolygonCollision {
public:
    int32_t getType() const override { return kPolygon; }
    Box getBoundingBox() const override { return boundingBox_; }

    const std::vector<vector4>& getVertices() const override { return vertices_; }
    const std::vector<vector4>& getNormals() const override { return normals_; }
    const std::vector<uint32_t>& getIndices() const override { return indices_; }

    void setVertices(std::vector<vector4> v) { vertices_ = std::move(v); }
    void setNormals(std::vector<vector4> n) { normals_ = std::move(n); }
    void setIndices(std::vector<uint32_t> i) { indices_ = std::move(i); }
    void setBoundingBox(const Box& b) { boundingBox_ = b; }
    // The component-wise min and max of the vertices (w = 1); a zero box at
    // the origin when there are none.
    void updateBoundingBox();

protected:
    std::vector<vector4> vertices_;
    std::vector<vector4> normals_;   // one per triangle
    std::vector<uint32_t> indices_;  // three per triangle
    Box boundingBox_;
};

}  // namespace ulk
