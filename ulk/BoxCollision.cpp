/*
 * Computes world-space bounds for an oriented box and streams the shape. The bounds depend on the
 * matrix and local box alone and go through the lazy cache. The stream carries the dirty flag
 * beside the cached box, so stale bounds are still rebuilt after reading.
 */
#include "ulk/BoxCollision.h"

#include "ulk/CollisionRecord.h"
#include "ulk/streamio.h"

namespace ulk {

Box BoxCollision::getBoundingBox() const {
    return bounds_.get([this] {
        const vector4& hi = box_.max;
        const vector4& lo = box_.min;
        Box b;
        // Bits 0, 1 and 2 of i pick the high x, y and z: i = 5 gives (hi.x, lo.y, hi.z). Corner 0
        // seeds both extremes.
        for (int i = 0; i < 8; ++i) {
            const vector4 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y,
                                 (i & 4) ? hi.z : lo.z, 1);
            const vector4 w = matrix44::transform(matrix_, corner);
            if (i == 0 || w.x > b.max.x) b.max.x = w.x;
            if (i == 0 || w.y > b.max.y) b.max.y = w.y;
            if (i == 0 || w.z > b.max.z) b.max.z = w.z;
            if (i == 0 || w.x < b.min.x) b.min.x = w.x;
            if (i == 0 || w.y < b.min.y) b.min.y = w.y;
            if (i == 0 || w.z < b.min.z) b.min.z = w.z;
        }
        return b;
    });
}

void BoxCollision::serialize(bostream& out) const {
    writeMatrix44(out, matrix_);
    writeMatrix44(out, inverse_);
    writeBox(out, box_);
    writeBool(out, bounds_.isDirty());
    writeBox(out, bounds_.cached());
}

bool BoxCollision::deserialize(bistream& in) {
    detail::CollisionRecord<193> r;
    if (!r.read(in)) return false;
    matrix_ = r.readMatrix44();
    inverse_ = r.readMatrix44();
    box_ = r.readBox();
    const bool dirty = r.readBool();
    bounds_.restore(r.readBox(), dirty);
    return true;
}

}  // namespace ulk
