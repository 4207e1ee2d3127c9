/*
 * Tests the box, bound and trail layers that game objects are built from, and the ribbon made out
 * of a trail. Small classes put one layer each on a position, and make() creates them inside the
 * fixture's match. Messages are queued by the match's sync object and take effect when the
 * receiving object steps, which is why sending and stepping go in pairs. The stream tests compare
 * the end of a record, where the layer under test writes its fields, then read the record back
 * through the registry.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "ulk/Box.h"
#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HaveBoxBound.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/PolyLine.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// Supplies the collision shape as none, since these tests look only at the box and its drawn
// model.
class Body : public Solid {
public:
    Body() {}
    explicit Body(ulk::bistream& in) : Solid(in) {}
    ulk::ICollision* getCollision() override { return nullptr; }
};

class Crate : public Box<HavePosition<Body>> {
public:
    Crate() { getCurrentGame()->addObject(this); }
    explicit Crate(ulk::bistream& in) : Box(in) {}
};
// Reading a record back needs the class registered; the round trips below depend on it.
ZORVAN_REGISTER_OBJECT(Crate, "class zorvan::test::Crate");

// Counts the kills it is sent and stays alive, so that repeated bound checks
// show.
class Roamer : public HaveBoxBound<HavePosition<GameObject>> {
public:
    Roamer() { getCurrentGame()->addObject(this); }
    explicit Roamer(ulk::bistream& in) : HaveBoxBound(in) {}
    // Counts the message even when it is not passed on. With mortal off the base never sees the
    // kill, so the object lives to be checked again.
    void onKill(KillMessage* m) override {
        ++kills;
        if (mortal) HaveBoxBound::onKill(m);
    }
    int kills = 0;
    bool mortal = true;
};
ZORVAN_REGISTER_OBJECT(Roamer, "class zorvan::test::Roamer");

class Trail : public PolyLine<HavePosition<GameObject>> {
public:
    Trail() { getCurrentGame()->addObject(this); }
    explicit Trail(ulk::bistream& in) : PolyLine(in) {}
};
ZORVAN_REGISTER_OBJECT(Trail, "class zorvan::test::Trail");

namespace {

class BoxTest : public ::testing::Test {
protected:
    template <typename T>
    T* make() {
        T* object = new T;
        // Handles the messages of construction, so that later steps deal only with what the test
        // sends.
        object->step();
        return object;
    }
    void update(GameObject* object) {
        // This only queues the message; the step makes the object handle it.
        game.sync().sendUpdateMessage(nullptr, object);
        object->step();
    }
    CountingGame game;
};

// A vertex is eight floats: two texture coordinates, three for the normal from index 2, and three
// for the position from index 5.
const float* vertex(const Crate* c, int i) { return c->model[i] + 5; }
const float* normal(const Crate* c, int i) { return c->model[i] + 2; }

TEST_F(BoxTest, ModelVolumeAndCentre) {
    Crate* c = make<Crate>();
    EXPECT_FALSE(c->modelValid);
    std::any b = ulk::Box(ulk::vector4(10, 5, 2, 1));
    // Calls the setter by name with its argument wrapped in an any, which must hold a Box to take
    // effect.
    EXPECT_TRUE(c->call("setBox", &b));
    ASSERT_TRUE(c->modelValid);
    EXPECT_EQ(vertex(c, 0)[0], 10.0f);
    EXPECT_EQ(vertex(c, 0)[1], 5.0f);
    EXPECT_EQ(vertex(c, 0)[2], -2.0f);
    EXPECT_EQ(vertex(c, 23)[0], -10.0f);
    EXPECT_EQ(vertex(c, 23)[1], -5.0f);
    EXPECT_EQ(vertex(c, 23)[2], -2.0f);
    // The full extents multiply: 20 by 10 by 4.
    EXPECT_EQ(c->getVolume(), 800.0f);
    const ulk::vector4 centre = c->getCenter();
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.w, 1.0f);

    // Every vertex of a face lies on it, with the face's outward normal.
    const float faceNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const float faceValues[6] = {10, -10, 5, -5, 2, -2};
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            // Faces come four vertices at a time in the order +x, -x, +y, -y, +z, -z. Vertex 13
            // belongs to face 3, so its axis is 1 and its y must be -5.
            const int i = f * 4 + k;
            const int axis = f / 2;
            EXPECT_EQ(vertex(c, i)[axis], faceValues[f]) << "vertex " << i;
            for (int a = 0; a < 3; ++a) EXPECT_EQ(normal(c, i)[a], faceNormals[f][a]) << "vertex " << i;
        }
}

TEST_F(BoxTest, TextureCornersComeInFaceOrderOrReversed) {
    Crate* c = make<Crate>();
    c->setBox(ulk::Box(ulk::vector4(1, 1, 1, 1)));
    const float usual[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    const float bottom[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int f = 0; f < 6; ++f) {
        // Face 3, the one towards -y, has its own corner order.
        const float(*corners)[2] = f == 3 ? bottom : usual;
        // The first vertex decides the direction, and the other three must then follow it. A usual
        // face that starts at (0, 1) has to continue (0, 0), (1, 0), (1, 1).
        const bool forward = c->model[f * 4][0] == corners[0][0] && c->model[f * 4][1] == corners[0][1];
        for (int k = 0; k < 4; ++k) {
            const int j = forward ? k : 3 - k;
            EXPECT_EQ(c->model[f * 4 + k][0], corners[j][0]) << "face " << f;
            EXPECT_EQ(c->model[f * 4 + k][1], corners[j][1]) << "face " << f;
        }
    }
    EXPECT_EQ(game.draws, 0u);  // looks never draw from the match's generator
}

TEST_F(BoxTest, VolumeKeepsTheSignOfAnInvertedAxisAndCentreFollowsTheMatrix) {
    Crate* c = make<Crate>();
    ulk::Box inverted;
    inverted.max = ulk::vector4(-1, 2, 3, 1);
    inverted.min = ulk::vector4(1, 0, 0, 1);
    c->setBox(inverted);
    // The x extent is -1 - 1 = -2, so the product is -2 * 2 * 3. No absolute value is taken.
    EXPECT_EQ(c->getVolume(), -12.0f);

    ulk::Box offset;
    offset.max = ulk::vector4(4, 2, 2, 1);
    offset.min = ulk::vector4(2, 0, 0, 1);
    c->setBox(offset);
    c->setPosition(ulk::vector4(100, 0, 0, 1));
    const ulk::vector4 centre = c->getCenter();
    // The box's own middle is (3, 1, 1), and the move adds 100 to x.
    EXPECT_EQ(centre.x, 103.0f);
    EXPECT_EQ(centre.y, 1.0f);
}

TEST_F(BoxTest, StreamKeepsTheModelAsDrawn) {
    Crate* c = make<Crate>();
    c->setBox(ulk::Box(ulk::vector4(3, 2, 1, 1)));
    const std::vector<char> all = serialized(*c);
    Bytes tail;
    for (int i = 0; i < 24; ++i)
        for (int k = 0; k < 8; ++k) tail.f32(c->model[i][k]);  // model, vertex by vertex
    tail.u8(1)                                                 // modelValid
        .vec4(3, 2, 1, 1)                                      // box max
        .vec4(-3, -2, -1, 1);                                  // box min
    // 24 vertices of eight 4-byte floats make 768 bytes, followed by the flag and two corners of
    // 16 bytes.
    ASSERT_EQ(tail.bytes.size(), 768u + 1 + 32);
    EXPECT_EQ(hex(std::vector<char>(all.end() - tail.bytes.size(), all.end())), hex(tail.bytes));
    Crate* copy = registryRoundTrip<Crate>(game, *c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGroup(), c->getGroup());
    // An int where a Box is expected: the call still reports a known name, but the box keeps its
    // old value.
    std::any wrong = 5;
    EXPECT_TRUE(copy->call("setBox", &wrong));
    EXPECT_EQ(copy->box.max.x, 3.0f);
}

TEST_F(BoxTest, PointOnTheBoundsFaceIsOutside) {
    Roamer* inside = make<Roamer>();
    // The default bound ends at 1500 on x. Just short of it the object lives, while exactly on it
    // the object is killed, so the comparison is strict.
    inside->setPosition(ulk::vector4(1499.9f, 0, 0, 1));
    update(inside);
    EXPECT_FALSE(inside->isDead());
    Roamer* onFace = make<Roamer>();
    onFace->setPosition(ulk::vector4(1500, 0, 0, 1));
    update(onFace);
    EXPECT_TRUE(onFace->isDead());
}

TEST_F(BoxTest, BoundSendsAKillInEveryUpdateUntilItIsHandled) {
    Roamer* r = make<Roamer>();
    r->mortal = false;
    r->bound = ulk::Box(ulk::vector4(10, 10, 10, 1));
    // Outside through y alone, as -20 lies below the bound's -10.
    r->setPosition(ulk::vector4(0, -20, 0, 1));
    update(r);
    update(r);
    EXPECT_EQ(r->kills, 2);

    const std::vector<char> all = serialized(*r);
    Bytes tail;
    tail.vec4(10, 10, 10, 1).vec4(-10, -10, -10, 1);  // bound max, min
    EXPECT_EQ(hex(std::vector<char>(all.end() - 32, all.end())), hex(tail.bytes));
    Roamer* copy = registryRoundTrip<Roamer>(game, *r);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->bound.min.y, -10.0f);
}

TEST_F(BoxTest, BoxModelIsAnUndrawnEffectThatFollowsItsOwner) {
    Frame* owner = new Frame;
    owner->step();
    owner->setPosition(ulk::vector4(50, 0, 0, 1));
    BoxModel* arm = new BoxModel;
    arm->step();
    // Set before the position, which is then relative to the owner: 50 + 1 gives the world x of
    // 51, while the arm's own matrix keeps 1. The arm also holds a reference, seen in the owner's
    // count.
    arm->setParent(owner);
    arm->setBox(ulk::Box(ulk::vector4(22.5f, 10, 10, 1)));
    arm->setPosition(ulk::vector4(1, 2, 3, 1));
    EXPECT_EQ(arm->getDrawPriority(), -1.0f);
    EXPECT_EQ(arm->getKind(), 0x10);
    EXPECT_EQ(arm->getPosition().x, 51.0f);  // world position
    EXPECT_EQ(arm->getMatrix().m[12], 1.0f);  // drawn inside the owner's transform
    EXPECT_EQ(owner->ref, 1);

    BoxModel* copy = registryRoundTrip<BoxModel>(game, *arm);
    ASSERT_NE(copy, nullptr);
    // The copy points to the very same owner, so the record refers to the parent instead of
    // containing it.
    EXPECT_EQ(copy->getParent(), owner);
    EXPECT_EQ(copy->box.max.x, 22.5f);

    game.sync().sendKillMessage(nullptr, owner);
    owner->step();
    // The arm learns of its owner's death in its own next update.
    update(arm);
    EXPECT_TRUE(arm->isDead());
}

TEST_F(BoxTest, TrailRingFillsThenKeepsTheLastPositions) {
    Trail* t = make<Trail>();
    t->setPosition(ulk::vector4(0, 0, 0, 1));
    // The first position fills the whole ring, so a new trail starts as 20 equal points instead of
    // growing from one.
    ASSERT_EQ(t->points.size(), 20u);
    for (const ulk::vector4& p : t->points) EXPECT_EQ(p.x, 0.0f);
    // Each move drops the oldest point, so after 25 moves the ring holds 6 to 25.
    for (int i = 1; i <= 25; ++i) t->setPosition(ulk::vector4(static_cast<float>(i), 0, 0, 1));
    ASSERT_EQ(t->points.size(), 20u);
    EXPECT_EQ(t->points.front().x, 6.0f);
    EXPECT_EQ(t->points.back().x, 25.0f);
    t->maxPoints = 3;
    t->setPosition(ulk::vector4(99, 0, 0, 1));
    ASSERT_EQ(t->points.size(), 3u);  // surplus dropped from the back
    EXPECT_EQ(t->points.front().x, 6.0f);
}

TEST_F(BoxTest, TrailStreamFormAndTheNextPositionAfterReading) {
    Trail* t = make<Trail>();
    // Lowered before the first position, so that the ring fills with two points. The second move
    // then leaves 1 and 2.
    t->maxPoints = 2;
    t->width = 7.5f;
    t->setPosition(ulk::vector4(1, 0, 0, 1));
    t->setPosition(ulk::vector4(2, 0, 0, 1));
    const std::vector<char> all = serialized(*t);
    Bytes tail;
    tail.i32(2)              // point count
        .vec4(1, 0, 0, 1)    // oldest
        .vec4(2, 0, 0, 1)    // newest
        .i32(2)              // maxPoints
        .f32(7.5f);          // width
    EXPECT_EQ(hex(std::vector<char>(all.end() - tail.bytes.size(), all.end())), hex(tail.bytes));
    Trail* copy = registryRoundTrip<Trail>(game, *t);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->points.size(), 2u);
    // A restored trail must carry on sliding, from 1 and 2 to 2 and 3. Treated as a first
    // position, this would fill the ring and put 3 in front.
    copy->setPosition(ulk::vector4(3, 0, 0, 1));
    EXPECT_EQ(copy->points.front().x, 2.0f);
    EXPECT_EQ(copy->points.back().x, 3.0f);
}

TEST_F(BoxTest, HostileTrailCountsAreRefused) {
    Trail* t = make<Trail>();
    t->setPosition(ulk::vector4(1, 0, 0, 1));
    ulk::bbuffer good;
    SerializeObject(good, *t);
    // Counted from the end: 8 bytes for maxPoints and width, 20 points of 16 bytes, then the
    // 4-byte count itself.
    const size_t countAt = good.bytes().size() - 8 - 20 * 16 - 4;
    const size_t maxAt = good.bytes().size() - 8;
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // At 16 bytes a point, 0x10000000 points need 2^32 bytes, which wraps to zero in 32-bit
    // arithmetic. As signed 32-bit numbers the other two values are -1 and the largest possible.
    const Case cases[] = {
        {"count beyond the stream", countAt, 0x10000000u},
        {"negative maxPoints", maxAt, 0xFFFFFFFFu},
        {"huge maxPoints", maxAt, 0x7FFFFFFFu},
    };
    for (const Case& k : cases) {
        ulk::bbuffer b;
        b.bytes() = good.bytes();
        // Overwrites the field with the low byte first, the order the stream uses.
        for (int i = 0; i < 4; ++i) b.bytes()[k.at + i] = static_cast<char>((k.value >> (8 * i)) & 0xFF);
        // Compared after the throw, to show that a refused record leaves no half-read object
        // alive.
        const int32_t live = getLiveObjectCount();
        EXPECT_THROW(DeserializeObject(b), Error) << k.name;
        EXPECT_EQ(getLiveObjectCount(), live) << k.name;
    }
}

TEST(RibbonTest, StripFacesTheEyeAndRunsVFromOneToZero) {
    PolyLinePoints::Points points;
    points.push_back(ulk::vector4(0, 0, 0, 1));
    points.push_back(ulk::vector4(10, 0, 0, 1));
    points.push_back(ulk::vector4(20, 0, 0, 1));
    std::vector<float> v;
    PolyLinePoints::makeRibbon(v, ulk::vector4(10, 0, 100, 1), 4, points);
    // Two vertices for each of the three points, with five floats each: u, v, then the position.
    ASSERT_EQ(v.size(), 6u * 5);
    // First point: tangent +x, view (-10, 0, 100) / |..|: sides along -y and
    // +y, the unit cross product 0.995 long and not rescaled.
    EXPECT_EQ(v[0], 0.0f);   // u
    EXPECT_EQ(v[1], 1.0f);   // v at the oldest point
    // The width of 4 puts each side 2 from the line, and the factor 0.995 brings that to about
    // 1.990.
    EXPECT_NEAR(std::fabs(v[3]), 2.0f * 100.0f / std::sqrt(10100.0f), 1e-5f);
    EXPECT_NEAR(v[3], -v[8], 1e-5f);
    // Index 5 * 2 is the first vertex of the middle point, halfway from 1 to 0.
    EXPECT_EQ(v[5 * 2 + 1], 0.5f);
    EXPECT_EQ(v[5 * 4 + 1], 0.0f);  // newest
    EXPECT_EQ(v[5 * 5], 1.0f);
    PolyLinePoints::Points one(1, ulk::vector4(0, 0, 0, 1));
    // A single point has no direction to build a strip along. The output is emptied, so the floats
    // of the previous ribbon do not remain.
    PolyLinePoints::makeRibbon(v, ulk::vector4(0, 0, 1, 1), 4, one);
    EXPECT_TRUE(v.empty());
}

}  // namespace
}  // namespace test
}  // namespace zorvan
