/*
 * Checks how the fall layer reacts to contacts, moves with its parent and goes through a stream.
 * The fixture's make() writes a plain Body plus the two fall fields to a buffer and builds a
 * Falling from it, so the tests that use it also run the stream constructor. collide() then hands
 * a hand-made message straight to onCollide, and the tests read position and velocity directly.
 * Which response is expected depends on d, the dot product of the normalized velocity and the
 * contact normal, and on the other object's kind and volume.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/HaveBoxCollision.h"
#include "zorvan/core/HaveFallAttrib.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveVelocity.h"
#include "zorvan/core/IGround.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/MixinKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// The layers a falling block stands on: velocity over a parented box.
class Body : public HaveVelocity<HaveParent<HaveBoxCollision<Box<HavePosition<IGround>>>>> {
public:
    typedef HaveVelocity<HaveParent<HaveBoxCollision<Box<HavePosition<IGround>>>>> Base;
    // Only this constructor adds the object to the current game by itself. The stream constructor
    // below has no such call, which is why make() passes its result to adopt().
    Body() { getCurrentGame()->addObject(this); }
    explicit Body(ulk::bistream& in) : Base(in) {}
};

class Falling : public HaveFallAttrib<Body> {
public:
    explicit Falling(ulk::bistream& in) : HaveFallAttrib<Body>(in) {}
};

// A collision partner of any kind and volume.
class Other : public Block {
public:
    // Kind and volume come from the test, so each condition of the collision code can be varied
    // alone without building a real ship or a box of the right size.
    Other(uint16_t kind, float volume) : kind_(kind), volume_(volume) {}
    uint16_t getKind() const override { return kind_; }
    float getVolume() const override { return volume_; }

private:
    uint16_t kind_;
    float volume_;
};

}  // namespace

// The name has to be registered for the registry round trip in the first test.
ZORVAN_REGISTER_OBJECT(Falling, "class zorvan::test::Falling");

namespace {

class FallTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the match already exists when the globals are
    // reset. gtest makes a new fixture for each test, so the scroll one test sets does not reach
    // the next.
    FallTest() { resetGlobals(); }

    // Body of 20 x 20 x 20 (volume 8000), written and read back with the
    // two fields of the fall layer.
    Falling* make(bool pushable, float bounce, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1)) {
        Body* body = new Body();
        body->setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
        body->setPosition(at);
        body->processMessages();
        ulk::bbuffer b;
        body->serialize(b);
        // The order must match what the stream constructor reads: the body first, then pushable,
        // then bounce.
        ulk::writeBool(b, pushable);
        ulk::writeValue(b, bounce);
        // The plain body only served to produce bytes. It leaves the match here, so only the
        // Falling built from them stays for the test.
        game.releaseObject(body);
        Falling* f = new Falling(b);
        game.adopt(f);
        return f;
    }
    void collide(Falling* f, GameObject* other, const ulk::vector4& normal) {
        CollideMessage m;
        m.sender = other;
        m.receiver = f;
        m.normal = normal;
        f->onCollide(&m);
    }
    TestMatch game;
};

TEST_F(FallTest, StreamFormAppendsPushableAndBounce) {
    Falling* f = make(true, 0.5f);
    const std::vector<char> all = serialized(*f);
    const std::vector<char> tail = Bytes()
                                       .u8(1)        // pushable
                                       .f32(0.5f)    // bounce
                                       .bytes;
    ulk::bbuffer body;
    // The qualified call bypasses the override and writes the body layers alone, giving the prefix
    // that the full record must start with. One byte of bool and four of float make up the
    // remaining 5.
    f->Body::serialize(body);
    ASSERT_EQ(all.size(), body.size() + 5);
    EXPECT_EQ(hex(std::vector<char>(all.begin(), all.end() - 5)), hex(body.bytes()));
    EXPECT_EQ(hex(std::vector<char>(all.end() - 5, all.end())), hex(tail));

    Falling* copy = registryRoundTrip<Falling>(game, *f);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->pushable);
    EXPECT_EQ(copy->bounce, 0.5f);
}

TEST_F(FallTest, TruncatedFieldsRaise) {
    Falling* f = make(false, 2.0f);
    std::vector<char> all = serialized(*f);
    // Two bytes less leaves pushable whole and bounce with two of its four bytes, so the failure
    // comes in the very last read.
    all.resize(all.size() - 2);
    ulk::bbuffer cut;
    cut.write(all.data(), static_cast<int32_t>(all.size()));
    // Emptied before and after the failed construction, so that no linkage left by a half-read
    // object carries over.
    clearLinkageQueue();
    EXPECT_THROW(Falling{cut}, Error);
    clearLinkageQueue();
}

TEST_F(FallTest, UpdateCarriesByVelocityAndScrollThroughTheParentAndSinks) {
    getGlobals()->scroll = ulk::vector4(1, 0, 0, 0);
    Frame* layer = new Frame(1);
    layer->inverse.translate(10, 0, 0);  // the translation takes part: s has w = 1
    Falling* f = make(false, 1, ulk::vector4(0, 0, 50, 1));
    f->setParent(layer);
    f->setVel(ulk::vector4(0, 2, 0, 0));
    // The limit lies far above the speed of 2, so it cannot shorten the step under test.
    f->setMaxSpeed(100);
    f->updatePosition();
    const ulk::vector4& r = f->getRelativePosition();
    // Velocity and scroll add up to (1, 2, 0, 1), and the parent's inverse moves that to (11, 2,
    // 0, 1). Added to the start at x = 0, this gives 11.
    EXPECT_EQ(r.x, 11.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 50.0f * 0.98f);
    EXPECT_EQ(r.w, 1.0f);
}

TEST_F(FallTest, PlayersDebrisAndNonSolidsChangeNothing) {
    // The last two kinds lack the 0x400 bit that 0x402 and 0x404 in the other tests carry. The
    // body is pushable and the volume huge, so only the kind can be what stops a response.
    const uint16_t kinds[] = {0x401, 0xC02, 0x010, 0x002};
    for (uint16_t kind : kinds) {
        Falling* f = make(true, 0.5f, ulk::vector4(1, 2, 3, 1));
        f->velocity = ulk::vector4(0, -5, 4, 0);
        Other* o = new Other(kind, 1e6f);
        collide(f, o, ulk::vector4(0, 1, 0, 0));
        EXPECT_EQ(bitsOf(f->getRelativePosition()), bitsOf(ulk::vector4(1, 2, 3, 1))) << kind;
        // The depth of 4 must survive too: these contacts return before the step that clears
        // velocity.z in the tests below.
        EXPECT_EQ(bitsOf(f->velocity), bitsOf(ulk::vector4(0, -5, 4, 0))) << kind;
    }
}

TEST_F(FallTest, HeadOnAgainstALargeSolidPushesOutAndMirrors) {
    Falling* f = make(false, 0.5f, ulk::vector4(0, 10, 0, 1));
    f->setVel(ulk::vector4(0, -5, 0, 0));
    collide(f, new Other(0x404, 1e6f), ulk::vector4(0, 1, 0, 0));
    // Here d = -1. The body moves 5.3 along the normal, from 10 to 15.3, and the speed of 5 comes
    // back as 5 x 0.5 = 2.5.
    EXPECT_FLOAT_EQ(f->getRelativePosition().y, 15.3f);
    EXPECT_NEAR(f->velocity.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(f->velocity.y, 2.5f);
    EXPECT_EQ(f->velocity.z, 0.0f);
    EXPECT_EQ(f->velocity.w, 0.0f);
}

TEST_F(FallTest, HeadOnVolumeLimitIsStrict) {
    struct Case {
        // 20000 is 2.5 times the body's 8000. Exactly that much does not bounce, the next case
        // just above it does.
        float volume;
        bool bounced;
    } cases[] = {{20000.0f, false}, {20000.5f, true}};
    for (const Case& c : cases) {
        Falling* f = make(true, 1, ulk::vector4(0, 0, 0, 1));
        // d is -5 / sqrt(34), about -0.86, so this is head-on. Although the body is pushable and
        // the other is heavy enough for a glancing push, failing the volume limit must not fall
        // through to that push.
        f->velocity = ulk::vector4(0, -5, 3, 0);
        collide(f, new Other(0x402, c.volume), ulk::vector4(0, 1, 0, 0));
        if (c.bounced) {
            EXPECT_GT(f->getRelativePosition().y, 0.0f);
            EXPECT_GT(f->velocity.y, 0.0f);
        } else {
            // Stored unchanged, but the depth of the velocity is cleared.
            EXPECT_EQ(bitsOf(f->getRelativePosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
            EXPECT_EQ(bitsOf(f->velocity), bitsOf(ulk::vector4(0, -5, 0, 0)));
        }
    }
}

TEST_F(FallTest, MinusPointSixExactlyIsTheOutgoingCase) {
    // normalize(-3, -4, 0) . (1, 0, 0) is -0.6 in single precision.
    Falling* f = make(false, 1);
    // The boundary belongs to neither head-on nor glancing contact. A glancing one would do
    // nothing here, as the body is not pushable, so the 0.3 added to velocity.x and the 0.5 to the
    // position show the outgoing push.
    f->velocity = ulk::vector4(-3, -4, 0, 0);
    collide(f, new Other(0x404, 1e6f), ulk::vector4(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(f->velocity.x, -2.7f);
    EXPECT_EQ(f->velocity.y, -4.0f);
    EXPECT_EQ(f->getRelativePosition().x, 0.5f);
}

TEST_F(FallTest, GlancingContactNeedsPushableAndAHeavyEnoughOther) {
    struct Case {
        bool pushable;
        float otherVolume;  // 27 x volume must exceed 8000
        bool pushed;
    } cases[] = {{true, 297, true}, {true, 8000.0f / 27.0f, false}, {false, 1e6f, false}};
    // 27 x 297 = 8019 exceeds 8000 and pushes; 27 x (8000 / 27) only reaches 8000 and does not.
    // The third case has volume to spare but is not pushable.
    for (const Case& c : cases) {
        Falling* f = make(c.pushable, 1);
        f->velocity = ulk::vector4(0, 0, 0, 0);  // zero speed: d = 0
        collide(f, new Other(0x404, c.otherVolume), ulk::vector4(0, 1, 0, 0));
        if (c.pushed) {
            EXPECT_FLOAT_EQ(f->velocity.y, 0.1f);
            EXPECT_EQ(f->getRelativePosition().y, 2.0f);
        } else {
            EXPECT_EQ(f->velocity.y, 0.0f);
            EXPECT_EQ(f->getRelativePosition().y, 0.0f);
        }
    }
}

TEST_F(FallTest, OutgoingContactIsPushedAlongByAHeavyOtherOnly) {
    for (float volume : {1e6f, 100.0f}) {
        Falling* f = make(false, 1);
        f->velocity = ulk::vector4(0, 1, 0.2f, 0);  // d = 0.98
        collide(f, new Other(0x402, volume), ulk::vector4(0, 1, 0, 0));
        // 1000 merely tells the two test volumes apart and is not the limit in the code. This push
        // works although pushable is false, and the depth is cleared whether or not it happens.
        const bool heavy = volume > 1000;
        EXPECT_FLOAT_EQ(f->velocity.y, heavy ? 1.3f : 1.0f);
        EXPECT_EQ(f->getRelativePosition().y, heavy ? 0.5f : 0.0f);
        EXPECT_EQ(f->velocity.z, 0.0f);
    }
}

}  // namespace
