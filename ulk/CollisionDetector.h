#pragma once
#include "ulk/ICollision.h"
#include "ulk/Object.h"

namespace ulk {

// Tests a pair of shapes and keeps the result of the last hit. It holds no
// other state, so each collision task uses a detector of its own and any
// number of them may run at once on shapes that nobody changes meanwhile.
class CollisionDetector : public Object {
public:
    CollisionDetector() : hit_(false), depth_(0), position_(0, 0, 0, 1), normal_(0, 0, 0, 0) {}

    // Clears the hit flag, tests the pair and returns whether it hit. Depth,
    // contact and normal change only on a hit; the normal points from a
    // towards b unless the pair's test says otherwise, and its w is 0.
    // Two polygon shapes raise std::runtime_error("not implemented").
    bool detect(const ICollision& a, const ICollision& b);

    bool isHit() const { return hit_; }
    float getDepth() const { return depth_; }
    // World-space contact point, w = 1.
    const vector4& getPosition() const { return position_; }
    const vector4& getNormal() const { return normal_; }

private:
    void test(const ICollision& a, const ICollision& b);
    void testCompound(const ICompoundCollision& a, const ICollision& b);
    void testCompound(const ICollision& a, const ICompoundCollision& b);

    bool pointPoint(const IPointCollision& a, const IPointCollision& b);
    bool boxPoint(const IBoxCollision& x, const IPointCollision& p);
    bool boxBox(const IBoxCollision& a, const IBoxCollision& b);
    bool pointPolygon(const IPointCollision& p, const IPolygonCollision& s);
    bool capsulePoint(const ICapsuleCollision& k, const IPointCollision& p);
    bool capsulePolygon(const ICapsuleCollision& k, const IPolygonCollision& s);

    bool hit_;
    float depth_;
    vector4 position_;
    vector4 normal_;
};

}  // namespace ulk
