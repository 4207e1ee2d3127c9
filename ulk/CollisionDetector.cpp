/*
 * Decides whether two shapes touch and, for a hit, finds depth, world-space contact and normal.
 * detect() clears the flag and passes the pair to test(), which picks a routine by the two type
 * codes. Compounds are taken apart child by child, each going back through test() until one hits.
 * A bounding-box check precedes the exact geometry of a pair, and the pair routines write the
 * result members only once the hit is certain. Box tests work in the box's own space and carry the
 * result back to world space.
 */
#include "ulk/CollisionDetector.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {

namespace {

// A projected point lies inside a triangle when the angles it sees the three
// edges under add up to a full turn; 358 degrees leaves room for rounding.
constexpr float kInsideAngleSum = 358.0f * 0.017453292f;

inline vector4 asPoint(vector4 v) {
    v.w = 1;
    return v;
}

// Not clamped: a quotient rounded past 1 gives NaN, and the point then
// counts as outside.
inline float angleBetween(const vector4& u, const vector4& w) {
    return std::acos(dot(u, w) / (u.length() * w.length()));
}

// p is taken to lie in the triangle's plane. Inside, the angles make 360 degrees, 120 each at the
// centre of an equilateral triangle; outside, the sum is twice the widest angle. The limit of 358
// therefore also accepts a point just outside an edge seen under more than 179 degrees. On a
// corner, 0/0 gives NaN and the point counts as outside.
inline float angleSum(const vector4& t0, const vector4& t1, const vector4& t2,
                      const vector4& p) {
    const vector4 d0 = t0 - p;
    const vector4 d1 = t1 - p;
    const vector4 d2 = t2 - p;
    return angleBetween(d1, d0) + angleBetween(d2, d1) + angleBetween(d0, d2);
}

// Faces of a box in the order that settles ties: +x, -x, +y, -y, +z, -z.
// dist[k] is the distance from a point inside to face k; the nearest face
// wins and equal distances go to the earlier face, so a point at the exact
// centre of a cube picks +x. The point is moved onto the chosen face (grown
// by r) and the inward normal of that face returned.
struct Face {
    int index;
    float depth;
    vector4 normal;
};

// For a box from -1 to 1 on each axis, r = 0.5 and p = (0.8, 0, 0), the distances are 0.7, 2.3 and
// four times 1.5: face 0 wins, depth is 0.7 and p.x becomes 1.5. A point beyond a face has a
// negative distance there, so the face it lies farthest beyond wins.
inline Face nearestFace(const Box& box, float r, vector4& p) {
    const float dist[6] = {(box.max.x + r) - p.x, p.x - (box.min.x - r),
                           (box.max.y + r) - p.y, p.y - (box.min.y - r),
                           (box.max.z + r) - p.z, p.z - (box.min.z - r)};
    int k = 0;
    for (int i = 1; i < 6; ++i)
        if (dist[i] < dist[k]) k = i;
    Face f{k, dist[k], vector4(0, 0, 0, 0)};
    switch (k) {
        case 0: f.normal.x = -1; p.x = box.max.x + r; break;
        case 1: f.normal.x = 1;  p.x = box.min.x - r; break;
        case 2: f.normal.y = -1; p.y = box.max.y + r; break;
        case 3: f.normal.y = 1;  p.y = box.min.y - r; break;
        case 4: f.normal.z = -1; p.z = box.max.z + r; break;
        default: f.normal.z = 1; p.z = box.min.z - r; break;
    }
    return f;
}

// Triangle i of a polygon shape, or false when its lists are short of it.
struct Triangle {
    const vector4* t0;
    const vector4* t1;
    const vector4* t2;
    const vector4* n;
};

// Each triangle needs three indices and one normal; the smaller count keeps both lists in range.
// 10 indices with 2 normals give min(3, 2) = 2.
inline size_t triangleCount(const IPolygonCollision& s) {
    const size_t byIndex = s.getIndices().size() / 3;
    const size_t byNormal = s.getNormals().size();
    return byIndex < byNormal ? byIndex : byNormal;
}

inline bool triangleAt(const std::vector<vector4>& v, const std::vector<vector4>& n,
                       const std::vector<uint32_t>& idx, size_t i, Triangle& t) {
    // i must be below triangleCount(), so only the vertex numbers need checking here. Callers skip
    // a triangle that fails.
    const uint32_t i0 = idx[3 * i], i1 = idx[3 * i + 1], i2 = idx[3 * i + 2];
    if (i0 >= v.size() || i1 >= v.size() || i2 >= v.size()) return false;
    t.t0 = &v[i0];
    t.t1 = &v[i1];
    t.t2 = &v[i2];
    t.n = &n[i];
    return true;
}

}  // namespace

bool CollisionDetector::detect(const ICollision& a, const ICollision& b) {
    hit_ = false;
    test(a, b);
    normal_.w = 0;
    return hit_;
}

void CollisionDetector::test(const ICollision& a, const ICollision& b) {
    const int32_t ka = a.getType();
    const int32_t kb = b.getType();
    // Comes before the kNone check, so kAll against kNone is a hit. Depth, contact and normal stay
    // as they were.
    if (ka == ICollision::kAll || kb == ICollision::kAll) {
        hit_ = true;
        return;
    }
    if (ka == ICollision::kNone || kb == ICollision::kNone) return;

    // For two compounds, a is split first and each of its children then meets b's children in
    // turn. The operands keep their order, and with it the normal's direction.
    if (ka == ICollision::kCompound) {
        if (const ICompoundCollision* c = a.asCompound()) testCompound(*c, b);
        return;
    }
    if (kb == ICollision::kCompound) {
        if (ka >= ICollision::kPoint && ka <= ICollision::kPolygon)
            if (const ICompoundCollision* c = b.asCompound()) testCompound(a, *c);
        return;
    }

    // A pair without a case, such as box and capsule, ends with hit_ still false, as does a shape
    // whose as...() call gives null for its type.
    switch (ka) {
        case ICollision::kPoint: {
            const IPointCollision* p = a.asPoint();
            if (!p) return;
            switch (kb) {
                case ICollision::kPoint:
                    if (const IPointCollision* q = b.asPoint())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) pointPoint(*p, *q);
                    return;
                case ICollision::kCapsule:
                    // The capsule's normal points from it (b) to the point (a).
                    if (const ICapsuleCollision* k = b.asCapsule())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) capsulePoint(*k, *p);
                    return;
                case ICollision::kBox:
                    if (const IBoxCollision* x = b.asBox())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) boxPoint(*x, *p);
                    return;
                case ICollision::kPolygon:
                    if (const IPolygonCollision* s = b.asPolygon()) pointPolygon(*p, *s);
                    return;
            }
            return;
        }
        case ICollision::kCapsule: {
            const ICapsuleCollision* k = a.asCapsule();
            if (!k) return;
            switch (kb) {
                case ICollision::kPoint:
                    if (const IPointCollision* p = b.asPoint())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) capsulePoint(*k, *p);
                    return;
                case ICollision::kCapsule:
                    // No capsule pair test; only the boxes are brought up to date.
                    a.getBoundingBox();
                    b.getBoundingBox();
                    return;
                case ICollision::kPolygon:
                    if (const IPolygonCollision* s = b.asPolygon())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) capsulePolygon(*k, *s);
                    return;
            }
            return;
        }
        case ICollision::kBox: {
            const IBoxCollision* x = a.asBox();
            if (!x) return;
            switch (kb) {
                case ICollision::kPoint:
                    // boxPoint() gives a normal into the box, which here runs from b to a, so it
                    // is negated. The && keeps an earlier result's normal from being flipped on a
                    // miss.
                    if (const IPointCollision* p = b.asPoint())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox()) && boxPoint(*x, *p))
                            normal_ = -normal_;
                    return;
                case ICollision::kBox:
                    if (const IBoxCollision* y = b.asBox())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) boxBox(*x, *y);
                    return;
            }
            return;
        }
        case ICollision::kPolygon: {
            const IPolygonCollision* s = a.asPolygon();
            if (!s) return;
            switch (kb) {
                case ICollision::kPoint:
                    if (const IPointCollision* p = b.asPoint()) pointPolygon(*p, *s);
                    return;
                case ICollision::kCapsule:
                    if (const ICapsuleCollision* k = b.asCapsule())
                        if (a.getBoundingBox().overlaps(b.getBoundingBox())) capsulePolygon(*k, *s);
                    return;
                case ICollision::kPolygon:
                    // Compounds holding polygons reach this too. hit_ is already false by then, so
                    // isHit() reports no hit after the exception.
                    throw std::runtime_error("not implemented");
            }
            return;
        }
    }
}

// The first child that hits settles the result, so the order of children matters. Null children
// are skipped, and a compound without children adds no hit.
void CollisionDetector::testCompound(const ICompoundCollision& a, const ICollision& b) {
    const int32_t n = a.getCount();
    for (int32_t i = 0; i < n; ++i) {
        const ICollision* child = a.getChild(i);
        if (!child) continue;
        hit_ = false;
        test(*child, b);
        if (hit_) return;
    }
}

void CollisionDetector::testCompound(const ICollision& a, const ICompoundCollision& b) {
    const int32_t n = b.getCount();
    for (int32_t i = 0; i < n; ++i) {
        const ICollision* child = b.getChild(i);
        if (!child) continue;
        hit_ = false;
        test(a, *child);
        if (hit_) return;
    }
}

// Radii 2 and 1 with centres 2 apart give sum 3, depth 1 and a contact 2/3 of the way along d.
// Spheres that just touch do not hit. Past the check sum is above zero, so dividing by it is
// sound.
bool CollisionDetector::pointPoint(const IPointCollision& a, const IPointCollision& b) {
    const IPointCollision::Sphere sa = a.getSphere();
    const IPointCollision::Sphere sb = b.getSphere();
    const vector4 d = sb.position - sa.position;
    const float dist = d.length();
    const float sum = sa.radius + sb.radius;
    if (!(sum > dist)) return false;
    hit_ = true;
    depth_ = sum - dist;
    normal_ = normalize(d);
    position_ = asPoint(sa.position + d * (sa.radius / sum));
    return true;
}

// The normal points into the box, from the point's side.
bool CollisionDetector::boxPoint(const IBoxCollision& x, const IPointCollision& pc) {
    const IPointCollision::Sphere s = pc.getSphere();
    const Box& box = x.getBox();
    // In box space the faces are axis-aligned. The radius is used there unchanged, which presumes
    // a matrix that keeps lengths.
    vector4 p = matrix44::transform(x.getInverseMatrix(), s.position);
    if (!box.containsSphere(p, s.radius)) return false;
    const Face f = nearestFace(box, s.radius, p);
    const matrix44& m = x.getMatrix();
    hit_ = true;
    depth_ = f.depth;
    position_ = asPoint(matrix44::transform(m, p));
    normal_ = matrix44::transform(m, f.normal);
    return true;
}

// Separating axes first; the contact is then a point of a's box that lies in
// (or nearest to) b's box, pushed onto b's nearest face, whose inward normal
// is the result.
bool CollisionDetector::boxBox(const IBoxCollision& a, const IBoxCollision& b) {
    const Box& boxA = a.getBox();
    const Box& boxB = b.getBox();
    const matrix44& ma = a.getMatrix();
    const matrix44& invA = a.getInverseMatrix();
    const matrix44& mb = b.getMatrix();
    const matrix44& invB = b.getInverseMatrix();

    // b's centre and axes in a's box space.
    const vector4 centreA = boxA.getCenter();
    const vector4 centreB =
        matrix44::transform(invA, matrix44::transform(mb, boxB.getCenter()));
    // Elements 0-2, 4-6 and 8-10 of mb already are b's axes in world space, so they need only a's
    // inverse, while the centre needs both steps.
    const vector4 axisB[3] = {
        matrix44::transform(invA, vector4(mb.m[0], mb.m[1], mb.m[2], 0)),
        matrix44::transform(invA, vector4(mb.m[4], mb.m[5], mb.m[6], 0)),
        matrix44::transform(invA, vector4(mb.m[8], mb.m[9], mb.m[10], 0)),
    };
    const float t[3] = {centreB.x - centreA.x, centreB.y - centreA.y, centreB.z - centreA.z};
    const float ha[3] = {(boxA.max.x - boxA.min.x) * 0.5f, (boxA.max.y - boxA.min.y) * 0.5f,
                         (boxA.max.z - boxA.min.z) * 0.5f};
    const float hb[3] = {(boxB.max.x - boxB.min.x) * 0.5f, (boxB.max.y - boxB.min.y) * 0.5f,
                         (boxB.max.z - boxB.min.z) * 0.5f};

    // R[i][j]: component i of b's axis j, i.e. a's axis i dotted with it.
    float R[3][3], AR[3][3];
    for (int j = 0; j < 3; ++j) {
        R[0][j] = axisB[j].x;
        R[1][j] = axisB[j].y;
        R[2][j] = axisB[j].z;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AR[i][j] = std::fabs(R[i][j]);

    // a's axes.
    for (int i = 0; i < 3; ++i) {
        // rb is how far b reaches along a's axis i; the absolute values pick its farthest corner.
        // With ha = 1, rb = 1 and centres 2.5 apart, 2.5 > 2 proves a gap; at exactly 2 testing
        // goes on.
        const float rb = hb[0] * AR[i][0] + hb[1] * AR[i][1] + hb[2] * AR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    // b's axes.
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * AR[0][j] + ha[1] * AR[1][j] + ha[2] * AR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + hb[j])
            return false;
    }
    // a's axis i crossed with b's axis j.
    for (int i = 0; i < 3; ++i) {
        // The axis is perpendicular to a's axis i and b's axis j, so only the other two half sizes
        // of each box count. For parallel edges the cross product vanishes and, rounding aside, 0
        // > 0 rejects nothing.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * AR[i2][j] + ha[i2] * AR[i1][j];
            const float rb = hb[j1] * AR[i][j2] + hb[j2] * AR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }

    // Candidate points of a's box: centre, face centres, edge midpoints.
    const vector4& hi = boxA.max;
    const vector4& lo = boxA.min;
    const float cx = centreA.x, cy = centreA.y, cz = centreA.z;
    const vector4 candidates[19] = {
        vector4(cx, cy, cz, 1),
        vector4(cx, cy, hi.z, 1), vector4(cx, hi.y, cz, 1), vector4(hi.x, cy, cz, 1),
        vector4(cx, cy, lo.z, 1), vector4(cx, lo.y, cz, 1), vector4(lo.x, cy, cz, 1),
        vector4(cx, lo.y, lo.z, 1), vector4(lo.x, lo.y, cz, 1),
        vector4(cx, lo.y, hi.z, 1), vector4(hi.x, lo.y, cz, 1),
        vector4(lo.x, cy, lo.z, 1), vector4(hi.x, cy, lo.z, 1),
        vector4(hi.x, cy, hi.z, 1), vector4(lo.x, cy, hi.z, 1),
        vector4(cx, hi.y, lo.z, 1), vector4(lo.x, hi.y, cz, 1),
        vector4(hi.x, hi.y, cz, 1), vector4(cx, hi.y, hi.z, 1),
    };
    const vector4 centreOfB = boxB.getCenter();
    vector4 q;
    float nearest = 0;
    // The first candidate inside b wins, so a's centre is preferred to its faces and those to its
    // edges. If none is inside, as when only a corner of a enters b, the one nearest b's centre is
    // kept.
    for (int i = 0; i < 19; ++i) {
        const vector4 inB = matrix44::transform(invB, matrix44::transform(ma, candidates[i]));
        if (boxB.contains(inB)) {
            q = inB;
            break;
        }
        const vector4 d = inB - centreOfB;
        const float d2 = dot(d, d);
        if (i == 0 || d2 < nearest) {
            nearest = d2;
            q = inB;
        }
    }

    // When q lies outside b the depth comes out negative, hence the fabs below. This call also
    // moves q onto the face, so the contact must be computed after it.
    const Face f = nearestFace(boxB, 0, q);
    hit_ = true;
    depth_ = std::fabs(f.depth);
    position_ = asPoint(matrix44::transform(mb, q));
    normal_ = matrix44::transform(mb, f.normal);
    return true;
}

// The normal is the face's whichever side the point is given on.
bool CollisionDetector::pointPolygon(const IPointCollision& pc, const IPolygonCollision& s) {
    const IPointCollision::Sphere sp = pc.getSphere();
    const vector4& p = sp.position;
    const float r = sp.radius;
    if (!s.getBoundingBox().containsSphere(p, r)) return false;

    const std::vector<vector4>& verts = s.getVertices();
    const std::vector<vector4>& normals = s.getNormals();
    const std::vector<uint32_t>& indices = s.getIndices();
    const size_t n = triangleCount(s);

    bool found = false;
    float best = 0;  // signed distance from the best triangle's plane
    vector4 contact, normal;
    for (size_t i = 0; i < n; ++i) {
        Triangle tri;
        if (!triangleAt(verts, normals, indices, i, tri)) continue;
        // Corners come before the face test, and the first corner within r returns at once, even
        // if an earlier triangle already gave a face contact.
        for (const vector4* corner : {tri.t0, tri.t1, tri.t2}) {
            const float d = (*corner - p).length();
            if (d < r) {
                hit_ = true;
                depth_ = d;
                position_ = asPoint(*corner);
                normal_ = *tri.n;
                return true;
            }
        }
        // A is the signed distance from the plane, given a unit normal: with the plane z = 1,
        // normal +z and p.z = 3, A is 2 and proj lands at z = 1.
        const float A = dot(p, *tri.n) - dot(*tri.t0, *tri.n);
        if (found && !(std::fabs(A) < std::fabs(best))) continue;
        const vector4 proj = asPoint(p - *tri.n * A);
        if (angleSum(*tri.t0, *tri.t1, *tri.t2, proj) > kInsideAngleSum) {
            found = true;
            best = A;
            contact = proj;
            normal = *tri.n;
        }
    }
    // Signed: a centre behind the nearest face always hits.
    if (!found || !(r > best)) return false;
    hit_ = true;
    depth_ = r;
    position_ = contact;
    normal_ = normal;
    return true;
}

bool CollisionDetector::capsulePoint(const ICapsuleCollision& k, const IPointCollision& pc) {
    const vector4 s = k.getStart();
    const vector4 e = k.getEnd();
    const IPointCollision::Sphere sp = pc.getSphere();
    const vector4& p = sp.position;
    const float R = k.getRadius() + sp.radius;

    vector4 closest;
    bool near = false;
    bool onSegment = false;
    // Equal ends would make dot(se, se) zero in the division below; such a capsule is treated as a
    // sphere by the end tests.
    if (s.x != e.x || s.y != e.y || s.z != e.z) {
        const vector4 se = e - s;
        // t is the foot of the perpendicular as a fraction of the segment. From (0, 0, 0) to (4,
        // 0, 0) with p = (1, 2, 0), t = 4 / 16 = 0.25, closest is (1, 0, 0) and the distance 2, so
        // it hits when R exceeds 2.
        const float t = dot(p - s, se) / dot(se, se);
        if (0 < t && t < 1) {
            onSegment = true;
            closest = s + se * t;
            near = (p - closest).length() < R;
        }
    }
    // With the foot on the segment both ends are farther from p than the foot is, so they need no
    // test.
    if (!onSegment) {
        if ((p - e).length() < R) {
            closest = e;
            near = true;
        } else if ((p - s).length() < R) {
            closest = s;
            near = true;
        }
    }
    if (!near) return false;
    hit_ = true;
    depth_ = R;
    position_ = asPoint(closest);
    normal_ = normalize(p - closest);
    return true;
}

bool CollisionDetector::capsulePolygon(const ICapsuleCollision& k, const IPolygonCollision& s) {
    const vector4 start = k.getStart();
    const vector4 end = k.getEnd();
    const vector4 dir = normalize(end - start);

    const std::vector<vector4>& verts = s.getVertices();
    const std::vector<vector4>& normals = s.getNormals();
    const std::vector<uint32_t>& indices = s.getIndices();
    const size_t n = triangleCount(s);

    bool found = false;
    float bestK = 0;
    vector4 contact, normal;
    for (size_t i = 0; i < n; ++i) {
        Triangle tri;
        if (!triangleAt(verts, normals, indices, i, tri)) continue;
        const vector4& nv = *tri.n;
        const float offset = dot(*tri.t0, nv);
        // ds and de are the signed heights of the two ends over the plane. A product of 0 passes,
        // so an end exactly in the plane still counts as crossing.
        const float ds = dot(start, nv) - offset;
        const float de = dot(end, nv) - offset;
        if (ds * de > 0) continue;  // both ends on one side of the plane
        // Heights 3 and -1 with dir straight down give -3 / -1 = 3, so x is 3 units from the
        // start. A segment lying in the plane gives 0 / 0, and the NaN fails both inside tests.
        const vector4 x = asPoint(start + dir * (-ds / dot(dir, nv)));
        bool inside = false;
        // 0.01 is a squared distance, so x within 0.1 of a corner counts as inside. The angle test
        // gives NaN on the corner itself and could not accept it.
        for (const vector4* corner : {tri.t0, tri.t1, tri.t2}) {
            const vector4 d = *corner - x;
            if (dot(d, d) < 0.01f) inside = true;
        }
        if (!inside) inside = angleSum(*tri.t0, *tri.t1, *tri.t2, x) > kInsideAngleSum;
        if (!inside) continue;
        // Not reduced by the plane's offset.
        const float kk = dot(nv, start);
        if (!found || std::fabs(kk) < std::fabs(bestK)) {
            found = true;
            bestK = kk;
            contact = x;
            normal = nv;
        }
    }
    if (!found) return false;
    hit_ = true;
    depth_ = (start - contact).length() + bestK + k.getRadius();
    position_ = contact;
    normal_ = normal;
    return true;
}

}  // namespace ulk
