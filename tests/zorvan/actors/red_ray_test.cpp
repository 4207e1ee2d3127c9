/*
 * Checks the RedRay, which homes for a while, then accelerates in a straight line and wears out on
 * terrain, and the RedRayBit that launches it. Ray tests set position and velocity by hand and
 * feed collision or push messages straight into the ray's queue, so nothing has to meet in space.
 * Launcher tests build a RedRayBit from a handwritten record, which must be read, adopted by the
 * match and relinked, in that order, before it is stepped. From there the launcher glides, waits,
 * and replaces itself with a fan of rays that carry its owner and its owner's group.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ulk/bbuffer.h"
#include "zorvan/actors/RedRay.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class RedRayTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }

    RedRay* launch(const ulk::vector4& at, const ulk::vector4& v, GameObject* owner = nullptr) {
        RedRay* r = new RedRay(owner);
        r->setPosition(at);
        r->setVel(v);
        r->processMessages();
        return r;
    }
    // Delivers a contact without any overlap of shapes. Only the ray's queue is processed here, so
    // whatever the ray sends to its partner waits until the partner handles its own messages.
    void collide(RedRay& r, GameObject* partner, const ulk::vector4& normal) {
        game.sync().sendCollideMessage(partner, &r, r.getPosition(), normal, 1);
        r.processMessages();
    }
    // Heading in the play plane in degrees, from -180 to 180, with 0 along +x.
    float angleOf(const ulk::vector4& v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

    // A launcher record: the direction and position parts, then its own.
    ulk::bbuffer bitRecord(Solid* owner, const ulk::vector4& at, const ulk::vector4& to, int32_t duration) {
        ulk::bbuffer b;
        // The class name comes first because DeserializeObject needs it to know which type to
        // create.
        ulk::writeString(b, "class zorvan::RedRayBit");
        Bytes body;
        // The fields carry no tags, so their order and widths here must match what the launcher
        // reads. A null owner is written as id 0.
        body.gameObject(nextObjectId())
            .vec4(at)
            .identity()
            .u8(1)               // matrix dirty
            .vec4(1, 0, 0, 0)    // direction
            .i32(owner ? owner->getId() : 0)
            .i32(0)              // age
            .vec4(0, 0, 0, 1)    // start
            .vec4(to)            // destination
            .i32(static_cast<uint32_t>(duration));
        b.write(body.bytes.data(), static_cast<int32_t>(body.bytes.size()));
        return b;
    }

    ShapeMatch game;
};

TEST_F(RedRayTest, StreamFormRoundTripAndKind) {
    Probe* owner = new Probe();
    RedRay* r = launch(ulk::vector4(10, 0, 0, 1), ulk::vector4(1, 0, 0, 0), owner);
    // One step makes the age 1, which is the value expected in the record below.
    stepObject(*r);
    ulk::bbuffer out;
    r->serialize(out);
    ulk::bbuffer base;
    r->Base::serialize(base);
    ulk::bbuffer shape;
    r->collision.serialize(shape);
    Bytes expected;
    expected.bytes = base.bytes();
    // Owner and deflector are stored as ids, with 0 for none.
    expected.i32(owner->getId()).i32(0);  // owner, no deflector
    expected.bytes.insert(expected.bytes.end(), shape.bytes().begin(), shape.bytes().end());
    expected.i32(1).f32(5);  // age, life
    EXPECT_EQ(hex(out.bytes()), hex(expected.bytes));
    EXPECT_EQ(r->getKind(), 0x404);
    EXPECT_EQ(r->getDrawPriority(), 9.0f);
    EXPECT_EQ(r->collision.getRadius(), 3.0f);
    // The volume is that of a sphere with the collision radius: 4/3 * pi * 27, about 113.1.
    EXPECT_NEAR(r->getVolume(), 4.0f / 3.0f * 3.14159265f * 27, 1e-3);
    EXPECT_EQ(r->width, 25.0f);

    RedRay* copy = registryRoundTrip<RedRay>(game, *r);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, owner);
}

TEST_F(RedRayTest, HomesForSixtyFramesThenSpeedsUpStraight) {
    // No ship: the target point is the origin.
    RedRay* r = launch(ulk::vector4(300, 300, 0, 1), ulk::vector4(0, -5, 0, 0));
    for (int i = 0; i < 60; ++i) stepObject(*r);
    // Velocity after the last homing step. Step 61 must add 0.05 to the speed and leave the
    // heading as it was.
    const ulk::vector4 v60 = r->velocity;
    stepObject(*r);
    EXPECT_NEAR(r->velocity.length(), v60.length() + 0.05f, 1e-4);
    // The launch velocity has no x part, so x can fall below 300 only if the ray has turned.
    EXPECT_NEAR(angleOf(r->velocity), angleOf(v60), 1e-3);
    // It has turned towards the origin on the way.
    EXPECT_LT(r->getPosition().x, 300.0f);
}

TEST_F(RedRayTest, CollisionsHurtShipsBounceOffTerrainAndWearTheRayOut) {
    Hull* ship = new Hull(ulk::vector4(0, 0, 0, 1));
    RedRay* r = launch(ulk::vector4(0, 0, 0, 1), ulk::vector4(-5, 3, 0, 0));
    collide(*r, ship, ulk::vector4(1, 0, 0, 0));
    // The ship takes its damage only when it handles the message that the ray's collision sent it.
    ship->processMessages();
    EXPECT_EQ(ship->damage, 3.0f);
    EXPECT_TRUE(r->isDestroyed());

    Sphere* wall = new Sphere(ulk::vector4(-10, 0, 0, 1), 5, 0x404);
    Piece* piece = new Piece(ulk::vector4(0, 0, 0, 1), 2);
    RedRay* b = launch(ulk::vector4(0, 0, 0, 1), ulk::vector4(-5, 3, 0, 0));
    collide(*b, wall, ulk::vector4(1, 0, 0, 0));
    // Against the normal (1, 0) the velocity (-5, 3) mirrors to (5, 3), and the factor 0.98 makes
    // it (4.9, 2.94).
    EXPECT_NEAR(b->velocity.x, 4.9f, 1e-5);
    EXPECT_NEAR(b->velocity.y, 2.94f, 1e-5);
    EXPECT_EQ(b->life, 4.0f);
    collide(*b, piece, ulk::vector4(1, 0, 0, 0));
    // Debris costs no life, unlike the wall.
    EXPECT_EQ(b->life, 4.0f);
    // Life goes 4, 3, 2, 1 over these three hits, so the ray is still alive. The fifth wall hit in
    // all brings it to 0.
    for (int i = 0; i < 3; ++i) collide(*b, wall, ulk::vector4(1, 0, 0, 0));
    EXPECT_FALSE(b->isDead());
    collide(*b, wall, ulk::vector4(1, 0, 0, 0));
    EXPECT_TRUE(b->isDestroyed());
}

TEST_F(RedRayTest, AShipsPushTurnsItOutOfItsLaunchersGroup) {
    Hull* ship = new Hull(ulk::vector4(0, 0, 0, 1));
    RedRay* r = launch(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    r->setGroup(77);
    game.sync().sendAccelMessage(ship, r, ulk::vector4(0, 2, 0, 1));
    r->processMessages();
    // The push counts twice: (1, 0) plus 2 * (0, 2) gives (1, 4). The w of 1 in the push does not
    // reach the velocity.
    EXPECT_EQ(bitsOf(r->velocity), bitsOf(ulk::vector4(1, 4, 0, 0)));
    EXPECT_NE(r->getGroup(), 77u);
    EXPECT_EQ(r->deflector, ship);
    // A push from anything else keeps the group.
    RedRay* other = launch(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    other->setGroup(77);
    game.sync().sendAccelMessage(nullptr, other, ulk::vector4(0, 2, 0, 1));
    other->processMessages();
    EXPECT_EQ(other->getGroup(), 77u);
    EXPECT_EQ(other->deflector, nullptr);
}

TEST_F(RedRayTest, LauncherGlidesThenFansFifteenRaysAwayFromTheTarget) {
    Sphere* owner = new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    ulk::bbuffer record = bitRecord(owner, ulk::vector4(100, 0, 0, 1), ulk::vector4(200, 0, 0, 1), 20);
    clearLinkageQueue();
    RedRayBit* bit = dynamic_cast<RedRayBit*>(DeserializeObject(record));
    ASSERT_NE(bit, nullptr);
    game.adopt(bit);
    // The record holds only the owner's id, and this call turns it into a pointer, so the owner
    // has to exist in the match by now.
    bit->reconstructLinkage();
    EXPECT_EQ(bit->owner, owner);
    EXPECT_EQ(bit->getKind(), 0x10);
    EXPECT_EQ(bit->getDrawPriority(), 1.1f);

    const size_t before = game.getObjects().size();
    // The duration in the record is 20, so 20 steps complete the glide from x = 100 to 200.
    for (int i = 0; i < 20; ++i) stepObject(*bit);
    EXPECT_NEAR(bit->getPosition().x, 200.0f, 1e-4);
    // The launcher then holds still for 29 steps without adding an object, and fires on the 30th,
    // its 50th step overall.
    for (int i = 0; i < 29; ++i) stepObject(*bit);
    EXPECT_EQ(game.getObjects().size(), before);
    stepObject(*bit);
    EXPECT_TRUE(bit->isDestroyed());
    std::vector<RedRay*> rays;
    // The index checks below rely on the match listing the rays in the order they were fired.
    for (GameObject* o : game.getObjects())
        if (RedRay* r = dynamic_cast<RedRay*>(o)) rays.push_back(r);
    ASSERT_EQ(rays.size(), 15u);
    // The target is the origin, so straight away is +x: 0, -10, +10, ...
    for (size_t i = 0; i < 15; ++i) {
        // The integer division pairs the rays: i = 1 and 2 give -10 and +10, i = 3 and 4 give -20
        // and +20, up to -70 and +70 for 13 and 14.
        const float expected = (i == 0 ? 0.0f : (i % 2 ? -10.0f : 10.0f) * static_cast<float>((i + 1) / 2));
        EXPECT_NEAR(angleOf(rays[i]->velocity), expected, 1e-3) << i;
        EXPECT_NEAR(rays[i]->velocity.length(), 15.0f, 1e-4);
        // The group comes from the launcher's owner, not from the launcher.
        EXPECT_EQ(rays[i]->getGroup(), owner->getGroup());
        EXPECT_EQ(rays[i]->owner, owner);
    }
}

TEST_F(RedRayTest, LauncherGoesWithItsOwnerAndRejectsABadDuration) {
    Sphere* owner = new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    ulk::bbuffer record = bitRecord(owner, ulk::vector4(100, 0, 0, 1), ulk::vector4(200, 0, 0, 1), 20);
    clearLinkageQueue();
    RedRayBit* bit = dynamic_cast<RedRayBit*>(DeserializeObject(record));
    game.adopt(bit);
    bit->reconstructLinkage();
    game.sync().sendKillMessage(nullptr, owner);
    owner->processMessages();
    // The launcher learns of its owner's death only when it is stepped.
    stepObject(*bit);
    EXPECT_TRUE(bit->isDestroyed());

    // A duration of 0 is refused while the record is being read, so no launcher comes out of it.
    ulk::bbuffer bad = bitRecord(nullptr, ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 0, 1), 0);
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(bad), Error);
    // The link queue is shared between reads, so it is emptied after the failed one too.
    clearLinkageQueue();
}

}  // namespace
