/*
 * Calls a gravity well's update directly and inspects the messages it queues. The targets do not
 * process their queues, so the acceleration sent to them stays there to be read. The well counts
 * its frames down and ends through a destroy message to itself, which takes effect once its own
 * queue is processed. The count is part of the record, so a restored well continues where the
 * saved one stopped.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Gravity.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// A solid placed where a test wants it.
class Target : public Block {
public:
    explicit Target(const ulk::vector4& at) : at_(at) {}  // Block joins the match itself
    // Returns the fixed spot given at construction, which keeps the distances in a test exact.
    const ulk::vector4& getPosition() const override { return at_; }

private:
    ulk::vector4 at_;
};

// Returns the last acceleration in the queue, or null if there is none. The pointer refers to the
// queued message itself, so read it before the object processes its messages.
const AccelMessage* lastAccel(const GameObject& object) {
    const AccelMessage* found = nullptr;
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kAccel) found = static_cast<const AccelMessage*>(m);
    return found;
}

class GravityTest : public ::testing::Test {
protected:
    Gravity* makeWell(const ulk::vector4& at) {
        Gravity* g = new Gravity();
        g->setPosition(at);
        g->processMessages();
        return g;
    }
    TestMatch game;
};

TEST_F(GravityTest, PullsSolidsWithinTheRadiusTowardsTheCentreInThePlane) {
    Gravity* well = makeWell(ulk::vector4(100, 0, 0, 1));
    Target* edge = new Target(ulk::vector4(100, 300, 0, 1));           // exactly at the radius
    Target* beyond = new Target(ulk::vector4(100, -300.5f, 0, 1));     // just beyond
    Target* deep = new Target(ulk::vector4(100 + 30, 0, 40, 1));       // depth is ignored in the pull
    Target* centre = new Target(ulk::vector4(100, 0, 0, 1));
    // Only 10 from the centre, so it is left out for not being solid and not for its distance.
    Probe* notSolid = new Probe(ulk::vector4(110, 0, 0, 1));
    well->onUpdate(nullptr);

    const AccelMessage* a = lastAccel(*edge);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sender, nullptr);
    EXPECT_EQ(a->accel.x, 0.0f);
    // The full strength even at the rim, where the offset is 300.
    EXPECT_FLOAT_EQ(a->accel.y, -0.035f);
    EXPECT_EQ(a->accel.z, 0.0f);
    EXPECT_EQ(a->accel.w, 1.0f);

    EXPECT_EQ(lastAccel(*beyond), nullptr);

    // Direction from the full 3-D offset, no depth component, no fall-off.
    const AccelMessage* d = lastAccel(*deep);
    ASSERT_NE(d, nullptr);
    // The offset to the centre is (-30, 0, -40) with length 50, so its x part is -30 / 50 = -0.6.
    // Normalizing in the plane alone would give -1.
    EXPECT_FLOAT_EQ(d->accel.x, -0.6f * 0.035f);
    EXPECT_EQ(d->accel.y, 0.0f);
    EXPECT_EQ(d->accel.z, 0.0f);

    const AccelMessage* c = lastAccel(*centre);
    // A solid at the very centre still gets a message, with a pull of zero. Dividing by the zero
    // distance would give NaN, which fails these comparisons.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->accel.x, 0.0f);
    EXPECT_EQ(c->accel.y, 0.0f);

    EXPECT_EQ(lastAccel(*notSolid), nullptr);
}

TEST_F(GravityTest, EndsAfterThreeHundredSixtyFrames) {
    Gravity* well = makeWell(ulk::vector4(0, 0, 0, 1));
    for (int i = 0; i < 359; ++i) well->onUpdate(nullptr);
    EXPECT_TRUE(well->getMessages().empty());
    // Update 360 queues the destroy message, but the well is not dead until it processes it.
    well->onUpdate(nullptr);
    ASSERT_EQ(well->getMessages().size(), 1u);
    EXPECT_EQ(well->getMessages()[0]->getType(), Message::kDestroy);
    well->processMessages();
    EXPECT_TRUE(well->isDead());
    EXPECT_TRUE(well->isDestroyed());
}

TEST_F(GravityTest, RecordByteForByteAndRestoredWellGoesOn) {
    Gravity* well = makeWell(ulk::vector4(1, 2, 3, 1));
    well->radius = 200;
    for (int i = 0; i < 10; ++i) well->onUpdate(nullptr);
    // Asking for the matrix rebuilds it after the move, which is why the record below holds the
    // translation and a dirty flag of 0.
    well->getMatrix();

    Bytes expected;
    expected.str("class zorvan::Gravity")
        .gameObject(well->getId())                     // id, no messages, flags
        .vec4(1, 2, 3, 1).mat(translation(1, 2, 3)).u8(0)  // position, matrix, dirty
        .u8(1)                                         // enabled
        .f32(0.035f)                                   // strength
        .f32(200)                                      // radius
        .i32(350);                                     // framesLeft
    EXPECT_EQ(hex(recordOf(*well).bytes()), hex(expected.bytes));

    Gravity* copy = registryRoundTrip<Gravity>(game, *well);
    ASSERT_NE(copy, nullptr);
    // Ten of 360 updates were used before saving, so 350 remain: 349 quiet ones and the one that
    // ends the well.
    for (int i = 0; i < 349; ++i) copy->onUpdate(nullptr);
    EXPECT_TRUE(copy->getMessages().empty());
    copy->onUpdate(nullptr);
    EXPECT_EQ(copy->getMessages().size(), 1u);
}

TEST_F(GravityTest, CutRecordIsAnError) {
    Gravity* well = makeWell(ulk::vector4(1, 2, 3, 1));
    const std::vector<char> bytes = recordOf(*well).bytes();
    // The last 12 bytes are strength, radius and framesLeft. Cutting 1 byte splits framesLeft, 4
    // remove it whole, and 13 also take the enabled flag.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 4, bytes.size() - 13}) {
        ulk::bbuffer in;
        in.write(bytes.data(), static_cast<int32_t>(cut));
        clearLinkageQueue();
        EXPECT_THROW(DeserializeObject(in), Error) << cut;
    }
}

}  // namespace
