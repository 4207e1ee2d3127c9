#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ulk/BoxCollision.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/SimplePolygonCollision.h"
#include "ulk/ViewFrustum.h"

// Counts heap allocations so that the pair tests can be shown to make none.
namespace {
std::atomic<long> gAllocations(0);
}
// Kept out of line: inlined into the library's allocator calls, g++ takes the
// malloc/free pair for a new/free mismatch.
__attribute__((noinline)) void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using ulk::Box;
using ulk::ICollision;
using ulk::vector4;

// Shapes the library has no class for: a capsule, a compound, and a shape
// that only reports a kind.
class TestCapsule : public ulk::ICapsuleCollision {
public:
    TestCapsule(const vector4& s, const vector4& e, float r) : s_(s), e_(e), r_(r) {}
    int32_t getType() const override { return kCapsule; }
    Box getBoundingBox() const override {
        boxCalls.fetch_add(1);
        Box b(s_, e_);
        b.max = vector4(b.max.x + r_, b.max.y + r_, b.max.z + r_, 1);
        b.min = vector4(b.min.x - r_, b.min.y - r_, b.min.z - r_, 1);
        return b;
    }
    float getRadius() const override { return r_; }
    vector4 getStart() const override { return s_; }
    vector4 getEnd() const override { return e_; }
    mutable std::atomic<int> boxCalls{0};

private:
    vector4 s_, e_;
    float r_;
};

class TestCompound : public ulk::ICompoundCollision {
public:
    explicit TestCompound(std::vector<const ICollision*> children) : children_(children) {}
    int32_t getType() const override { return kCompound; }
    Box getBoundingBox() const override { return Box(vector4(1000, 1000, 1000, 1)); }
    int32_t getCount() const override { return static_cast<int32_t>(children_.size()); }
    const ICollision* getChild(int32_t i) const override { return children_[i]; }

private:
    std::vector<const ICollision*> children_;
};

class KindOnly : public ICollision {
public:
    explicit KindOnly(int32_t kind) : kind_(kind) {}
    int32_t getType() const override { return kind_; }
    Box getBoundingBox() const override { return Box(vector4(1000, 1000, 1000, 1)); }

private:
    int32_t kind_;
};

ulk::PointCollision* sphere(const vector4& p, float r) {
    auto* s = new ulk::PointCollision;
    s->setPosition(p);
    s->setRadius(r);
    return s;
}

ulk::BoxCollision* box(const vector4& halfSize, const ulk::matrix44& m) {
    auto* b = new ulk::BoxCollision;
    ulk::matrix44 inv = m;
    inv.invert();
    b->setMatrix(m);
    b->setInverseMatrix(inv);
    b->setBox(Box(halfSize));
    return b;
}

ulk::matrix44 translation(float x, float y, float z) {
    ulk::matrix44 m;
    m.translate(x, y, z);
    return m;
}

ulk::matrix44 turnedAboutZ(float x, float y, float angle) {
    ulk::matrix44 m;
    m.translate(x, y, 0);
    m.rotateZ(angle);
    return m;
}

// The cube [-1, 1]^3 as twelve triangles, faces in the order +x, -x, +y,
// -y, +z, -z. Vertex i has x = +1 when bit 0 is set, y with bit 1, z with
// bit 2. Normals carry w = 1 as the view frustum's do.
ulk::SimplePolygonCollision* polygonCube() {
    auto* p = new ulk::SimplePolygonCollision;
    std::vector<vector4> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(vector4((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1));
    p->setVertices(v);
    p->setIndices({7, 5, 1, 7, 1, 3,    // +x: the first triangle holds (1, 1, 1)
                   6, 2, 0, 6, 0, 4,    // -x
                   7, 3, 2, 7, 2, 6,    // +y
                   5, 4, 0, 5, 0, 1,    // -y
                   7, 6, 4, 7, 4, 5,    // +z, split along y = x
                   3, 1, 0, 3, 0, 2});  // -z
    const vector4 n[6] = {vector4(1, 0, 0, 1),  vector4(-1, 0, 0, 1), vector4(0, 1, 0, 1),
                          vector4(0, -1, 0, 1), vector4(0, 0, 1, 1),  vector4(0, 0, -1, 1)};
    std::vector<vector4> normals;
    for (const vector4& f : n) {
        normals.push_back(f);
        normals.push_back(f);
    }
    p->setNormals(normals);
    p->updateBoundingBox();
    return p;
}

// Every shape of the pair tables, owned here (ulk::Object counts start at 0).
struct Shapes {
    std::vector<ICollision*> owned;
    template <typename T>
    T* keep(T* s) {
        owned.push_back(s);
        return s;
    }
    ~Shapes() {
        for (ICollision* s : owned) delete s;
    }
};

struct PairCase {
    const char* name;
    const ICollision* a;
    const ICollision* b;
    bool hit;
    float depth;
    vector4 contact;
    vector4 normal;
};

const float kTol = 1e-4f;

void expectNear(const vector4& got, const vector4& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.z, want.z, kTol) << what;
    EXPECT_EQ(got.w, want.w) << what;
}

void checkCase(ulk::CollisionDetector& d, const PairCase& c) {
    // A previous result that every miss must leave in place.
    const vector4 stale(-7, -7, -7, 1);
    ulk::PointCollision p1, p2;
    p1.setPosition(stale);
    p1.setRadius(1);
    p2.setPosition(vector4(-7, -7, -6, 1));
    p2.setRadius(1);
    ASSERT_TRUE(d.detect(p1, p2));
    const float staleDepth = d.getDepth();

    EXPECT_EQ(d.detect(*c.a, *c.b), c.hit) << c.name;
    EXPECT_EQ(d.isHit(), c.hit) << c.name;
    if (c.hit) {
        EXPECT_NEAR(d.getDepth(), c.depth, kTol) << c.name;
        expectNear(d.getPosition(), c.contact, std::string(c.name) + ": contact");
        expectNear(d.getNormal(), c.normal, std::string(c.name) + ": normal");
    } else {
        EXPECT_EQ(d.getDepth(), staleDepth) << c.name << ": depth kept after a miss";
        expectNear(d.getPosition(), vector4(-7, -7, -6.5f, 1), std::string(c.name) + ": kept contact");
        expectNear(d.getNormal(), vector4(0, 0, 1, 0), std::string(c.name) + ": kept normal");
    }
}

const vector4 kNoVec(0, 0, 0, 1);

// The pair tables, built over one set of shapes.
struct Tables {
    Shapes shapes;
    std::vector<PairCase> cases;

    Tables() {
        Shapes& s = shapes;
        const float h = std::sqrt(0.5f);  // cos 45 degrees

        // Spheres.
        auto* origin1 = s.keep(sphere(vector4(0, 0, 0, 1), 1));
        auto* right1 = s.keep(sphere(vector4(1.5f, 0, 0, 1), 1));
        auto* right2 = s.keep(sphere(vector4(2, 0, 0, 1), 1));
        auto* up3 = s.keep(sphere(vector4(0, 3, 0, 1), 3));
        auto* same = s.keep(sphere(vector4(0, 0, 0, 1), 1));
        cases.push_back({"spheres overlapping", origin1, right1, true, 0.5f,
                         vector4(0.75f, 0, 0, 1), vector4(1, 0, 0, 0)});
        cases.push_back({"spheres overlapping, swapped", right1, origin1, true, 0.5f,
                         vector4(0.75f, 0, 0, 1), vector4(-1, 0, 0, 0)});
        cases.push_back({"spheres touching at distance 2", origin1, right2, false, 0, kNoVec, kNoVec});
        cases.push_back({"spheres of radius 1 and 3", origin1, up3, true, 1,
                         vector4(0, 0.75f, 0, 1), vector4(0, 1, 0, 0)});
        cases.push_back({"spheres at one position", origin1, same, true, 2,
                         vector4(0, 0, 0, 1), vector4(0, 0, 0, 0)});

        // Box against point: the normal points into the box in (point, box)
        // order and out of it in (box, point) order; the contact is the same.
        auto* longBox = s.keep(box(vector4(2, 1, 1, 1), translation(10, 0, 0)));
        auto* nearPlusX = s.keep(sphere(vector4(11.9f, 0, 0, 1), 0.5f));
        cases.push_back({"point near a box's +x face", nearPlusX, longBox, true, 0.6f,
                         vector4(12.5f, 0, 0, 1), vector4(-1, 0, 0, 0)});
        cases.push_back({"box, point near its +x face", longBox, nearPlusX, true, 0.6f,
                         vector4(12.5f, 0, 0, 1), vector4(1, 0, 0, 0)});
        auto* nearMinusY = s.keep(sphere(vector4(9, -1.2f, 0.5f, 1), 0.5f));
        cases.push_back({"point near a box's -y face", nearMinusY, longBox, true, 0.3f,
                         vector4(9, -1.5f, 0.5f, 1), vector4(0, 1, 0, 0)});
        auto* upright = s.keep(box(vector4(2, 1, 1, 1), turnedAboutZ(0, 0, 90)));
        auto* above = s.keep(sphere(vector4(0, 1.8f, 0, 1), 0.5f));
        cases.push_back({"point against a box turned 90 degrees", above, upright, true, 0.7f,
                         vector4(0, 2.5f, 0, 1), vector4(0, -1, 0, 0)});
        cases.push_back({"turned box against a point", upright, above, true, 0.7f,
                         vector4(0, 2.5f, 0, 1), vector4(0, 1, 0, 0)});
        // Inside the bounding box of a turned box, outside the box itself.
        auto* diamond = s.keep(box(vector4(1, 1, 1, 1), turnedAboutZ(0, 0, 45)));
        auto* offCorner = s.keep(sphere(vector4(1.2f, 1.2f, 0, 1), 0.1f));
        cases.push_back({"point off a turned box's side", offCorner, diamond, false, 0, kNoVec, kNoVec});
        cases.push_back({"turned box, point off its side", diamond, offCorner, false, 0, kNoVec, kNoVec});

        // Face ties go to the earlier face of +x, -x, +y, -y, +z, -z.
        auto* cube = s.keep(box(vector4(1, 1, 1, 1), ulk::matrix44()));
        auto* centre = s.keep(sphere(vector4(0, 0, 0, 1), 0.5f));
        cases.push_back({"point at a cube's exact centre picks +x", centre, cube, true, 1.5f,
                         vector4(1.5f, 0, 0, 1), vector4(-1, 0, 0, 0)});
        cases.push_back({"cube, point at its exact centre picks +x", cube, centre, true, 1.5f,
                         vector4(1.5f, 0, 0, 1), vector4(1, 0, 0, 0)});
        auto* xzTie = s.keep(sphere(vector4(0.5f, 0, 0.5f, 1), 0));
        cases.push_back({"+x and +z equally near picks +x", xzTie, cube, true, 0.5f,
                         vector4(1, 0, 0.5f, 1), vector4(-1, 0, 0, 0)});
        auto* xyTie = s.keep(sphere(vector4(-0.5f, 0.5f, 0, 1), 0));
        cases.push_back({"-x and +y equally near picks -x", xyTie, cube, true, 0.5f,
                         vector4(-1, 0.5f, 0, 1), vector4(1, 0, 0, 0)});

        // Box against box: b's faces give the normal.
        auto* boxA = s.keep(box(vector4(1, 1, 1, 1), ulk::matrix44()));
        auto* boxB = s.keep(box(vector4(1, 1, 1, 1), translation(1.5f, 0, 0)));
        cases.push_back({"boxes side by side", boxA, boxB, true, 0.5f, vector4(0.5f, 0, 0, 1),
                         vector4(1, 0, 0, 0)});
        // The other box's candidates now: its -x face centre, pushed onto a's +x face.
        cases.push_back({"boxes side by side, swapped", boxB, boxA, true, 0.5f,
                         vector4(1, 0, 0, 1), vector4(-1, 0, 0, 0)});
        auto* farBox = s.keep(box(vector4(1, 1, 1, 1), translation(2.5f, 0, 0)));
        cases.push_back({"boxes apart", boxA, farBox, false, 0, kNoVec, kNoVec});
        // Bounding boxes overlap; b's own x axis separates them.
        auto* turnedFar = s.keep(box(vector4(1, 1, 1, 1), turnedAboutZ(2.2f, 2.2f, 45)));
        cases.push_back({"box and turned box split by an axis", boxA, turnedFar, false, 0, kNoVec, kNoVec});
        // a's +x face centre is the first candidate inside b; it goes to b's -x face.
        auto* turnedNear = s.keep(box(vector4(1, 1, 1, 1), turnedAboutZ(2, 0.3f, 45)));
        cases.push_back({"box touching a turned box's corner", boxA, turnedNear, true, 0.0807612f,
                         vector4(0.9428932f, -0.0571068f, 0, 1), vector4(h, h, 0, 0)});
        // A slab between a's candidate points: none lies inside it, so the
        // nearest is taken; a's centre and +x face centre are equally near
        // and the earlier (the centre) wins. It lies outside b, so the depth
        // is the distance's absolute value.
        auto* slab = s.keep(box(vector4(0.1f, 5, 5, 1), translation(0.5f, 0, 0)));
        cases.push_back({"no candidate inside: the nearest one", boxA, slab, true, 0.4f,
                         vector4(0.4f, 0, 0, 1), vector4(1, 0, 0, 0)});

        // Point against polygon: the face's normal in either order.
        auto* poly = s.keep(polygonCube());
        auto* overTop = s.keep(sphere(vector4(0.3f, -0.2f, 1.3f, 1), 0.5f));
        cases.push_back({"point above a polygon face", overTop, poly, true, 0.5f,
                         vector4(0.3f, -0.2f, 1, 1), vector4(0, 0, 1, 0)});
        cases.push_back({"polygon, point above a face", poly, overTop, true, 0.5f,
                         vector4(0.3f, -0.2f, 1, 1), vector4(0, 0, 1, 0)});
        auto* insidePoly = s.keep(sphere(vector4(0.1f, 0.2f, 0.5f, 1), 0.1f));
        cases.push_back({"centre inside: the nearest face hits", insidePoly, poly, true, 0.1f,
                         vector4(0.1f, 0.2f, 1, 1), vector4(0, 0, 1, 0)});
        auto* nearCorner = s.keep(sphere(vector4(1.1f, 1.1f, 1.1f, 1), 0.5f));
        cases.push_back({"corner within the radius", nearCorner, poly, true, std::sqrt(0.03f),
                         vector4(1, 1, 1, 1), vector4(1, 0, 0, 0)});
        auto* byEdge = s.keep(sphere(vector4(1.3f, 1.3f, 0, 1), 0.4f));
        cases.push_back({"point by an edge, projections off every face", byEdge, poly, false, 0,
                         kNoVec, kNoVec});
        auto* tooHigh = s.keep(sphere(vector4(0.3f, -0.2f, 1.5f, 1), 0.5f));
        cases.push_back({"point outside the grown bounding box", tooHigh, poly, false, 0, kNoVec, kNoVec});
        cases.push_back({"polygon and box", poly, boxA, false, 0, kNoVec, kNoVec});
        cases.push_back({"box and polygon", boxA, poly, false, 0, kNoVec, kNoVec});

        // Capsule against point: the normal points from the capsule to the
        // point in both orders; the depth is the radius sum.
        auto* rod = s.keep(new TestCapsule(vector4(0, 0, 0, 1), vector4(10, 0, 0, 1), 1));
        auto* beside = s.keep(sphere(vector4(5, 1.5f, 0, 1), 1));
        cases.push_back({"capsule, point beside its middle", rod, beside, true, 2,
                         vector4(5, 0, 0, 1), vector4(0, 1, 0, 0)});
        cases.push_back({"point beside a capsule's middle", beside, rod, true, 2,
                         vector4(5, 0, 0, 1), vector4(0, 1, 0, 0)});
        auto* pastEnd = s.keep(sphere(vector4(11.5f, 0, 0, 1), 1));
        cases.push_back({"point past the capsule's end", rod, pastEnd, true, 2,
                         vector4(10, 0, 0, 1), vector4(1, 0, 0, 0)});
        auto* beforeStart = s.keep(sphere(vector4(-1, 1, 0, 1), 0.5f));
        cases.push_back({"point before the capsule's start", rod, beforeStart, true, 1.5f,
                         vector4(0, 0, 0, 1), vector4(-h, h, 0, 0)});
        auto* offEnd = s.keep(sphere(vector4(11.2f, 1.2f, 0, 1), 0.3f));
        cases.push_back({"point off the capsule's rounded end", rod, offEnd, false, 0, kNoVec, kNoVec});
        auto* dot = s.keep(new TestCapsule(vector4(0, 0, 0, 1), vector4(0, 0, 0, 1), 1));
        cases.push_back({"capsule of zero length", dot, right1, true, 2, vector4(0, 0, 0, 1),
                         vector4(1, 0, 0, 0)});
        cases.push_back({"capsule and box", rod, boxA, false, 0, kNoVec, kNoVec});
        cases.push_back({"box and capsule", boxA, rod, false, 0, kNoVec, kNoVec});

        // Capsule against polygon: depth = |start - contact| + dot(n, start) + radius.
        auto* drop = s.keep(new TestCapsule(vector4(0.2f, 0.3f, 3, 1), vector4(0.2f, 0.3f, 0, 1), 0.5f));
        cases.push_back({"capsule through a polygon face", drop, poly, true, 5.5f,
                         vector4(0.2f, 0.3f, 1, 1), vector4(0, 0, 1, 0)});
        cases.push_back({"polygon, capsule through a face", poly, drop, true, 5.5f,
                         vector4(0.2f, 0.3f, 1, 1), vector4(0, 0, 1, 0)});
        auto* grazing = s.keep(new TestCapsule(vector4(1.05f, 1.05f, 3, 1), vector4(1.05f, 1.05f, 0, 1), 0.2f));
        cases.push_back({"capsule within 0.1 of a corner", grazing, poly, true, 5.2f,
                         vector4(1.05f, 1.05f, 1, 1), vector4(0, 0, 1, 0)});
        auto* past = s.keep(new TestCapsule(vector4(2, 0, 3, 1), vector4(2, 0, -3, 1), 1.2f));
        cases.push_back({"capsule past a polygon", past, poly, false, 0, kNoVec, kNoVec});

        // Kinds 0 and 1.
        auto* none = s.keep(new KindOnly(0));
        auto* all = s.keep(new KindOnly(1));
        cases.push_back({"kind 0 never hits", none, origin1, false, 0, kNoVec, kNoVec});
        // Nothing is written on such a hit: the values stay those of the
        // previous hit (see checkCase).
        cases.push_back({"kind 1 always hits", origin1, all, true, 1, vector4(-7, -7, -6.5f, 1),
                         vector4(0, 0, 1, 0)});
        // Kind 1 is looked at first.
        cases.push_back({"kind 1 against kind 0 hits", all, none, true, 1,
                         vector4(-7, -7, -6.5f, 1), vector4(0, 0, 1, 0)});
        cases.push_back({"kind 0 against kind 1 hits", none, all, true, 1,
                         vector4(-7, -7, -6.5f, 1), vector4(0, 0, 1, 0)});
        // A kind the object cannot back (say, read from a stream) is no hit.
        auto* fakePoint = s.keep(new KindOnly(2));
        cases.push_back({"kind 2 without a point shape", fakePoint, origin1, false, 0, kNoVec, kNoVec});
        auto* fakeBox = s.keep(new KindOnly(4));
        cases.push_back({"kind 4 without a box shape", origin1, fakeBox, false, 0, kNoVec, kNoVec});
        auto* six = s.keep(new KindOnly(6));
        cases.push_back({"unknown kind", six, origin1, false, 0, kNoVec, kNoVec});

        // Compounds: children in order, the first hit's result stays.
        auto* farChild = s.keep(sphere(vector4(50, 0, 0, 1), 1));
        auto* firstHit = s.keep(sphere(vector4(1.5f, 0, 0, 1), 1));
        auto* secondHit = s.keep(sphere(vector4(0, 1, 0, 1), 1));
        auto* group = s.keep(new TestCompound({farChild, nullptr, firstHit, secondHit}));
        cases.push_back({"compound first", group, origin1, true, 0.5f, vector4(0.75f, 0, 0, 1),
                         vector4(-1, 0, 0, 0)});
        cases.push_back({"compound second", origin1, group, true, 0.5f, vector4(0.75f, 0, 0, 1),
                         vector4(1, 0, 0, 0)});
        auto* farGroup = s.keep(new TestCompound({farChild}));
        cases.push_back({"compound with no child hit", farGroup, origin1, false, 0, kNoVec, kNoVec});
        auto* nested = s.keep(new TestCompound({farGroup, group}));
        cases.push_back({"compound of compounds", nested, origin1, true, 0.5f,
                         vector4(0.75f, 0, 0, 1), vector4(-1, 0, 0, 0)});
        cases.push_back({"kind 0 against a compound", none, group, false, 0, kNoVec, kNoVec});
    }
};

// Brings every shape's cache up to date, as the main thread's grid pass does.
void settle(const Tables& t) {
    for (const ICollision* s : t.shapes.owned) s->getBoundingBox();
}

}  // namespace

TEST(CollisionDetector, PairTable) {
    Tables t;
    ulk::CollisionDetector d;
    for (const PairCase& c : t.cases) checkCase(d, c);
}

// The camera's view frustum goes through the same polygon path.
TEST(CollisionDetector, ViewFrustumAsPolygon) {
    ulk::ViewFrustum f;
    f.update(vector4(0, 0, 0, 1), vector4(0, 0, 100, 1), ulk::vector3(0, 1, 0), 1, 1000, 60,
             1.3333333f);
    const float farZ = f.getVertices()[1].z;
    ulk::PointCollision nearFar, beside, byEye;
    nearFar.setPosition(vector4(0, 0, farZ + 100, 1));
    nearFar.setRadius(5);
    beside.setPosition(vector4(600, 0, -100, 1));  // in the bounding box only
    beside.setRadius(5);
    byEye.setPosition(vector4(0, 0, 99, 1));
    byEye.setRadius(5);
    ulk::CollisionDetector d;
    for (bool swapped : {false, true}) {
        const char* order = swapped ? "frustum first" : "point first";
        auto test = [&](const ulk::PointCollision& p) {
            return swapped ? d.detect(f, p) : d.detect(p, f);
        };
        EXPECT_TRUE(test(nearFar)) << order;
        EXPECT_FLOAT_EQ(d.getDepth(), 5) << order;
        expectNear(d.getPosition(), vector4(0, 0, farZ, 1), order);
        expectNear(d.getNormal(), vector4(0, 0, -1, 0), order);
        EXPECT_FALSE(test(beside)) << order;
        // The eye is a corner within the radius.
        EXPECT_TRUE(test(byEye)) << order;
        EXPECT_FLOAT_EQ(d.getDepth(), 1) << order;
        expectNear(d.getPosition(), vector4(0, 0, 100, 1), order);
    }
}

TEST(CollisionDetector, MissesKeepThePreviousResult) {
    ulk::CollisionDetector d;
    ulk::PointCollision a, b, far;
    a.setRadius(1);
    b.setPosition(vector4(0, 1.5f, 0, 1));
    b.setRadius(1);
    far.setPosition(vector4(0, 9, 0, 1));
    far.setRadius(1);
    ASSERT_TRUE(d.detect(a, b));
    EXPECT_FALSE(d.detect(a, far));
    EXPECT_FALSE(d.isHit());
    EXPECT_FLOAT_EQ(d.getDepth(), 0.5f);
    expectNear(d.getPosition(), vector4(0, 0.75f, 0, 1), "contact kept");
    expectNear(d.getNormal(), vector4(0, 1, 0, 0), "normal kept");
}

TEST(CollisionDetector, TwoPolygonsRaise) {
    Shapes s;
    auto* p = s.keep(polygonCube());
    auto* q = s.keep(polygonCube());
    ulk::CollisionDetector d;
    try {
        d.detect(*p, *q);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "not implemented");
    }
    EXPECT_FALSE(d.isHit());
}

TEST(CollisionDetector, TwoCapsulesOnlyRefreshTheirBoxes) {
    Shapes s;
    auto* a = s.keep(new TestCapsule(vector4(0, 0, 0, 1), vector4(1, 0, 0, 1), 1));
    auto* b = s.keep(new TestCapsule(vector4(0, 0, 0, 1), vector4(1, 0, 0, 1), 1));
    ulk::CollisionDetector d;
    EXPECT_FALSE(d.detect(*a, *b));
    EXPECT_EQ(a->boxCalls.load(), 1);
    EXPECT_EQ(b->boxCalls.load(), 1);
}

// The collision tasks run the pair tests for thousands of pieces a frame.
TEST(CollisionDetector, PairTestsDoNotAllocate) {
    Tables t;
    ulk::CollisionDetector d;
    settle(t);
    const long before = gAllocations.load();
    int hits = 0;
    for (const PairCase& c : t.cases) hits += d.detect(*c.a, *c.b) ? 1 : 0;
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_GT(hits, 0);
}

// Worker threads test shapes that the main thread changed just before, each
// with its own detector; every thread sees what one thread alone sees. Run
// under the thread sanitizer this also shows that the shapes' lazy bounding
// boxes are safe to share.
TEST(CollisionDetector, ConcurrentDetectorsOnFreshlyMovedShapes) {
    Tables t;
    std::vector<bool> expected;
    for (const PairCase& c : t.cases) expected.push_back(c.hit);
    constexpr int kThreads = 4;
    for (int round = 0; round < 20; ++round) {
        // Main thread: mark every movable shape dirty again.
        for (ICollision* s : t.shapes.owned) {
            if (auto* p = dynamic_cast<ulk::PointCollision*>(s)) p->setPosition(p->getPosition());
            if (auto* b = dynamic_cast<ulk::BoxCollision*>(s)) b->setDirty();
        }
        std::atomic<int> arrived(0);
        std::vector<std::vector<bool>> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                ulk::CollisionDetector d;
                arrived.fetch_add(1);
                while (arrived.load() < kThreads) std::this_thread::yield();
                for (const PairCase& c : t.cases) seen[i].push_back(d.detect(*c.a, *c.b));
            });
        for (auto& th : threads) th.join();
        for (int i = 0; i < kThreads; ++i) EXPECT_EQ(seen[i], expected) << "thread " << i;
    }
}
