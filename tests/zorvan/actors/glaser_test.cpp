/*
 * Steps beams by hand and checks the stream of points they emit. A step moves the existing points
 * on and, while the beam is not released, puts a new one at the front of the list. Points lose
 * life on what they hit, and the damage names the owner as sender and the beam as source. A beam
 * may have no owner, and it outlives a killed one until its last point is gone. In the stream the
 * points are written in place, while the owner is written as an id.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/TestMatch.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class GLaserTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }

    // Handles the messages queued by construction, so that a test's first step starts from a
    // settled beam. The owner may be null.
    GLaser* beam(GameObject* owner) {
        GLaser* b = new GLaser(owner);
        b->processMessages();
        return b;
    }
    // One frame of the beam, then of every other object.
    void frame(GLaser& b) {
        // The beam goes first, so the damage it sends is handled by its targets within the same
        // frame.
        stepObject(b);
        settleAll(game.getObjects());
    }

    TestMatch game;
};

TEST_F(GLaserTest, StreamFormAfterThePositionPart) {
    Ship* ship = new Ship();
    GLaser* b = beam(ship);
    stepObject(*b);  // the first point, at the beam's position
    b->group = 9;
    ulk::bbuffer out;
    b->serialize(out);
    ulk::bbuffer shape;
    // The point's shape is written by its own serializer and pasted into the expected bytes. The
    // comparison therefore can't notice a change in that form; the check for 53 bytes below
    // catches a change of its length.
    b->points.front().collision.serialize(shape);
    Bytes expected;
    expected.gameObject(b->getId())
        .vec4(0, 0, 0, 1)  // position
        .mat(b->matrix)
        .u8(1)             // matrix dirty
        .i32(1);           // one point:
    expected.bytes.insert(expected.bytes.end(), shape.bytes().begin(), shape.bytes().end());
    expected.vec4(1, 0, 0, 1)  // its direction
        .i32(2)                // its life
        .i32(ship->getId())    // owner
        .i32(9)                // group
        .vec4(1, 0, 0, 1)      // direction
        .f32(1)                // damage
        .f32(5)                // point radius
        .f32(20)               // speed
        .u8(0);                // released
    EXPECT_EQ(hex(out.bytes()), hex(expected.bytes));
    EXPECT_EQ(shape.bytes().size(), 53u);
    EXPECT_EQ(b->getKind(), 0x08);
    EXPECT_EQ(b->getDrawPriority(), 9.0f);
}

TEST_F(GLaserTest, RegistryRoundTripKeepsThePointsAndTheOwner) {
    Ship* ship = new Ship();
    GLaser* b = beam(ship);
    for (int i = 0; i < 4; ++i) stepObject(*b);
    GLaser* copy = registryRoundTrip<GLaser>(game, *b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, ship);
    ASSERT_EQ(copy->points.size(), 4u);
    // The back of the list is the oldest point, farthest from the nose.
    EXPECT_EQ(bitsOf(copy->points.back().collision.getPosition()), bitsOf(b->points.back().collision.getPosition()));
}

TEST_F(GLaserTest, PointsLeaveTheNoseAndFlyTwentyPerFrame) {
    GLaser* b = beam(nullptr);
    for (int i = 0; i < 4; ++i) stepObject(*b);
    ASSERT_EQ(b->points.size(), 4u);
    // Evenly spaced points on a line stay where the smoothing finds them.
    for (size_t i = 0; i < 4; ++i) {
        // Index 0 is the newest point, still at the nose because it does not move in the step that
        // creates it. The four stand at 0, 20, 40 and 60.
        EXPECT_FLOAT_EQ(b->points[i].collision.getPosition().x, 20.0f * i) << i;
        EXPECT_EQ(b->points[i].collision.getRadius(), 5.0f);
        EXPECT_EQ(b->points[i].life, 2);
    }
    // A point takes the direction of its moment; a turn bends the stream.
    b->direction = ulk::vector4(0, 1, 0, 1);
    // The first step emits a point with the new direction, the second moves it 20 along y and
    // leaves it at index 1.
    stepObject(*b);
    stepObject(*b);
    EXPECT_EQ(bitsOf(b->points[1].direction), bitsOf(ulk::vector4(0, 1, 0, 1)));
    EXPECT_EQ(bitsOf(b->points[1].collision.getPosition()), bitsOf(ulk::vector4(0, 20, 0, 1)));
    // This point was emitted along +x, so its y above 0 comes from the smoothing between
    // neighbours.
    EXPECT_GT(b->points[2].collision.getPosition().y, 0.0f);
}

TEST_F(GLaserTest, EveryFrameOnePointDiesOnASolidAndDamagesItForTheOwner) {
    Ship* ship = new Ship();
    Sphere* enemy = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    GLaser* b = beam(ship);
    int frames = 0;
    // The frame limit keeps a beam that never hits from hanging the test.
    while (enemy->damage == 0 && frames < 20) {
        frame(*b);
        ++frames;
    }
    ASSERT_GT(enemy->damage, 0.0f);
    ASSERT_EQ(enemy->senders.size(), 1u);
    EXPECT_EQ(enemy->senders[0], ship);
    EXPECT_EQ(enemy->sources[0], b);
    for (int i = 0; i < 5; ++i) frame(*b);
    // One hit of damage 1 from the loop above and one for each of the five further frames.
    EXPECT_EQ(enemy->damage, 6.0f);
    // Nothing gets through: no live point beyond the enemy.
    for (const BeamPoint& p : b->points) EXPECT_LT(p.collision.getPosition().x, 110.0f);
}

TEST_F(GLaserTest, AWeakDebrisPieceTakesOneLifeOfAPoint) {
    Piece* first = new Piece(ulk::vector4(100, 0, 0, 1), 5, 1);
    Piece* second = new Piece(ulk::vector4(160, 0, 0, 1), 5, 1);
    // Lies behind the nose and off the beam's line.
    Piece* strong = new Piece(ulk::vector4(-100, 30, 0, 1), 5, 3);
    GLaser* b = beam(nullptr);
    // Enough frames for a free point to reach 260. A point starts with two lives, so it can pass
    // the first piece but must end at the second, before 170.
    for (int i = 0; i < 14; ++i) frame(*b);
    EXPECT_GT(first->damage, 0.0f);
    EXPECT_GT(second->damage, 0.0f);
    // Each point that reached the second piece had passed the first.
    EXPECT_LE(second->damage, first->damage);
    for (const BeamPoint& p : b->points) EXPECT_LT(p.collision.getPosition().x, 170.0f);
    (void)strong;
}

TEST_F(GLaserTest, SparesShipsOfTheOwnersTeamAndTheBeamsGroup) {
    Side* blue = new Side();
    Side* red = new Side();
    Hull* owner = new Hull(ulk::vector4(0, 0, 0, 1), blue, 1);
    Hull* friendShip = new Hull(ulk::vector4(60, 0, 0, 1), blue, 2);
    Sphere* grouped = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    Hull* foe = new Hull(ulk::vector4(140, 0, 0, 1), red, 3);
    GLaser* b = beam(owner);
    // Takes the sphere's own group, so that the group alone spares it: it is no ship and has no
    // team.
    b->group = static_cast<int32_t>(grouped->getGroup());
    // An unhindered point gets to 220 in this time, well past the foe at 140.
    for (int i = 0; i < 12; ++i) frame(*b);
    EXPECT_EQ(owner->damage, 0.0f);
    EXPECT_EQ(friendShip->damage, 0.0f);
    EXPECT_EQ(grouped->damage, 0.0f);
    EXPECT_GT(foe->damage, 0.0f);
    for (const BeamPoint& p : b->points) EXPECT_LT(p.collision.getPosition().x, 150.0f);

    // Without teams all ships are one side.
    Hull* lone = new Hull(ulk::vector4(0, 50, 0, 1));
    Hull* other = new Hull(ulk::vector4(100, 50, 0, 1));
    GLaser* b2 = beam(lone);
    // Puts the beam on the line through both ships; otherwise it would miss the second one and
    // prove nothing.
    b2->setPosition(ulk::vector4(0, 50, 0, 1));
    for (int i = 0; i < 12; ++i) frame(*b2);
    EXPECT_EQ(other->damage, 0.0f);
}

TEST_F(GLaserTest, ReleasedBeamEmitsNoMoreAndGoesWithItsLastPoint) {
    Probe* owner = new Probe();
    GLaser* b = beam(owner);
    for (int i = 0; i < 3; ++i) stepObject(*b);
    game.sync().sendKillMessage(nullptr, owner);
    owner->processMessages();
    // The beam lets go of its killed owner during its own step. The three points move on, but no
    // fourth is added.
    stepObject(*b);
    EXPECT_TRUE(b->released);
    EXPECT_EQ(b->owner, nullptr);
    EXPECT_EQ(b->points.size(), 3u);
    int frames = 0;
    // Counting starts with the youngest point at 20, so about 24 steps of 20 bring it to the edge.
    while (!b->isDead() && frames < 100) {
        stepObject(*b);
        ++frames;
    }
    EXPECT_TRUE(b->isDestroyed());
    // The last point leaves the play box (500) after about 25 frames.
    EXPECT_NEAR(frames, 25, 2);
}

TEST_F(GLaserTest, HostilePointCountAndTruncationAreErrors) {
    GLaser* b = beam(nullptr);
    // Gives the record a point, so that the cuts are made in a beam that is not empty.
    stepObject(*b);
    expectCutRecordRaises(*b, 3);

    ulk::bbuffer body;
    // Writes just the base part, so the number that follows is read as the point count. It is the
    // largest signed 32-bit value with no point data behind it, and the read must end in an Error.
    b->Base::serialize(body);
    ulk::writeInt32(body, 0x7FFFFFFFu);
    clearLinkageQueue();
    EXPECT_THROW(GLaser copy(body), Error);
    clearLinkageQueue();
}

}  // namespace
