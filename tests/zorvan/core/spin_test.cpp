/*
 * Tests the layers that make game objects spin, tumble and drift, using four small registered
 * classes. The fixture's scripted random numbers make the starting axes predictable, and its draw
 * counter shows how many numbers each constructor took. Motion is driven by sending an update
 * message and then stepping the object. The stream tests compare the end of the written record
 * byte by byte, then read it back through the class registry.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSpinAttrib.h"
#include "zorvan/core/HaveSpinAttrib2.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/SpinningBlockAttrib.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// The plain constructor adds the object to the current game, which must exist by then. The stream
// constructor does not, so whoever reads an object has to adopt it. The three classes below follow
// the same rule.
class Wheel : public HaveSpinAttrib<HavePosition<GameObject>> {
public:
    Wheel() { getCurrentGame()->addObject(this); }
    explicit Wheel(ulk::bistream& in) : HaveSpinAttrib(in) {}
};
ZORVAN_REGISTER_OBJECT(Wheel, "class zorvan::test::Wheel");

class Tumbler : public HaveSpinAttrib2<HavePosition<GameObject>> {
public:
    Tumbler() { getCurrentGame()->addObject(this); }
    explicit Tumbler(ulk::bistream& in) : HaveSpinAttrib2(in) {}
};
ZORVAN_REGISTER_OBJECT(Tumbler, "class zorvan::test::Tumbler");

class Cube : public SpinningCube<HavePosition<GameObject>> {
public:
    Cube() { getCurrentGame()->addObject(this); }
    explicit Cube(ulk::bistream& in) : SpinningCube(in) {}
};
ZORVAN_REGISTER_OBJECT(Cube, "class zorvan::test::Cube");

class Drifter : public SpinningBlockAttrib<HaveParent<HavePosition<GameObject>>> {
public:
    Drifter() { getCurrentGame()->addObject(this); }
    explicit Drifter(ulk::bistream& in) : SpinningBlockAttrib(in) {}
};
ZORVAN_REGISTER_OBJECT(Drifter, "class zorvan::test::Drifter");

namespace {

// w is 0 because this is a direction; any other value would count in the length when normalizing.
ulk::vector4 unit(float x, float y, float z) {
    ulk::vector4 v(x, y, z, 0);
    v.normalize();
    return v;
}

void expectVectorNear(const ulk::vector4& a, const ulk::vector4& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
    // w is compared exactly: an axis must carry a true 0 there, not just something close to it.
    EXPECT_EQ(a.w, b.w);
}

class SpinTest : public ::testing::Test {
protected:
    // Draws: 0.9, 0.5, 0.25, 0.75, 0.0, 0.5, then again.
    SpinTest() { game.script = {0.9f, 0.5f, 0.25f, 0.75f, 0.0f, 0.5f}; }
    template <typename T>
    T* make() {
        T* object = new T;
        object->step();
        return object;
    }
    // One call stands for one frame. The message goes out first and the step follows, and the
    // tests look at the object only after both.
    void update(GameObject* object) {
        game.sync().sendUpdateMessage(nullptr, object);
        object->step();
    }
    CountingGame game;
};

TEST_F(SpinTest, SpinLayerDrawsThreeAndTheFirstGivesZ) {
    Wheel* w = make<Wheel>();
    EXPECT_EQ(game.draws, 3u);
    // (2 r3 - 1, 2 r2 - 1, 2 r1 - 1) = (-0.5, 0, 0.8)
    expectVectorNear(w->axis, unit(-0.5f, 0, 0.8f));
    make<Drifter>();  // the block adds no draw of its own
    EXPECT_EQ(game.draws, 6u);
}

TEST_F(SpinTest, TumblingLayerDrawsSixInOrder) {
    Tumbler* t = make<Tumbler>();
    EXPECT_EQ(game.draws, 6u);
    expectVectorNear(t->spinAxis, unit(-0.5f, 0, 0.8f));
    // The second three draws are 0.75, 0.0 and 0.5, again used in reverse: z = 2 * 0.75 - 1 = 0.5,
    // y = -1, x = 0.
    expectVectorNear(t->precessionAxis, unit(0, -1, 0.5f));
    EXPECT_EQ(t->angularSpeed, 0.0f);
    Cube* c = make<Cube>();
    EXPECT_EQ(game.draws, 12u);
    // The cube differs from the plain tumbling layer in its starting speed, 1 instead of 0.
    EXPECT_EQ(c->angularSpeed, 1.0f);
}

TEST_F(SpinTest, SetAxisRotateAndTheDirtyFlag) {
    Wheel* w = make<Wheel>();
    // Neither the length 2 nor the w of 1 may survive: the setter clears w and normalizes, giving
    // (0, 0, 1, 0).
    std::any v = ulk::vector4(0, 0, 2, 1);
    EXPECT_TRUE(w->call("setAxis", &v));
    expectVectorNear(w->axis, ulk::vector4(0, 0, 1, 0));
    // A zero axis has no direction to normalize. It must stay zero rather than turn into NaN
    // through a division by zero.
    w->setAxis(ulk::vector4(0, 0, 0, 1));
    expectVectorNear(w->axis, ulk::vector4(0, 0, 0, 0));

    w->setRotate(358);
    // Building the matrix clears the dirty flag, so the check below proves that rotate set it
    // again.
    w->getMatrix();
    w->rotate(5);
    // The angle is not wrapped at 360: 358 + 5 stays 363, and the update below carries it on to
    // 365.5.
    EXPECT_EQ(w->rot, 363.0f);
    EXPECT_TRUE(w->matrixDirty);

    w->getMatrix();
    std::any speed = 2.5f;
    EXPECT_TRUE(w->call("setRotateSpeed", &speed));
    EXPECT_EQ(w->rotSpeed, 2.5f);
    // A new speed does not change the current orientation, so the cached matrix remains valid
    // until the next update turns the object.
    EXPECT_FALSE(w->matrixDirty);
    update(w);
    EXPECT_TRUE(w->matrixDirty);
    EXPECT_EQ(w->rot, 365.5f);
}

TEST_F(SpinTest, ReferenceFormSpeedsRefuseOtherTypes) {
    Wheel* w = make<Wheel>();
    std::any wrong = 3.0;  // a double, not a float
    EXPECT_THROW(w->call("setRotate", &wrong), std::bad_any_cast);
    EXPECT_THROW(w->call("setRotateSpeed", nullptr), std::bad_any_cast);
    // Both failed calls must leave the angle as it was.
    EXPECT_EQ(w->rot, 0.0f);
    std::any angle = 30.0f;
    EXPECT_TRUE(w->call("setRotate", &angle));
    EXPECT_EQ(w->rot, 30.0f);
    // setAxis is more lenient than the speed verbs: a value of the wrong type raises nothing, and
    // the verb still counts as handled.
    std::any notAVector = 1;
    EXPECT_TRUE(w->call("setAxis", &notAVector));
}

TEST_F(SpinTest, SpinMatrixAndDescribe) {
    Wheel* w = make<Wheel>();
    w->setPosition(ulk::vector4(1, 2, 3, 1));
    w->setAxis(ulk::vector4(0, 0, 1, 0));
    w->setRotate(90);
    w->setRotateSpeed(1);
    ulk::matrix44 expected;
    // The order of these two calls is part of the check, as translation and rotation do not
    // commute.
    expected.translate(1, 2, 3);
    expected.rotate(90, ulk::vector4(0, 0, 1, 0));
    const ulk::matrix44& m = w->getMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected.m[i]) << i;
    const std::string text = w->describe();
    const std::string tail = "  pos: 1.00, 2.00, 3.00\n  axis: 0.00, 0.00, 1.00\n  rot: 90.00\n  rotspeed: 1.00\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

TEST_F(SpinTest, SpinStreamFormAndRoundTrip) {
    Wheel* w = make<Wheel>();
    w->setAxis(ulk::vector4(0, 1, 0, 1));
    w->setRotate(12);
    w->setRotateSpeed(-2);
    const std::vector<char> all = serialized(*w);
    Bytes expected;
    expected.vec4(0, 1, 0, 0)  // axis
        .f32(12)               // rot
        .f32(-2);              // rotSpeed
    // The spin layer writes its fields last: 16 bytes of axis and two floats of 4 make 24.
    // Comparing only the tail keeps the test independent of what the layers below write.
    ASSERT_GE(all.size(), 24u);
    EXPECT_EQ(hex(std::vector<char>(all.end() - 24, all.end())), hex(expected.bytes));
    const size_t before = game.draws;
    Wheel* copy = registryRoundTrip<Wheel>(game, *w);
    ASSERT_NE(copy, nullptr);
    // A draw during reading would shift the random sequence for everything that comes after it.
    EXPECT_EQ(game.draws, before);  // reading draws nothing
    EXPECT_EQ(copy->rotSpeed, -2.0f);
}

TEST_F(SpinTest, TumbleStepAndItsStreamForm) {
    Cube* c = make<Cube>();
    c->setPosition(ulk::vector4(0, 0, 5, 1));
    c->spinAxis = ulk::vector4(0, 1, 0, 0);
    // Turning an axis about itself changes nothing, so only the angle moves: three updates at
    // speed 1 give 3.
    c->precessionAxis = ulk::vector4(0, 1, 0, 0);  // parallel: the axis stays
    for (int i = 0; i < 3; ++i) update(c);
    expectVectorNear(c->spinAxis, ulk::vector4(0, 1, 0, 0));
    EXPECT_EQ(c->angle, 3.0f);
    ulk::matrix44 expected;
    expected.translate(0, 0, 5);
    expected.rotate(3, ulk::vector4(0, 1, 0, 0));
    const ulk::matrix44& m = c->getMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected.m[i]) << i;

    c->precessionAxis = ulk::vector4(0, 0, 1, 0);
    update(c);
    // One degree about z takes (0, 1, 0) to x = -sin(1°), about -0.01745.
    EXPECT_NEAR(c->spinAxis.x, -std::sin(1.0f * ulk::kDegreesToRadians), 1e-6f);

    const std::vector<char> all = serialized(*c);
    Bytes expectedTail;
    expectedTail.vec4(c->spinAxis)  // spinAxis
        .vec4(0, 0, 1, 0)           // precessionAxis
        .f32(4)                     // angle
        .f32(1);                    // angularSpeed
    EXPECT_EQ(hex(std::vector<char>(all.end() - 40, all.end())), hex(expectedTail.bytes));
    Cube* copy = registryRoundTrip<Cube>(game, *c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->angularSpeed, 1.0f);
}

TEST_F(SpinTest, DriftingBlockMovesAndSinksTowardsThePlane) {
    Drifter* d = make<Drifter>();
    EXPECT_EQ(d->maxSpeed, 3.0f);
    EXPECT_EQ(d->deceleration, 0.98f);
    EXPECT_FALSE(d->followDrift);
    d->setRotateSpeed(0);
    d->setVel(ulk::vector4(1, 0, 0, 0));
    d->setPosition(ulk::vector4(0, 0, 100, 1));
    update(d);
    const ulk::vector4& p = d->getRelativePosition();
    // x moves by the full velocity of 1, so the 0.98 deceleration does not shorten this first
    // move. z drops from 100 to 98 in the same update.
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 98.0f);
    EXPECT_EQ(p.w, 1.0f);

    const std::vector<char> all = serialized(*d);
    // This flag is the very last byte of the record; the next test relies on that when it patches
    // the byte.
    EXPECT_EQ(all.back(), 0);  // followDrift, after the velocity part
    Drifter* copy = registryRoundTrip<Drifter>(game, *d);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRelativePosition().z, 98.0f);
}

TEST_F(SpinTest, BlockFromAStreamFollowsTheScrollTurnedIntoItsParentsFrame) {
    Frame* layer = new Frame(1);
    // The inverse is set directly. Turning the scroll (0, 2, 0) by -90 degrees about z gives (2,
    // 0, 0), the movement expected in the parent's frame.
    layer->inverse.rotateZ(-90);  // the parent is turned by 90 degrees about z
    Drifter* d = make<Drifter>();
    d->setRotateSpeed(0);
    d->setParent(layer);
    d->setPosition(ulk::vector4(0, 0, 0, 1));
    ulk::bbuffer b;
    SerializeObject(b, *d);
    b.bytes().back() = 1;  // followDrift: only a stream brings it in
    clearLinkageQueue();
    GameObject* read = DeserializeObject(b);
    // Reading adds nothing to the game, so the copy is handed over before its links are rebuilt.
    game.adopt(read);
    read->reconstructLinkage();
    Drifter* copy = dynamic_cast<Drifter*>(read);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->followDrift);
    getGlobals()->scroll = ulk::vector4(0, 2, 0, 0);
    update(copy);
    EXPECT_NEAR(copy->getRelativePosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(copy->getRelativePosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(copy->getRelativePosition().w, 1.0f);
    update(d);  // without the flag the scroll does not move it
    EXPECT_EQ(d->getRelativePosition().y, 0.0f);
}

TEST_F(SpinTest, TruncatedSpinRecordsRaise) {
    Wheel* w = make<Wheel>();
    Cube* c = make<Cube>();
    for (GameObject* object : {static_cast<GameObject*>(w), static_cast<GameObject*>(c)}) {
        ulk::bbuffer b;
        SerializeObject(b, *object);
        // Three bytes less cuts into the last 4-byte float, so the reader meets a partial field
        // instead of a cleanly missing one.
        b.bytes().resize(b.bytes().size() - 3);
        EXPECT_THROW(DeserializeObject(b), Error);
    }
}

TEST(SpinWithoutAGame, ConstructionRaisesInsteadOfDrawingFromNothing) {
    // The base layer draws its axis before the body of Wheel runs. It must raise there, because
    // the body would call addObject on a null game.
    EXPECT_THROW(Wheel(), Error);
}

}  // namespace
}  // namespace test
}  // namespace zorvan
