/*
 * Flies single Rays through a ShapeMatch and checks how they steer towards a target, choose a new
 * one, spend life on debris and come to an end. Tests launch a ray, usually among Sphere, Piece or
 * Hull objects, then either step the ray alone or run whole frames in which hits take effect as
 * well. Two endings are told apart: isDestroyed after a hit, old age or a search that finds no
 * enemy, and isDead without isDestroyed after leaving the play box. The stream tests fix the saved
 * layout, the relinking by id and the error on cut records.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/TestMatch.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class RayTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }

    // Handles the messages queued so far before returning, so a test starts with a ray that has
    // nothing pending from its construction.
    Ray* launch(const ulk::vector4& at, GameObject* owner, const ulk::vector4& v, Solid* target) {
        Ray* r = new Ray(at, owner, v, target);
        r->processMessages();
        return r;
    }
    // Moves only the ray, then settles the match's objects so that a hit reaches the other side
    // too. Tests of steering or targeting alone call stepObject directly.
    void frame(Ray& r) {
        stepObject(r);
        settleAll(game.getObjects());
    }

    ShapeMatch game;
};

TEST_F(RayTest, StreamFormAfterTheRibbonPart) {
    Probe* ship = new Probe();
    Sphere* enemy = new Sphere(ulk::vector4(300, 0, 0, 1), 5);
    Ray* r = launch(ulk::vector4(1, 2, 0, 1), ship, ulk::vector4(-15, 0, 0, 1), enemy);
    ulk::bbuffer out;
    r->serialize(out);
    ulk::bbuffer head;
    // The qualified call bypasses the ray's own override, so head holds just the inherited part of
    // the record.
    r->Base::serialize(head);
    ulk::bbuffer shape;
    r->collision.serialize(shape);
    Bytes expected;
    expected.bytes = head.bytes();
    expected.i32(ship->getId()).i32(enemy->getId());
    expected.bytes.insert(expected.bytes.end(), shape.bytes().begin(), shape.bytes().end());
    expected.i32(0)                  // age
        .f32(2)                      // life
        .vec4(-15, 0, 0, 1);         // velocity
    EXPECT_EQ(hex(out.bytes()), hex(expected.bytes));
    // The ribbon: 20 points at the start, width 15.
    EXPECT_EQ(r->points.size(), 20u);
    EXPECT_EQ(r->width, 15.0f);
    EXPECT_EQ(bitsOf(r->collision.getPosition()), bitsOf(ulk::vector4(1, 2, 0, 1)));
    EXPECT_EQ(r->collision.getRadius(), 5.0f);
    EXPECT_EQ(r->getKind(), 0x08);
    EXPECT_EQ(r->getDrawPriority(), 9.0f);
}

TEST_F(RayTest, RegistryRoundTripRelinksOwnerAndTarget) {
    Probe* ship = new Probe();
    Sphere* enemy = new Sphere(ulk::vector4(300, 0, 0, 1), 5);
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), ship, ulk::vector4(-15, 0, 0, 1), enemy);
    // Three steps give the age a value that a freshly built ray would not have, so the copy must
    // really have read it.
    for (int i = 0; i < 3; ++i) stepObject(*r);
    Ray* copy = registryRoundTrip<Ray>(game, *r);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, ship);
    EXPECT_EQ(copy->target, enemy);
    EXPECT_EQ(copy->age, 3);
    EXPECT_EQ(bitsOf(copy->velocity), bitsOf(r->velocity));
}

TEST_F(RayTest, CurvesBackOntoItsTargetAndHitsIt) {
    Probe* ship = new Probe();
    Sphere* enemy = new Sphere(ulk::vector4(200, 50, 0, 1), 8);
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), ship, ulk::vector4(-15, 0, 0, 1), enemy);
    int frames = 0;
    // A ray that hits nothing outlasts 240 frames, so inside this bound old age cannot be what
    // destroys it.
    while (!r->isDead() && frames < 240) {
        frame(*r);
        ++frames;
    }
    EXPECT_TRUE(r->isDestroyed());
    EXPECT_EQ(enemy->damage, 1.0f);
    ASSERT_EQ(enemy->senders.size(), 1u);
    // Damage is sent in the owner's name, while the ray itself is recorded as the source.
    EXPECT_EQ(enemy->senders[0], ship);
    EXPECT_EQ(enemy->sources[0], r);
}

TEST_F(RayTest, SpeedSettlesAtTwelve) {
    Sphere* enemy = new Sphere(ulk::vector4(480, 0, 0, 1), 1);
    Ray* r = launch(ulk::vector4(-450, 0, 0, 1), nullptr, ulk::vector4(1, 0, 0, 1), enemy);
    // Even at 12 units a frame, 60 steps cover at most about 720 of the 930 units to the enemy, so
    // the ray is still in flight when its speed is read.
    for (int i = 0; i < 60; ++i) stepObject(*r);
    EXPECT_FALSE(r->isDead());
    EXPECT_NEAR(r->velocity.length(), 12.0f, 0.1f);
    EXPECT_EQ(BlueBlur::peekInstance()->objects.back(), r);
    EXPECT_EQ(r->velocity.w, 1.0f);
}

TEST_F(RayTest, TakesTheNearestEnemyWhenItsTargetDiesElseIsDestroyed) {
    Sphere* enemy = new Sphere(ulk::vector4(300, 0, 0, 1), 5);
    Sphere* far = new Sphere(ulk::vector4(0, 400, 0, 1), 5);
    Sphere* near = new Sphere(ulk::vector4(0, -250, 0, 1), 5);
    new Sphere(ulk::vector4(0, 150, 0, 1), 5, 0x404);  // ground is no target
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(0, 0, 0, 1), enemy);
    game.sync().sendKillMessage(nullptr, enemy);
    enemy->processMessages();
    // Of the living enemies the one at distance 250 wins over the one at 400, and the 0x404 sphere
    // is passed over although it is closest at 150.
    stepObject(*r);
    EXPECT_EQ(r->target, near);
    EXPECT_FALSE(r->isDead());

    for (Sphere* s : {far, near}) {
        game.sync().sendKillMessage(nullptr, s);
        s->processMessages();
    }
    // Clearing the pointer covers a ray with no target at all, as opposed to one whose target has
    // died.
    r->target = nullptr;
    stepObject(*r);
    EXPECT_TRUE(r->isDestroyed());
}

TEST_F(RayTest, WeakDebrisCostsOneLifePointAndTheRayFliesOn) {
    Piece* first = new Piece(ulk::vector4(30, 0, 0, 1), 5, 1);
    Piece* second = new Piece(ulk::vector4(90, 0, 0, 1), 5, 1);
    Sphere* enemy = new Sphere(ulk::vector4(400, 0, 0, 1), 5);
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(12, 0, 0, 1), enemy);
    int frames = 0;
    while (first->damage == 0 && frames < 20) {
        frame(*r);
        ++frames;
    }
    EXPECT_EQ(first->damage, 1.0f);
    // Life starts at 2, so the first piece leaves 1 and the second uses up the rest.
    EXPECT_EQ(r->life, 1.0f);
    EXPECT_FALSE(r->isDead());
    // The frame count is not reset, so 40 bounds both loops together.
    while (second->damage == 0 && frames < 40) {
        frame(*r);
        ++frames;
    }
    EXPECT_EQ(second->damage, 1.0f);
    EXPECT_TRUE(r->isDestroyed());
    EXPECT_EQ(enemy->damage, 0.0f);
}

TEST_F(RayTest, NeverHitsShips) {
    Hull* ship = new Hull(ulk::vector4(40, 0, 0, 1));
    Sphere* enemy = new Sphere(ulk::vector4(400, 0, 0, 1), 5);
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(12, 0, 0, 1), enemy);
    // Eight frames at about 12 units reach roughly x = 96, past the hull at 40 but far short of
    // the enemy at 400.
    for (int i = 0; i < 8; ++i) frame(*r);
    EXPECT_EQ(ship->damage, 0.0f);
    EXPECT_FALSE(r->isDead());
}

TEST_F(RayTest, LivesTwoHundredFortyFramesAndLeavesThePlayBoxWithoutEffects) {
    // Circling a target that cannot be hit.
    Sphere* enemy = new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    enemy->hittable = false;
    Ray* r = launch(ulk::vector4(0, 100, 0, 1), nullptr, ulk::vector4(12, 0, 0, 1), enemy);
    int frames = 0;
    while (!r->isDead() && frames < 300) {
        frame(*r);
        ++frames;
    }
    EXPECT_TRUE(r->isDestroyed());
    EXPECT_EQ(enemy->damage, 0.0f);
    // The ray lives through 240 frames and is destroyed in the next one. The loop limit of 300
    // leaves room to see a wrong count.
    EXPECT_EQ(frames, 241);

    Ray* away = launch(ulk::vector4(495, 0, 0, 1), nullptr, ulk::vector4(12, 0, 0, 1), enemy);
    away->target = nullptr;
    new Sphere(ulk::vector4(480, 0, 0, 1), 1);  // something to chase, behind it
    stepObject(*away);
    EXPECT_TRUE(away->isDead());
    EXPECT_FALSE(away->isDestroyed());
}

TEST_F(RayTest, TruncatedRecordIsAnError) {
    Ray* r = launch(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(12, 0, 0, 1), nullptr);
    expectCutRecordRaises(*r, 5);
    clearLinkageQueue();
}

}  // namespace
