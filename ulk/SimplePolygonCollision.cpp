/*
 * Recomputes the stored bounding box from the vertices; the setters do not call it, so a change of
 * vertices needs an explicit call.
 */
#include "ulk/SimplePolygonCollision.h"

namespace ulk {

void SimplePolygonCollision::updateBoundingBox() {
    Box b;
    if (!vertices_.empty()) {
        // Starting at a real vertex keeps the origin from stretching the box.
        b.max = vertices_[0];
        b.min = vertices_[0];
        for (const vector4& v : vertices_) {
            if (v.x > b.max.x) b.max.x = v.x;
            if (v.y > b.max.y) b.max.y = v.y;
            if (v.z > b.max.z) b.max.z = v.z;
            if (v.x < b.min.x) b.min.x = v.x;
            if (v.y < b.min.y) b.min.y = v.y;
            if (v.z < b.min.z) b.min.z = v.z;
        }
        b.max.w = 1;
        b.min.w = 1;
    }
    boundingBox_ = b;
}

}  // namespace ulk
