/*
 * Drives single debris pieces through hand-made frames and checks motion, contacts, damage,
 * credit, the shared drawer and the saved records. A test queues messages through the match's sync
 * object, then calls asyncUpdate(), which answers them and may mark the piece destroyed, and
 * step(), which produces visible results such as the burst and the player's charge. Pieces come
 * from the TCache pool and enter themselves in one Drawer instance, so tests on either must count
 * what is already there. Records are read in two stages: first the bytes, then
 * reconstructLinkage() turns ids into pointers.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cstring>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Counts messages still waiting in the object's queue, so it has to be asked before they are
// processed or cleared.
int countOf(const GameObject& object, int32_t type) {
    int n = 0;
    for (const Message* m : object.getMessages())
        if (m->getType() == type) ++n;
    return n;
}

// Returns the first waiting damage message, or null if there is none. The pointer belongs to the
// queue and must not be used after the messages are cleared.
const DamageMessage* damageIn(const GameObject& object) {
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kDamage) return static_cast<const DamageMessage*>(m);
    return nullptr;
}

class Debris : public ::testing::Test {
protected:
    // Gives a piece in a known state. A new piece takes the global drift as its acceleration,
    // which is zeroed here so that velocity changes come from the test alone.
    Fraction* makePiece(const ulk::vector4& at, const ulk::vector4& vel = ulk::vector4(0, 0, 0, 1)) {
        Fraction* f = TCache<Fraction>::getInstance().create();
        f->setPosition(at);
        f->vel = vel;
        f->accel = ulk::vector4(0, 0, 0, 0);
        f->processMessages();  // its ConstructMessage
        return f;
    }
    // One frame as the match runs it for debris: the update message and
    // the main-thread step, then the worker-thread part.
    void frame(Fraction* f) {
        game.sync().sendUpdateMessage(nullptr, f);
        f->step();
        f->asyncUpdate();
    }
    // The normal is the direction in which the piece gets pushed out, so (0, 1, 0, 0) means the
    // partner is below it. The message waits until the next asyncUpdate().
    void collide(Fraction* f, GameObject* partner, const ulk::vector4& normal, float depth) {
        game.sync().sendCollideMessage(partner, f, f->getPosition(), normal, depth);
    }
    // No particle set yet counts as zero bursts, so callers can compare before and after without
    // creating one.
    size_t cubeExplodes() {
        ParticleSet<CubeExplode>* set = ParticleSet<CubeExplode>::peekInstance();
        return set ? set->live.size() : 0;
    }

    TestMatch game;
};

TEST_F(Debris, ConstructionDrawsSixTimesAndTakesTheDrift) {
    setDriftVelocity(-0.02f, 0.01f, 0);
    const size_t before = game.draws;
    Fraction* f = TCache<Fraction>::getInstance().create();
    // One extra or missing draw here would shift the numbers that later callers get from the
    // match's generator.
    EXPECT_EQ(game.draws - before, 6u);
    EXPECT_EQ(f->getKind(), 0xC02);
    EXPECT_EQ(bitsOf(f->accel), bitsOf(getDriftVelocity()));
    EXPECT_EQ(f->collision.getRadius(), 6.0f);
    // The volume of a sphere with the radius 6 checked above; 216 is 6 cubed.
    EXPECT_FLOAT_EQ(f->getVolume(), 4.0f / 3.0f * 3.14159265f * 216.0f);
    EXPECT_EQ(f->getLife(), 1.0f);
    EXPECT_EQ(f->angularSpeed, 1.0f);
    EXPECT_EQ(f->getDrawPriority(), -1.0f);
    ASSERT_EQ(Fraction::Drawer::getInstance()->objects.size(), 1u);
    EXPECT_EQ(Fraction::Drawer::getInstance()->objects[0], f);
    // The first piece brings the drawer into the match, where it stands last in the object list.
    EXPECT_EQ(game.getObjects().back(), Fraction::Drawer::getInstance());
}

TEST_F(Debris, FreePieceDriftsDampsAndLosesDepth) {
    Fraction* f = makePiece(ulk::vector4(10, 20, 8, 1), ulk::vector4(4, 0, 3, 1));
    // Acceleration is added before damping: 4 + 0.5 = 4.5, times 0.985 gives 4.4325, and the piece
    // moves by this damped value to x = 14.4325. The depth shrinks from 8 to 7.6.
    f->accel = ulk::vector4(0.5f, 0, 0, 0);
    frame(f);
    // vel = (4.5, 0, 0): above 3, damped; z forced to 0; depth decays by 5 %.
    EXPECT_FLOAT_EQ(f->vel.x, 4.5f * 0.985f);
    EXPECT_EQ(f->vel.z, 0.0f);
    EXPECT_FLOAT_EQ(f->getPosition().x, 10 + 4.5f * 0.985f);
    EXPECT_FLOAT_EQ(f->getPosition().z, 8 * 0.95f);
    EXPECT_FALSE(f->hasPendingPosition);
    // The collision sphere has its own position, which must match the piece bit for bit after a
    // move, or contacts would be tested at the old place.
    EXPECT_EQ(bitsOf(f->collision.getPosition()), bitsOf(f->getPosition()));
    EXPECT_FLOAT_EQ(f->glow, -0.01f);
    // At 4.5 the piece is damped but still counts as slow: it cools and keeps its radius of 6.
    EXPECT_EQ(f->collision.getRadius(), 6.0f);
}

TEST_F(Debris, FastPieceGlowsAndStopsColliding) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1), ulk::vector4(8, 0, 0, 1));
    // Damping leaves 8 * 0.985^12, about 6.7, so the piece stays fast for all 12 frames and its
    // glow reaches 1.2.
    for (int i = 0; i < 12; ++i) frame(f);
    EXPECT_EQ(f->collision.getRadius(), 0.0f);
    EXPECT_FLOAT_EQ(f->glow, 1.2f);
    EXPECT_EQ(f->getLife(), 100.0f);
    // Slowed down, it cools below 0 with no lower bound.
    f->vel = ulk::vector4(0, 0, 0, 1);
    // Cooling by 0.01 a frame, 1.2 needs about 120 frames to reach zero, so 200 frames end well
    // below it. The radius comes back with the lower speed.
    for (int i = 0; i < 200; ++i) frame(f);
    EXPECT_LT(f->glow, 0.0f);
    EXPECT_EQ(f->collision.getRadius(), 6.0f);
}

TEST_F(Debris, FastPieceDamagesEveryPartnerThroughTheDeferringMethodAndDiesOnce) {
    Ship* pusher = new Ship();
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1), ulk::vector4(9, 0, 0, 1));
    f->pusher = pusher;
    Block* a = new Block();
    Block* b = new Block();
    game.level = 4;
    collide(f, a, ulk::vector4(-1, 0, 0, 0), 1);
    collide(f, b, ulk::vector4(0, 1, 0, 0), 1);

    // This local task is released when the test body ends, before the fixture's match. The piece
    // therefore gets the match's own method back further down, or it would keep a pointer to a
    // task that is gone.
    boost::intrusive_ptr<ThreadSpecificMethodAsync> task(new ThreadSpecificMethodAsync());
    task->setCurrentObject(f);
    f->setThreadSpecificMethod(task.get());
    f->asyncUpdate();
    // Nothing reached the partners yet: the task holds it until its phase ends.
    EXPECT_EQ(damageIn(*a), nullptr);
    // One held message for each of the two partners, although the piece itself is already marked
    // destroyed at this point.
    EXPECT_EQ(task->getDeferred().size(), 2u);
    EXPECT_TRUE(f->isDestroyed());
    EXPECT_TRUE(f->isDead());
    // The destroyer is the ship that pushed the piece, not one of the blocks it hit.
    EXPECT_EQ(f->destroyer, pusher);
    task->flushDeferred();
    f->setThreadSpecificMethod(game.getThreadSpecificMethod());

    for (Block* partner : {a, b}) {
        const DamageMessage* d = damageIn(*partner);
        ASSERT_NE(d, nullptr);
        // Level 4 selects 0.9 from the table tested below. The pusher is the sender, and the piece
        // is named as the source.
        EXPECT_EQ(d->amount, 0.9f);
        EXPECT_EQ(d->sender, pusher);
        EXPECT_EQ(d->source, f);
        EXPECT_EQ(countOf(*partner, Message::kDamage), 1);
        partner->clearMessages();  // they belong to the task's pools, which go first
    }
}

TEST_F(Debris, HitDamageByLevel) {
    const float expected[] = {4, 2.7f, 2, 1.4f, 0.9f};
    for (int level = 0; level < 5; ++level) EXPECT_EQ(fractionHitDamage(level), expected[level]) << level;
    // Levels outside 0 to 4 take the nearest end of the table: -1 counts as 0 and 9 counts as 4.
    EXPECT_EQ(fractionHitDamage(-1), 4.0f);
    EXPECT_EQ(fractionHitDamage(9), 0.9f);
}

TEST_F(Debris, CrushedPieceBurstsWithNoCredit) {
    Ship* ship = new Ship();
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1));
    f->pusher = ship;
    Block* left = new Block();
    Block* right = new Block();
    // Two contacts with opposite normals squeeze a slow piece, and that destroys it. Neither is
    // deep, 0.5 each, so it is the directions that matter.
    collide(f, left, ulk::vector4(1, 0, 0, 0), 0.5f);
    collide(f, right, ulk::vector4(-1, 0, 0, 0), 0.5f);
    f->asyncUpdate();
    EXPECT_TRUE(f->isDestroyed());
    // Being crushed is nobody's kill: the destroyer stays null even though a pusher is set, so the
    // ship's charge remains 0.
    EXPECT_EQ(f->destroyer, nullptr);
    // Counted after asyncUpdate(), so the one new burst must come from step().
    const size_t bursts = cubeExplodes();
    f->step();
    EXPECT_EQ(cubeExplodes(), bursts + 1);
    EXPECT_EQ(ship->charge, 0.0f);
}

TEST_F(Debris, OtherDebrisNeverCrushes) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1));
    Fraction* g = makePiece(ulk::vector4(5, 0, 0, 1));
    Block* wall = new Block();
    // The same squeeze as in the test before, but one side is another piece. Without this
    // exception, pieces in a dense cloud would crush each other.
    collide(f, g, ulk::vector4(1, 0, 0, 0), 0.5f);
    collide(f, wall, ulk::vector4(-1, 0, 0, 0), 0.5f);
    f->asyncUpdate();
    EXPECT_FALSE(f->isDestroyed());
}

TEST_F(Debris, SlowPieceIsPushedOutAndAwayFromWhatItTouches) {
    Fraction* f = makePiece(ulk::vector4(10, 0, 0, 1), ulk::vector4(0.2f, 0, 0, 1));
    Block* wall = new Block();
    collide(f, wall, ulk::vector4(0, 1, 0, 0), 2);
    collide(f, wall, ulk::vector4(0, 1, 0, 0), 4);
    // The update message is what applies the velocity to the position. Both contacts are already
    // queued, so they are averaged in one go instead of being answered one after the other.
    game.sync().sendUpdateMessage(nullptr, f);
    f->asyncUpdate();
    // Average depth 3 along the average normal, then the push of 0.5 and
    // the velocity applied from there.
    EXPECT_FALSE(f->hasPendingPosition);
    EXPECT_FLOAT_EQ(f->vel.x, 0.2f);
    EXPECT_FLOAT_EQ(f->vel.y, 0.5f);
    EXPECT_FLOAT_EQ(f->getPosition().x, 10.2f);
    // Pushed out by 3 and then moved by the new velocity of 0.5, y ends at 3.5.
    EXPECT_FLOAT_EQ(f->getPosition().y, 3.5f);
    EXPECT_FALSE(f->isDestroyed());
}

TEST_F(Debris, PieceMovingIntoASurfaceBouncesWithFortyPercent) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, -3, 0, 1));
    Block* floor = new Block();
    // The velocity has a part of -3 along the normal, so it points into the floor and the bounce
    // applies. The result is 1.2 and not 1.7, so the push of 0.5 is not added on top.
    collide(f, floor, ulk::vector4(0, 1, 0, 0), 0);
    f->asyncUpdate();
    // Mirrored off the floor: (1, -3) becomes (0.4, 1.2).
    EXPECT_FLOAT_EQ(f->vel.x, 0.4f);
    EXPECT_FLOAT_EQ(f->vel.y, 1.2f);
    // Scaling by 0.4 must leave w alone.
    EXPECT_EQ(f->vel.w, 1.0f);
}

TEST_F(Debris, PushOutIsCappedAtFourPointEight) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 4.7f, 0, 1));
    Block* wall = new Block();
    // 4.7 + 0.5 would be 5.2, which the cap brings down to 4.8. Below the cap the push is added in
    // full, as in the test with the wall above.
    collide(f, wall, ulk::vector4(0, 1, 0, 0), 0);
    f->asyncUpdate();  // no UpdateMessage: the response alone
    EXPECT_FLOAT_EQ(f->vel.y, 4.8f);
}

TEST_F(Debris, DamageDestroysOnlyASlowPieceAndCreditsAPlayer) {
    Side* side = new Side();
    Ship* ship = new Ship(3, side);
    Fraction* fast = makePiece(ulk::vector4(0, 0, 0, 1), ulk::vector4(7, 0, 0, 1));
    // At speed 7 the piece is fast and ignores the damage; the same message destroys the resting
    // piece below.
    game.sync().sendDamageMessage(ship, fast, 1, nullptr);
    fast->asyncUpdate();
    EXPECT_FALSE(fast->isDestroyed());

    Fraction* slow = makePiece(ulk::vector4(0, 0, 0, 1));
    game.sync().sendDamageMessage(ship, slow, 1, nullptr);
    slow->asyncUpdate();
    EXPECT_TRUE(slow->isDestroyed());
    EXPECT_EQ(slow->destroyer, ship);
    // asyncUpdate() has only noted the destroyer. The charge and the kill entry come with step(),
    // and the entry holds the 3 given to the ship's constructor.
    slow->step();
    EXPECT_EQ(ship->charge, 1.0f);
    ASSERT_EQ(side->fractionKills.size(), 1u);
    EXPECT_EQ(side->fractionKills[0], 3);

    // A sender that is no player makes no destroyer.
    Fraction* third = makePiece(ulk::vector4(0, 0, 0, 1));
    game.sync().sendDamageMessage(new Block(), third, 1, nullptr);
    third->asyncUpdate();
    EXPECT_TRUE(third->isDestroyed());
    EXPECT_EQ(third->destroyer, nullptr);
}

TEST_F(Debris, LeavingThePlayBoxFastPaysThePusherOnce) {
    Side* side = new Side();
    Ship* ship = new Ship(3, side);
    Fraction* fast = makePiece(ulk::vector4(499, 0, 0, 1), ulk::vector4(9, 0, 0, 1));
    // An acceleration message with a sender makes that sender the pusher, which is how the ship
    // earns the payment below.
    game.sync().sendAccelMessage(ship, fast, ulk::vector4(1, 0, 0, 0));
    fast->asyncUpdate();
    EXPECT_EQ(fast->pusher, ship);
    // The piece leaves in the first of these frames, and the others show that a dead piece does
    // not pay again. Leaving is death without destruction, so no kill is entered.
    for (int i = 0; i < 3; ++i) frame(fast);
    EXPECT_TRUE(fast->isDead());
    EXPECT_FALSE(fast->isDestroyed());
    EXPECT_EQ(ship->charge, 1.0f);
    EXPECT_TRUE(side->fractionKills.empty());

    // Three frames at 0.2 add at most 0.6, enough to cross the edge. The slow piece dies too but
    // pays nothing, so the charge stays at 1.
    Fraction* slow = makePiece(ulk::vector4(499.9f, 0, 0, 1), ulk::vector4(0.2f, 0, 0, 1));
    slow->pusher = ship;
    for (int i = 0; i < 3; ++i) frame(slow);
    EXPECT_TRUE(slow->isDead());
    EXPECT_EQ(ship->charge, 1.0f);
}

TEST_F(Debris, ADeadPusherIsForgottenAndAWellLeavesNone) {
    Ship* ship = new Ship();
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1));
    game.sync().sendAccelMessage(ship, f, ulk::vector4(0.1f, 0, 0, 0));
    f->asyncUpdate();
    ASSERT_EQ(f->pusher, ship);
    // The piece holds a plain pointer to the ship, so it has to drop it in the frame after the
    // ship's death, before the ship can be released.
    ship->onKill(nullptr);
    frame(f);
    EXPECT_EQ(f->pusher, nullptr);

    // A senderless pull (a gravity well) moves it but makes no pusher.
    game.sync().sendAccelMessage(nullptr, f, ulk::vector4(0.1f, 0, 0, 0));
    f->asyncUpdate();
    EXPECT_EQ(f->pusher, nullptr);
}

TEST_F(Debris, NamedCalls) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1));
    std::any v = ulk::vector4(1, 2, 0, 1);
    EXPECT_TRUE(f->call("setVel", &v));
    EXPECT_EQ(bitsOf(f->vel), bitsOf(ulk::vector4(1, 2, 0, 1)));
    std::any push = ulk::vector4(6, 0, 0, 0);
    EXPECT_TRUE(f->call("accel", &push));
    // The push is added to the velocity: 1 + 6 = 7. The piece turns fast at once, without a frame
    // in between, which is why its radius is already 0.
    EXPECT_FLOAT_EQ(f->vel.x, 7);
    EXPECT_EQ(f->collision.getRadius(), 0.0f);  // made fast
    std::any wrong = 3.0f;
    // The verb is known, so the call returns true even though a float is the wrong type; the
    // velocity just stays as it was.
    EXPECT_TRUE(f->call("setVel", &wrong));
    EXPECT_FLOAT_EQ(f->vel.x, 7);
    // Not even the base's verbs.
    std::any p = ulk::vector4(50, 0, 0, 1);
    EXPECT_FALSE(f->call("setPosition", &p));
    EXPECT_EQ(f->getPosition().x, 0.0f);
}

TEST_F(Debris, DrawerLeavesAFrameAfterItsLastPieceAndANewOneComesNext) {
    Fraction* f = makePiece(ulk::vector4(0, 0, 0, 1));
    Fraction::Drawer* drawer = Fraction::Drawer::getInstance();
    drawer->processMessages();
    f->onKill(nullptr);
    game.sync().sendUpdateMessage(nullptr, drawer);
    // On its update message the drawer drops dead pieces from its list and, finding the list
    // empty, dies itself.
    drawer->processMessages();
    EXPECT_TRUE(drawer->objects.empty());
    EXPECT_TRUE(drawer->isDead());
    // A dying drawer counts as gone.
    Fraction* g = makePiece(ulk::vector4(0, 0, 0, 1));
    Fraction::Drawer* next = Fraction::Drawer::getInstance();
    EXPECT_NE(next, drawer);
    ASSERT_EQ(next->objects.size(), 1u);
    EXPECT_EQ(next->objects[0], g);
    // Releasing the old drawer must not reset the instance, which by now belongs to the new one.
    game.releaseObject(drawer);
    EXPECT_EQ(Fraction::Drawer::getInstance(), next);
}

// Streams

TEST_F(Debris, RecordByteForByteAndRoundTripThroughThePool) {
    Ship* ship = new Ship();
    ship->processMessages();
    Fraction* f = makePiece(ulk::vector4(1, 2, 0, 1), ulk::vector4(0.5f, 0, 0, 1));
    f->pusher = ship;
    f->glow = 0.25f;
    // step() takes the drawing copy of the matrix, so this must run before the record is compared
    // with drawMatrix.
    f->step();
    f->getMatrix();

    Bytes expected;
    expected.str("class zorvan::Fraction").gameObject(f->getId());
    expected.i32(f->getGroup());                                  // Solid: group
    expected.vec4(f->position).mat(f->matrix).u8(f->matrixDirty); // HavePosition part
    expected.vec4(f->spinAxis).vec4(f->precessionAxis).f32(f->angle).f32(f->angularSpeed);  // spin
    expected.i32(ship->getId()).i32(0);                           // pusher, destroyer
    expected.vec4(1, 2, 0, 1).f32(6).u8(1);                       // collision: position, radius, dirty
    {
        ulk::bbuffer shape;
        f->collision.serialize(shape);
        // The cached box is the last 32 bytes of the collision record, 8 floats of 4 bytes. With
        // the 21 bytes of position, radius and flag, that part comes to 53.
        const std::vector<char> box(shape.bytes().end() - 32, shape.bytes().end());
        expected.bytes.insert(expected.bytes.end(), box.begin(), box.end());  // cached box (8 floats)
    }
    expected.vec4(0.5f, 0, 0, 1);                                 // vel
    expected.vec4(f->accel);                                      // accel
    expected.f32(0.25f);                                          // glow
    expected.mat(f->drawMatrix);                                  // drawMatrix
    expected.vec4(0, 0, 0, 1).u8(0);                              // pendingPosition, hasPendingPosition
    EXPECT_EQ(hex(recordOf(*f).bytes()), hex(expected.bytes));

    const size_t drawerCount = Fraction::Drawer::getInstance()->objects.size();
    Fraction* copy = registryRoundTrip<Fraction>(game, *f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pusher, ship);
    EXPECT_EQ(copy->destroyer, nullptr);
    // The copy must not enter itself in the drawer while it is read, or one record would add a
    // second entry to the list.
    EXPECT_EQ(Fraction::Drawer::getInstance()->objects.size(), drawerCount);
    bool pooled = false;
    // The copy must come from the pool like any other piece, not from a plain allocation.
    for (Fraction* p : TCache<Fraction>::getInstance().getObjects()) pooled |= p == copy;
    EXPECT_TRUE(pooled);
}

TEST_F(Debris, ReadRejectsCutRecordsAndIdsOfTheWrongKind) {
    Block* notShip = new Block();
    Fraction* f = makePiece(ulk::vector4(1, 2, 0, 1));
    std::vector<char> bytes = recordOf(*f).bytes();
    // Pusher and destroyer ids, then collision (53), vel, accel, glow,
    // drawMatrix, pendingPosition and its flag (170 together).
    const size_t pusherAt = bytes.size() - 170 - 8;
    ASSERT_EQ(bytes[pusherAt], 0);
    const uint32_t id = notShip->getId();
    std::memcpy(&bytes[pusherAt], &id, 4);
    // The three cuts end in different fields: in the final flag, inside drawMatrix, and inside the
    // collision part.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 60, bytes.size() - 150}) {
        ulk::bbuffer in;
        in.write(bytes.data(), static_cast<int32_t>(cut));
        clearLinkageQueue();
        EXPECT_THROW(DeserializeObject(in), Error) << cut;
    }
    ulk::bbuffer in;
    in.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    clearLinkageQueue();
    // Reading succeeds because the id is just a number so far. Its kind is checked when
    // reconstructLinkage() looks up the object.
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    EXPECT_THROW(read->reconstructLinkage(), Error);
}

TEST_F(Debris, DrawerRecordListsItsPiecesAndRelinksThem) {
    Fraction* a = makePiece(ulk::vector4(0, 0, 0, 1));
    Fraction* b = makePiece(ulk::vector4(1, 0, 0, 1));
    Fraction::Drawer* drawer = Fraction::Drawer::getInstance();
    drawer->processMessages();
    Bytes expected;
    expected.str("class zorvan::Fraction::Drawer")
        .gameObject(drawer->getId())
        .vec4(0, 0, 0, 1).identity().u8(1)   // position part
        .i32(2).i32(a->getId()).i32(b->getId());  // list
    EXPECT_EQ(hex(recordOf(*drawer).bytes()), hex(expected.bytes));

    Fraction::Drawer* copy = registryRoundTrip<Fraction::Drawer>(game, *drawer);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->objects.size(), 2u);
    // The list holds ids, so the copy gets the same live pieces back in the same order.
    EXPECT_EQ(copy->objects[0], a);
    EXPECT_EQ(copy->objects[1], b);
    // A drawer that has been read in takes over as the instance, so later pieces join the copy.
    EXPECT_EQ(Fraction::Drawer::getInstance(), copy);

    // An id that names no debris piece stops the read.
    Block* block = new Block();
    Bytes bad;
    bad.str("class zorvan::Fraction::Drawer").gameObject(99999).vec4(0, 0, 0, 1).identity().u8(1).i32(1).i32(
        block->getId());
    ulk::bbuffer in;
    in.write(bad.bytes.data(), static_cast<int32_t>(bad.bytes.size()));
    clearLinkageQueue();
    GameObject* read = DeserializeObject(in);
    game.adopt(read);
    EXPECT_THROW(read->reconstructLinkage(), Error);
}

}  // namespace

namespace {
// Only createFraction() does real work, keeping a pointer to each piece so the test can find what
// the scatter made. The other create calls return null.
class PieceFactory : public IGameFactory {
public:
    IRule* createHordeRule(int32_t) override { return nullptr; }
    IRule* createDeathmatchRule(int32_t) override { return nullptr; }
    IRule* createTeamFortressRule(float) override { return nullptr; }
    GameObject* createBloom() override { return nullptr; }
    IPlayer* createPlayer(ISession&) override { return nullptr; }
    GameObject* createFraction() override {
        Fraction* f = TCache<Fraction>::getInstance().create();
        made.push_back(f);
        return f;
    }
    bool isNonPowerOfTwoUsable() override { return true; }
    std::vector<Fraction*> made;
};
}  // namespace

// Debris answers no "setPosition" verb, so the scatter must place the
// pieces itself: with the identity matrix every piece lies inside the box.
TEST_F(Debris, ScatterPlacesEveryPieceInsideTheBox) {
    PieceFactory factory;
    setGameFactory(&factory);
    // The three axes have ranges that do not overlap, so a piece with swapped coordinates or one
    // left at the origin falls outside the box.
    ulk::Box box;
    box.max = ulk::vector4(12, 22, 32, 1);
    box.min = ulk::vector4(10, 20, 30, 1);
    spawnFractions(box, ulk::matrix44(), 20);
    // The factory lives on this test's stack, so it is unregistered before the ASSERT below, which
    // may leave the function early.
    setGameFactory(nullptr);
    ASSERT_EQ(factory.made.size(), 20u);
    for (Fraction* f : factory.made) {
        const ulk::vector4 p = f->getPosition();
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 12);
        EXPECT_GE(p.y, 20);
        EXPECT_LE(p.y, 22);
        EXPECT_GE(p.z, 30);
        EXPECT_LE(p.z, 32);
    }
}
