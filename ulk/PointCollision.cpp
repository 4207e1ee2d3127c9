/*
 * Computes a sphere's bounding box on demand through a cache and saves or restores the shape with
 * that cache.
 */
#include "ulk/PointCollision.h"

#include "ulk/CollisionRecord.h"
#include "ulk/streamio.h"

namespace ulk {

Box PointCollision::getBoundingBox() const {
    return bounds_.get([this] {
        Box b;
        // Position (1, 2, 3) with radius 2 gives max (3, 4, 5) and min (-1, 0, 1).
        b.max = vector4(position_.x + radius_, position_.y + radius_, position_.z + radius_, 1);
        b.min = vector4(position_.x - radius_, position_.y - radius_, position_.z - radius_, 1);
        return b;
    });
}

void PointCollision::serialize(bostream& out) const {
    writeVector4(out, position_);
    writeInt32(out, radius_);
    writeBool(out, bounds_.isDirty());
    writeBox(out, bounds_.cached());
}

bool PointCollision::deserialize(bistream& in) {
    // 16 + 4 + 1 + 32 bytes, read in full before a member changes.
    detail::CollisionRecord<53> r;
    if (!r.read(in)) return false;
    position_ = r.readVector4();
    radius_ = r.readFloat();
    // Read into a local first, since the evaluation order of call arguments is unspecified.
    const bool dirty = r.readBool();
    bounds_.restore(r.readBox(), dirty);
    return true;
}

}  // namespace ulk
