/*
 * Tests the layer that keeps a collision box in step with a body's position, turn and size. The
 * setters change only the body; updateCollision then carries the matrix and the box over to the
 * shape and settles its world bounding box. Several tests depend on that gap between setting and
 * updating. The rest pin the serialized bytes, the switch between type 4 and type 0, and the
 * refusal of damaged records. Results are compared bit for bit unless a rotation brings in
 * rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/HaveBoxCollision.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/support/TestMatch.h"

namespace zorvan {
namespace test {

// Gives the test body the kind 0x402, which includes the 0x02 bit that the stage tests count as an
// enemy.
class IHullKind : public Solid {
public:
    IHullKind() {}
    explicit IHullKind(ulk::bistream& in) : Solid(in) {}
    uint16_t getKind() const override { return 0x402; }
};

// Everything below the collision layer, named so that shapeBytes can serialize that part by
// itself.
typedef Box<HaveControler<HavePosition<Breakable<IHullKind>>>> HullBody;

// An enemy-like body whose model may also turn about z, as the direction
// layers above the shape do in the game's classes.
class Hull : public HaveBoxCollision<HullBody> {
public:
    typedef HaveBoxCollision<HullBody> Base;
    // Joins the current match, so one must exist first. The stream constructor does not join, and
    // it starts with no turn because the record holds none.
    Hull() : turn(0) { getCurrentGame()->addObject(this); }
    explicit Hull(ulk::bistream& in) : Base(in), turn(0) {}
    void updateMatrix(ulk::matrix44& m) override {
        // The base writes the placement first. Rotating after it turns the body about its own
        // centre instead of swinging it around the world's origin.
        Base::updateMatrix(m);
        m.rotateZ(turn);
    }
    void setTurn(float degrees) {
        turn = degrees;
        // Marks the matrix as out of date; otherwise a turn without a move could go unnoticed.
        matrixDirty = true;
    }
    float turn;  // not serialized: the test's own
};
ZORVAN_REGISTER_OBJECT(Hull, "class zorvan::test::Hull");

}  // namespace test
}  // namespace zorvan

using namespace zorvan;
using namespace zorvan::test;

namespace {

// One corner gives a box symmetric about the origin, here from -10 to 10 on each axis.
const ulk::Box kBody(ulk::vector4(10, 10, 10, 1));

class BoxCollisionTest : public ::testing::Test {
protected:
    Hull* makeHull(const ulk::vector4& at) {
        Hull* h = new Hull();
        h->step();  // its ConstructMessage handled
        h->setBox(kBody);
        h->setPosition(at);
        // Comes last because it reads the box and the position set above.
        h->updateCollision();
        return h;
    }
    // The bytes the shape layer adds after its base's.
    static std::vector<char> shapeBytes(const Hull& h) {
        ulk::bbuffer all, base;
        h.serialize(all);
        // The qualified call bypasses the virtual override and writes only the lower layers. Their
        // bytes are a prefix of the full record, so cutting off that length leaves the shape's
        // own.
        h.HullBody::serialize(base);
        return std::vector<char>(all.bytes().begin() + base.bytes().size(), all.bytes().end());
    }

    TestMatch game;
};

TEST_F(BoxCollisionTest, ShapeBytesAfterTheBase) {
    Hull* h = makeHull(ulk::vector4(5, 0, 0, 1));
    Bytes expected;
    // With x at 5, the world box runs from -5 to 15. The layer comes to 197 bytes: 128 for two
    // matrices, 64 for two boxes, 1 for the flag and 4 for the type.
    expected.mat(translation(5, 0, 0))                  // transform: the model matrix
        .mat(translation(-5, 0, 0))                     // its inverse
        .vec4(10, 10, 10, 1).vec4(-10, -10, -10, 1)     // local box: the body box, max then min
        .u8(0)                                          // dirty flag: rebuilt by updateCollision
        .vec4(15, 10, 10, 1).vec4(-5, -10, -10, 1)      // cached world bounding box
        .i32(4);                                        // type: box
    EXPECT_EQ(hex(expected.bytes), hex(shapeBytes(*h)));
}

TEST_F(BoxCollisionTest, ANewShapeIsTheEmptyBoxAtTheOrigin) {
    // Not made with makeHull, whose updateCollision would replace the values the constructor left.
    Hull* h = new Hull();
    Bytes expected;
    expected.identity().identity()                      // transform, inverse
        .vec4(0, 0, 0, 1).vec4(0, 0, 0, 1)              // local box
        .u8(0)                                          // clean
        .vec4(0, 0, 0, 1).vec4(0, 0, 0, 1)              // bounding box
        .i32(4);                                        // type: box
    EXPECT_EQ(hex(expected.bytes), hex(shapeBytes(*h)));
    EXPECT_EQ(&h->collision, h->getCollision());
}

TEST_F(BoxCollisionTest, TheBoundingBoxFollowsMoveAndTurn) {
    Hull* h = makeHull(ulk::vector4(0, 0, 0, 1));
    h->setPosition(ulk::vector4(100, -50, 0, 1));
    h->updateCollision();
    EXPECT_EQ(bitsOf(kBody.translate(ulk::vector4(100, -50, 0, 0))), bitsOf(h->collision.getBoundingBox()));

    h->setTurn(45);
    h->updateCollision();
    const ulk::Box b = h->collision.getBoundingBox();
    // A square reaching 10 to each side has its corners 14.142 from the centre, so after 45
    // degrees x runs from 85.858 to 114.142. The z extent stays the same, as the turn is about z.
    const float w = 10 * std::sqrt(2.0f);
    EXPECT_NEAR(100 + w, b.max.x, 1e-3);
    EXPECT_NEAR(100 - w, b.min.x, 1e-3);
    EXPECT_NEAR(-50 + w, b.max.y, 1e-3);
    EXPECT_NEAR(-50 - w, b.min.y, 1e-3);
    EXPECT_NEAR(10, b.max.z, 1e-4);
    // The inverse undoes the placement.
    const ulk::vector4 back =
        ulk::matrix44::transform(h->collision.getInverseMatrix(), ulk::matrix44::transform(h->getMatrix(), ulk::vector4(3, 4, 5, 1)));
    EXPECT_NEAR(3, back.x, 1e-4);
    EXPECT_NEAR(4, back.y, 1e-4);
    EXPECT_NEAR(5, back.z, 1e-4);
}

TEST_F(BoxCollisionTest, TheWorkerTasksFindTheBoundingBoxBuilt) {
    Hull* h = makeHull(ulk::vector4(0, 0, 0, 1));
    h->setPosition(ulk::vector4(7, 0, 0, 1));
    h->updateCollision();
    // A shape left dirty would have to be built inside the tasks, several of which may read it at
    // once.
    EXPECT_FALSE(h->collision.isDirty()) << "updateCollision left the bounding box for the tasks to build";
    // Several collision tasks reading at once see the same settled box.
    std::vector<ulk::Box> seen(8);
    std::vector<std::thread> tasks;
    // Each thread writes only its own element, and the vector already has its full size, so
    // nothing moves under them. The index is captured by value because the loop goes on changing
    // it.
    for (size_t i = 0; i < seen.size(); ++i)
        tasks.emplace_back([&, i] { seen[i] = h->collision.getBoundingBox(); });
    for (std::thread& t : tasks) t.join();
    for (const ulk::Box& b : seen) EXPECT_EQ(bitsOf(kBody.translate(ulk::vector4(7, 0, 0, 0))), bitsOf(b));
}

TEST_F(BoxCollisionTest, ANewBodyBoxReachesTheShapeAtTheNextUpdate) {
    Hull* h = makeHull(ulk::vector4(0, 0, 0, 1));
    h->setBox(ulk::Box(ulk::vector4(1, 1, 1, 1)));
    EXPECT_EQ(bitsOf(kBody), bitsOf(h->collision.getBox()));
    h->updateCollision();
    EXPECT_EQ(bitsOf(ulk::Box(ulk::vector4(1, 1, 1, 1))), bitsOf(h->collision.getBox()));
}

TEST_F(BoxCollisionTest, SwitchedOffTheShapeHitsNothing) {
    // The boxes share x from -5 to 10, and the sphere around x = 2 lies inside the first, so each
    // pair hits until the shape is switched off.
    Hull* a = makeHull(ulk::vector4(0, 0, 0, 1));
    Hull* b = makeHull(ulk::vector4(5, 0, 0, 1));
    ulk::PointCollision p;
    p.setPosition(ulk::vector4(2, 0, 0, 1));
    p.setRadius(1);
    ulk::CollisionDetector detector;
    EXPECT_TRUE(detector.detect(*a->getCollision(), *b->getCollision()));
    EXPECT_TRUE(detector.detect(*a->getCollision(), p));

    a->setCollisionFlag(false);
    EXPECT_EQ(0, a->getCollision()->getType());
    EXPECT_FALSE(detector.detect(*a->getCollision(), *b->getCollision()));
    // Tried in both orders, since a switched-off shape can be either argument.
    EXPECT_FALSE(detector.detect(*b->getCollision(), *a->getCollision()));
    EXPECT_FALSE(detector.detect(*a->getCollision(), p));

    a->setCollisionFlag(true);
    EXPECT_EQ(4, a->getCollision()->getType());
    EXPECT_TRUE(detector.detect(*a->getCollision(), *b->getCollision()));
}

TEST_F(BoxCollisionTest, RoundTripsThroughTheRegistry) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Hull* h = makeHull(ulk::vector4(1, 2, 3, 1));
        h->setCollisionFlag(on);
        // There is no updateCollision after this move, so the saved box is still centred on (1, 2,
        // 3). A reader that rebuilt it from the position would fail the comparison below.
        h->setPosition(ulk::vector4(9, 9, 9, 1));  // the shape stays where it was
        Hull* read = registryRoundTrip<Hull>(game, *h);
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(on ? 4 : 0, read->getCollision()->getType());
        EXPECT_EQ(bitsOf(h->collision.getBoundingBox()), bitsOf(read->collision.getBoundingBox()));
    }
}

TEST_F(BoxCollisionTest, HostileShapeRecordsAreRefused) {
    Hull* h = makeHull(ulk::vector4(0, 0, 0, 1));
    ulk::bbuffer good;
    SerializeObject(good, *h);
    // The type is the last field, four bytes long, so it is found from the end whatever the lower
    // layers write.
    const size_t typeAt = good.bytes().size() - 4;

    struct Case {
        const char* what;
        size_t keep;    // bytes kept of the record
        int32_t type;   // written over the type field when the record is whole
    };
    // The shape has 193 bytes ahead of its type, so the second cut, 100 bytes before it, falls at
    // byte 93, inside the inverse matrix. The two cut records never use their type value.
    const Case cases[] = {
        {"cut inside the type", good.bytes().size() - 2, 4},
        {"cut inside the shape", typeAt - 100, 4},
        {"an unknown kind", good.bytes().size(), 7},
        {"a polygon kind on a box", good.bytes().size(), 5},
        {"a negative kind", good.bytes().size(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes(good.bytes().begin(), good.bytes().begin() + c.keep);
        if (c.keep == good.bytes().size()) {
            ulk::bbuffer t;
            ulk::writeInt32(t, c.type);
            std::copy(t.bytes().begin(), t.bytes().end(), bytes.begin() + typeAt);
        }
        ulk::bbuffer in;
        in.write(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_THROW(DeserializeObject(in), Error);
    }
}

}  // namespace
