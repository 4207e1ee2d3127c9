/*
 * Checks that a ship's collision shape is a separate copy of its position and radius, brought up
 * to date only by updateCollision, and that this copy is streamed as it stands. The tests move a
 * ship, look at the shape before and after the update, and compare its bytes behind the base
 * class's record. A stream that ends inside the shape must raise an error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/CollisionDetector.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/TestMatch.h"
#include "support/Ship.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class PointCollisionTest : public ::testing::Test {
protected:
    // The order matters: position and radius are set after the construction message, and
    // updateCollision comes last because it copies both into the shape and rebuilds the bounding
    // box.
    Ship* makeShip(const ulk::vector4& at, float r) {
        Ship* s = new Ship();
        s->step();  // its ConstructMessage handled
        s->setPosition(at);
        s->setRadius(r);
        s->updateCollision();
        return s;
    }
    // The full record begins with the base class's bytes, so cutting off as many as the base alone
    // writes leaves just the shape's part.
    static std::vector<char> shapeBytes(const Ship& s) {
        ulk::bbuffer all, base;
        s.serialize(all);
        s.ShipBody::serialize(base);
        return std::vector<char>(all.bytes().begin() + base.bytes().size(), all.bytes().end());
    }

    TestMatch game;
};

TEST_F(PointCollisionTest, ShapeBytesAfterTheBase) {
    Ship* s = makeShip(ulk::vector4(10, -20, 0, 1), 5);
    // The box is the position plus and minus the radius: around (10, -20, 0) with radius 5 it runs
    // from (5, -25, -5) to (15, -15, 5).
    Bytes expected;
    expected.vec4(10, -20, 0, 1)                     // shape position
        .f32(5)                                      // shape radius
        .u8(0)                                       // dirty flag: rebuilt by updateCollision
        .vec4(15, -15, 5, 1).vec4(5, -25, -5, 1)     // cached bounding box, max then min
        .f32(5);                                     // the layer's radius
    EXPECT_EQ(hex(expected.bytes), hex(shapeBytes(*s)));
    EXPECT_EQ(&s->collision, s->getCollision());
    EXPECT_EQ(2, s->getCollision()->getType());
}

TEST_F(PointCollisionTest, ANewShipHasAnEmptyShape) {
    // Not stepped or updated, so these are the values left by the constructor alone.
    Ship* s = new Ship();
    Bytes expected;
    expected.vec4(0, 0, 0, 1).f32(0)                 // position, radius
        .u8(0)                                       // clean
        .vec4(0, 0, 0, 1).vec4(0, 0, 0, 1)           // bounding box zero at the origin
        .f32(0);                                     // radius
    EXPECT_EQ(hex(expected.bytes), hex(shapeBytes(*s)));
}

TEST_F(PointCollisionTest, TheShapeFollowsOnlyAtUpdateCollision) {
    Ship* s = makeShip(ulk::vector4(0, 0, 0, 1), 1);
    s->setRadius(5);
    s->setPosition(ulk::vector4(30, 0, 0, 1));
    EXPECT_EQ(1, s->collision.getRadius());
    EXPECT_EQ(0, s->collision.getPosition().x);
    EXPECT_EQ(5, s->getRadius());
    s->updateCollision();
    EXPECT_EQ(5, s->collision.getRadius());
    EXPECT_EQ(30, s->collision.getPosition().x);
    // updateCollision must build the box at once and not merely mark it as outdated.
    EXPECT_FALSE(s->collision.isDirty()) << "the worker tasks must find the box built";
    EXPECT_EQ(35, s->collision.getBoundingBox().max.x);

    // The centres are 9 apart and the radii add up to 10, so the spheres overlap. With the old
    // shape, radius 1 at the origin, they would be 39 apart and miss.
    Ship* other = makeShip(ulk::vector4(39, 0, 0, 1), 5);
    ulk::CollisionDetector detector;
    EXPECT_TRUE(detector.detect(*s->getCollision(), *other->getCollision()));
}

TEST_F(PointCollisionTest, AShipReadBackCarriesItsShapeAsWritten) {
    Ship* s = makeShip(ulk::vector4(1, 2, 3, 1), 5);
    // Moves the ship but not its shape, so the record holds two different places: 100 for the ship
    // and 1 for the shape.
    s->setPosition(ulk::vector4(100, 0, 0, 1));
    s->collision.setDirty();  // as if moved and not yet settled
    Ship* read = registryRoundTrip<Ship>(game, *s);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->collision.isDirty());
    EXPECT_EQ(1, read->collision.getPosition().x) << "the shape stays where it was until updateCollision";
    EXPECT_EQ(hex(shapeBytes(*s)), hex(shapeBytes(*read)));
    read->updateCollision();
    EXPECT_EQ(100, read->collision.getPosition().x);
}

TEST_F(PointCollisionTest, ATruncatedShapeIsAnError) {
    Ship* s = makeShip(ulk::vector4(1, 2, 3, 1), 5);
    ulk::bbuffer good;
    SerializeObject(good, *s);
    // The shape's part is 57 bytes long. Two bytes short splits the final radius, four removes it
    // whole, and thirty ends the record 6 bytes into the bounding box.
    for (size_t cut : {size_t(2), size_t(4), size_t(30)}) {
        ulk::bbuffer in;
        in.write(good.bytes().data(), static_cast<int32_t>(good.bytes().size() - cut));
        EXPECT_THROW(DeserializeObject(in), Error) << cut << " bytes short";
    }
}

}  // namespace
