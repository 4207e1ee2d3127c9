/*
 * Checks the position and transform layers over three bases: a game object, a sprite object and a
 * bare reference-counted block. Setters change the stored vectors and mark the matrix as stale;
 * getMatrix builds it on demand, and serialize writes both the matrix and that flag. Expected
 * streams are put together by hand, so a change of field order or width shows up as a hex
 * difference. A game must exist before a Spot is built, while Spark and Slab can be built without
 * one.
 */
#include <gtest/gtest.h>

#include <any>
#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "zorvan/core/Dummy.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSprite.h"
#include "zorvan/core/HaveTransform.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/RefCounter.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// A positioned game object that counts its matrix rebuilds.
class Spot : public HavePosition<GameObject> {
public:
    Spot() { getCurrentGame()->addObject(this); }
    // Unlike the default constructor, reading from a stream does not add the object to the current
    // game here.
    explicit Spot(ulk::bistream& in) : HavePosition(in) {}
    void updateMatrix(ulk::matrix44& m) override {
        ++rebuilds;
        HavePosition::updateMatrix(m);
    }
    // Not written to the stream, so a copy read back starts at 0 and counts only its own rebuilds.
    int rebuilds = 0;
};
ZORVAN_REGISTER_OBJECT(Spot, "class zorvan::test::Spot");

// Built on Object rather than GameObject, so it can live on the stack with no game; step and draw
// do nothing.
class Spark : public HaveSprite<HaveTransform<Object>> {
public:
    Spark() {}
    explicit Spark(ulk::bistream& in) : HaveSprite(in) {}
    void step() override {}
    void draw() override {}
};
ZORVAN_REGISTER_TYPE_NAME(Spark, "class zorvan::test::Spark");

class Slab : public HavePosition<Dummy<RefCounter>> {
public:
    Slab() {}
    explicit Slab(ulk::bistream& in) : HavePosition(in) {}
};

namespace {

void expectMatrixEq(const ulk::matrix44& a, const ulk::matrix44& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

class PositionTest : public ::testing::Test {
protected:
    // A fresh spot with its ConstructMessage handled, so its queue is empty.
    Spot* spot() {
        Spot* s = new Spot;
        s->step();
        return s;
    }
    // Built before the test body runs, so Spot's constructor finds a current game to join.
    CountingGame game;
};

TEST_F(PositionTest, StreamFormFollowsTheGameObjectPart) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(1, 2, 3, 1));
    Bytes expected;
    expected.gameObject(s->getId())
        .vec4(1, 2, 3, 1)  // position
        .identity()        // matrix, never built yet
        .u8(1);            // matrixDirty
    EXPECT_EQ(hex(serialized(*s)), hex(expected.bytes));

    // Called for its side effect: the rebuild stores the translation and turns the dirty byte from
    // 1 to 0.
    s->getMatrix();
    ulk::matrix44 built;
    built.translate(1, 2, 3);
    Bytes clean;
    clean.gameObject(s->getId()).vec4(1, 2, 3, 1).mat(built).u8(0);
    EXPECT_EQ(hex(serialized(*s)), hex(clean.bytes));
}

TEST_F(PositionTest, RegistryRoundTripKeepsAWrittenMatrixBitForBit) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(4, 5, 6, 1));
    // Building first clears the dirty flag. Without this the copy would read a set flag, rebuild
    // its matrix and lose the 7 written below.
    s->getMatrix();
    // A matrix no rebuild would give: the copy must use it as written.
    s->matrix.m[3] = 7.0f;
    Spot* copy = registryRoundTrip<Spot>(game, *s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), s->getId());
    EXPECT_EQ(copy->getMatrix().m[3], 7.0f);
    EXPECT_EQ(copy->rebuilds, 0);
}

TEST_F(PositionTest, MatrixIsRebuiltOnceFromTheLastPosition) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(1, 0, 0, 1));
    s->setPosition(ulk::vector4(0, 2, 0, 1));
    EXPECT_EQ(s->rebuilds, 0);
    const ulk::matrix44& m = s->getMatrix();
    s->getMatrix();
    EXPECT_EQ(s->rebuilds, 1);
    // Elements 12 and 13 hold the x and y of the translation, so the second position (0, 2, 0)
    // gives 0 and 2; the first would have given 1 and 0.
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 2.0f);
}

TEST_F(PositionTest, SetPositionKeepsWAndMoveMakesItOne) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(1, 1, 1, 0));
    EXPECT_EQ(s->getPosition().w, 0.0f);
    // The 5 in w must not be added: (1, 1, 1, 0) moved by (1, 2, 3, 5) gives (2, 3, 4, 1).
    ulk::vector4 d(1, 2, 3, 5);
    std::any value = d;
    EXPECT_TRUE(s->call("move", &value));
    EXPECT_EQ(s->getPosition().x, 2.0f);
    EXPECT_EQ(s->getPosition().y, 3.0f);
    EXPECT_EQ(s->getPosition().z, 4.0f);
    EXPECT_EQ(s->getPosition().w, 1.0f);
}

TEST_F(PositionTest, PointerFormVerbsIgnoreAValueOfAnotherType) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(1, 2, 3, 1));
    std::any wrong = 3;
    // The result of call tells whether the verb is known, not whether it took effect. A value of
    // the wrong type or a null pointer still gives true and leaves the position alone, while a
    // name in the wrong case gives false.
    EXPECT_TRUE(s->call("setPosition", &wrong));
    EXPECT_TRUE(s->call("move", nullptr));
    EXPECT_EQ(s->getPosition().x, 1.0f);
    EXPECT_FALSE(s->call("setposition", &wrong));
}

TEST_F(PositionTest, DescribeAppendsThePositionLine) {
    Spot* s = spot();
    s->setPosition(ulk::vector4(1, -2.5f, 0, 1));
    const std::string text = s->describe();
    EXPECT_EQ(text.rfind("class zorvan::test::Spot\n", 0), 0u) << text;
    const std::string tail = "  pos: 1.00, -2.50, 0.00\n";
    // Stops the test before the subtraction below could wrap around on a text shorter than the
    // tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(PositionTest, TruncatedRecordRaisesAndBuildsNothing) {
    Spot* s = spot();
    ulk::bbuffer b;
    SerializeObject(b, *s);
    b.bytes().resize(b.bytes().size() - 1);  // matrixDirty missing
    // Counted while the original is alive, so the throw must leave no half-read object behind for
    // the number to match.
    const int32_t live = getLiveObjectCount();
    EXPECT_THROW(DeserializeObject(b), Error);
    EXPECT_EQ(getLiveObjectCount(), live);
}

TEST(TransformTest, MatrixIsTranslationRotationScale) {
    Spark p;
    p.setPosition(ulk::vector4(10, 0, 0, 1));
    p.setRotate(ulk::vector4(0, 0, 90, 1));
    p.setScale(ulk::vector4(2, 2, 2, 1));
    // Order matters: the scale is applied to a point first, then the rotation, then the
    // translation. The point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0), hence
    // the y of 2 checked at the end.
    ulk::matrix44 expected;
    expected.translate(10, 0, 0);
    expected.rotateEuler(0, 0, 90);
    expected.scale(2, 2, 2);
    // No current game: no billboard, so the sprite's matrix is the plain one.
    expectMatrixEq(p.getMatrix(), expected);
    EXPECT_NEAR(ulk::matrix44::transform(p.getMatrix(), ulk::vector4(1, 0, 0, 1)).y, 2.0f, 1e-5f);
}

TEST(TransformTest, VerbsAndDescribe) {
    Spark p;
    std::any v = ulk::vector4(1, 2, 3, 1);
    for (const char* verb : {"setPosition", "setRotate", "setScale", "move"}) EXPECT_TRUE(p.call(verb, &v)) << verb;
    EXPECT_FALSE(p.call("setDirection", &v));
    EXPECT_EQ(p.getPosition().x, 2.0f);  // set, then moved by the same vector
    const std::string text = p.describe();
    EXPECT_NE(text.find("  pos: 2.00, 4.00, 6.00\n  rot: 1.00, 2.00, 3.00\n  scl: 1.00, 2.00, 3.00\n"),
              std::string::npos)
        << text;
}

TEST(TransformTest, StreamFormAndADefaultRecordAfterReading) {
    Spark p;
    p.setPosition(ulk::vector4(1, 2, 3, 1));
    p.setScale(ulk::vector4(2, 2, 2, 1));
    // Changed from the defaults on purpose: neither value is in the stream, so the copy must come
    // back with 255 and 1.0.
    p.record.color[0] = 7;
    p.record.uMax = 0.25f;
    ulk::bbuffer b;
    p.serialize(b);
    Bytes expected;
    expected.i32(p.getId())    // object id
        .vec4(1, 2, 3, 1)      // position
        .vec4(0, 0, 0, 1)      // rotate
        .vec4(2, 2, 2, 1)      // scale
        .identity()            // matrix
        .u8(1);                // matrixDirty; the batch record is not written
    EXPECT_EQ(hex(b.bytes()), hex(expected.bytes));

    Spark copy(b);
    EXPECT_EQ(copy.getId(), p.getId());
    EXPECT_EQ(copy.getScale().x, 2.0f);
    EXPECT_EQ(copy.record.color[0], 255);
    EXPECT_EQ(copy.record.color[3], 255);
    EXPECT_EQ(copy.record.uMax, 1.0f);
    EXPECT_EQ(copy.record.vMin, 0.0f);
}

TEST(TransformTest, SpriteFacesTheCameraThroughTheBillboardMatrix) {
    FakeGame game;
    game.billboard.rotateY(90);
    Spark p;
    p.setPosition(ulk::vector4(5, 0, 0, 1));
    p.setRotate(ulk::vector4(0, 0, 90, 1));
    ulk::matrix44 expected;
    expected.translate(5, 0, 0);
    // The billboard goes between the translation and the sprite's own rotation, so the sprite
    // turns to the camera in place and then spins in its own plane.
    expected = ulk::matrix44::multiply(expected, game.billboard);
    expected.rotateEuler(0, 0, 90);
    expectMatrixEq(p.getMatrix(), expected);
    BatchRecord q;
    // Set beforehand to show that writeMatrix fills in the matrix and leaves the texture
    // coordinates alone.
    q.uMin = 0.5f;
    p.writeMatrix(q);
    expectMatrixEq(q.matrix, expected);
    EXPECT_EQ(q.uMin, 0.5f);
}

TEST(DummyTest, BlockWritesNoIdAndDescribesFromItsPosition) {
    boost::intrusive_ptr<Slab> block(new Slab);
    block->setPosition(ulk::vector4(1, 2, 3, 1));
    ulk::bbuffer b;
    block->serialize(b);
    Bytes expected;
    expected.vec4(1, 2, 3, 1).identity().u8(1);
    EXPECT_EQ(hex(b.bytes()), hex(expected.bytes));
    EXPECT_EQ(block->describe(), "  pos: 1.00, 2.00, 3.00\n");

    boost::intrusive_ptr<Slab> copy(new Slab(b));
    // The count is not part of the stream; the 1 comes from the pointer that holds the copy.
    EXPECT_EQ(copy->getRefCount(), 1);
    // The flag was read back as 1, so this call rebuilds the matrix from the position that was
    // read and finds its z in element 14.
    EXPECT_EQ(copy->getMatrix().m[14], 3.0f);
}

}  // namespace
}  // namespace test
}  // namespace zorvan
