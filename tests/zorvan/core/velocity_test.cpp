/*
 * Checks the velocity layer on top of a small object that has a parent and a position. Tests set
 * velocity, thrust or limits on a mover, drive it by update messages and steps, and compare the
 * resulting vector. Other tests push it directly or by message, with parents that turn the push
 * into another frame. The stream form, the verbs and the description are checked as well.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveVelocity.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// Counts the pushes that reach the base's handler.
class Hull : public HaveParent<HavePosition<GameObject>> {
public:
    Hull() {}
    explicit Hull(ulk::bistream& in) : HaveParent(in) {}
    void onAccel(AccelMessage*) override { ++baseAccels; }
    // Stays 0 as long as the velocity layer handles the accel message itself without passing it
    // down.
    int baseAccels = 0;
};

class Mover : public HaveVelocity<Hull> {
public:
    // Registers itself with the current game, so that game must exist first; the fixture's game
    // member sees to this. The stream constructor does not register.
    Mover() { getCurrentGame()->addObject(this); }
    explicit Mover(ulk::bistream& in) : HaveVelocity(in) {}
};
ZORVAN_REGISTER_OBJECT(Mover, "class zorvan::test::Mover");

namespace {

class VelocityTest : public ::testing::Test {
protected:
    Mover* mover() {
        Mover* m = new Mover;
        m->step();
        return m;
    }
    // One call is one update in the numbers below; the velocity is read only after both the
    // message and the step.
    void update(GameObject* object) {
        game.sync().sendUpdateMessage(nullptr, object);
        object->step();
    }
    CountingGame game;
};

TEST_F(VelocityTest, StreamFormAfterTheBaseAndRegistryRoundTrip) {
    Mover* m = mover();
    const std::vector<char> all = serialized(*m);
    Bytes expected;
    expected.vec4(0, 0, 0, 1)  // velocity, w still 1 before the first set
        .vec4(0, 0, 0, 1)      // acceleration
        .f32(1.0f)             // accelScale
        .f32(0.98f)            // deceleration
        .f32(20.0f);           // maxSpeed
    // The layer's part is the last 44 bytes: two vectors of 16 and three floats of 4. The check
    // also keeps the subtraction below inside the buffer.
    ASSERT_GE(all.size(), 44u);
    EXPECT_EQ(hex(std::vector<char>(all.end() - 44, all.end())), hex(expected.bytes));

    // The w of 1 passed here must come out as 0, as for a velocity, so that the vector counts as a
    // direction.
    m->setAccel(ulk::vector4(0, -1, 0, 1));
    m->setMaxSpeed(7);
    Mover* copy = registryRoundTrip<Mover>(game, *m);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->maxSpeed, 7.0f);
    EXPECT_EQ(copy->acceleration.y, -1.0f);
    EXPECT_EQ(copy->acceleration.w, 0.0f);

    ulk::bbuffer cut;
    SerializeObject(cut, *m);
    // Leaves only half of the last float, maxSpeed, so the read fails at its very end.
    cut.bytes().resize(cut.bytes().size() - 2);
    EXPECT_THROW(DeserializeObject(cut), Error);
}

TEST_F(VelocityTest, SetVelClearsWAndDescribeShowsBothVectors) {
    Mover* m = mover();
    std::any v = ulk::vector4(1, 2, 3, 1);
    EXPECT_TRUE(m->call("setVel", &v));
    EXPECT_EQ(m->velocity.w, 0.0f);
    EXPECT_EQ(m->velocity.z, 3.0f);
    const std::string text = m->describe();
    EXPECT_NE(text.find("  vel: 1.00, 2.00, 3.00\n  accel: 0.00, 0.00, 0.00\n"), std::string::npos) << text;
    // Verbs the layer does not answer go to the base unchanged.
    std::any p = ulk::vector4(5, 0, 0, 1);
    EXPECT_TRUE(m->call("setPosition", &p));
    EXPECT_EQ(m->getPosition().x, 5.0f);
    // Verbs are matched by exact case, so this one is answered by nobody.
    EXPECT_FALSE(m->call("setvel", &v));
    // An int where a vector is expected: the verb still counts as answered, but the velocity stays
    // as it was.
    std::any wrong = 2;
    EXPECT_TRUE(m->call("accel", &wrong));
    EXPECT_EQ(m->velocity.x, 1.0f);
}

TEST_F(VelocityTest, ThirtyDecaysByTwoPercentToExactlyTwenty) {
    Mover* m = mover();
    m->setVel(ulk::vector4(30, 0, 0, 0));
    update(m);
    EXPECT_FLOAT_EQ(m->velocity.x, 29.4f);
    float previous = m->velocity.x;
    int updates = 1;
    while (m->velocity.x > 20.0f && updates < 100) {
        update(m);
        ++updates;
        // Slowing never goes below maxSpeed. From 30, twenty updates give about 20.03; the next
        // would give 19.63 and is raised to 20. The limit of 100 updates ends the loop if the
        // speed never gets there.
        const float expected = previous * 0.98f < 20.0f ? 20.0f : previous * 0.98f;
        EXPECT_FLOAT_EQ(m->velocity.x, expected);
        previous = m->velocity.x;
    }
    EXPECT_EQ(m->velocity.x, 20.0f);  // exactly, not just below
    for (int i = 0; i < 5; ++i) update(m);
    EXPECT_EQ(m->velocity.x, 20.0f);
    EXPECT_EQ(m->velocity.y, 0.0f);
}

TEST_F(VelocityTest, SlowingBranchCases) {
    struct Case {
        const char* name;
        float speed, deceleration, maxSpeed, after;
    };
    // Slowing starts only above maxSpeed, so 20 and 10 stay. Factor 0 takes 35 to 0, which is
    // raised to 20. Factor 1.5 takes 30 to 45, since maxSpeed is a floor for slowing and not a cap
    // on speed.
    const Case cases[] = {
        {"at maxSpeed", 20, 0.98f, 20, 20},
        {"below maxSpeed", 10, 0.98f, 20, 10},
        {"deceleration 0", 35, 0.0f, 20, 20},
        {"deceleration above 1", 30, 1.5f, 20, 45},
        {"zero speed, zero maxSpeed", 0, 0.98f, 0, 0},
    };
    for (const Case& k : cases) {
        Mover* m = mover();
        m->setDeceleration(k.deceleration);
        m->setMaxSpeed(k.maxSpeed);
        m->setVel(ulk::vector4(0, k.speed, 0, 0));
        update(m);
        EXPECT_FLOAT_EQ(m->velocity.y, k.after) << k.name;
        // With zero speed, a division by the vector's length would show up here as NaN.
        EXPECT_FALSE(std::isnan(m->velocity.x)) << k.name;
    }
}

TEST_F(VelocityTest, ConstantThrustSettlesAboveMaxSpeed) {
    Mover* weak = mover();
    weak->setAccel(ulk::vector4(0.2f, 0, 0, 0));
    Mover* strong = mover();
    strong->setAccel(ulk::vector4(1, 0, 0, 0));
    for (int i = 0; i < 1500; ++i) {
        update(weak);
        update(strong);
    }
    // Thrust is added before the slowing. At 20 the weak push gives 20.2, slowed to 19.796 and
    // raised to 20 again.
    EXPECT_NEAR(weak->velocity.x, 20.0f, 1e-3f);
    // At balance (49 + 1) * 0.98 is 49 again, well above the maxSpeed of 20.
    EXPECT_NEAR(strong->velocity.x, 49.0f, 1e-2f);  // a * 0.98 / 0.02
}

TEST_F(VelocityTest, PushIsTurnedIntoTheNearestLayersFrame) {
    Frame* layer = new Frame(1);
    layer->inverse.rotateZ(-90);  // the layer is turned by 90 degrees about z
    Hull* between = new Hull;      // not a layer: the search climbs past it
    // Hull does not add itself to the game as Mover does.
    game.addObject(between);
    between->setParent(layer);
    Mover* m = mover();
    m->setParent(between);
    m->setAccelScale(0.5f);
    // The layer's inverse turns +y into +x, giving (10, 0, 0), and the scale of 0.5 then halves it
    // to 5.
    m->accel(ulk::vector4(0, 10, 0, 1));
    EXPECT_NEAR(m->velocity.x, 5.0f, 1e-5f);
    EXPECT_NEAR(m->velocity.y, 0.0f, 1e-5f);

    // With no parent the push is applied unturned at the default scale of 1, and its w is dropped.
    Mover* free = mover();
    free->accel(ulk::vector4(0, 10, 0, 1));
    EXPECT_EQ(free->velocity.y, 10.0f);
    EXPECT_EQ(free->velocity.w, 0.0f);
}

TEST_F(VelocityTest, ParentLoopFromAStreamDoesNotHang) {
    Mover* a = mover();
    Mover* b = mover();
    // Set through the fields, which gives a loop of two. The search for a layer must notice it and
    // give up, after which the push applies unturned; otherwise this test would never return.
    a->parent = b;
    b->parent = a;
    a->accel(ulk::vector4(1, 0, 0, 0));
    EXPECT_EQ(a->velocity.x, 1.0f);
}

TEST_F(VelocityTest, AccelMessageChangesOnlyTheVelocity) {
    Mover* m = mover();
    game.sync().sendAccelMessage(nullptr, m, ulk::vector4(3, 0, 0, 1));
    m->step();
    EXPECT_EQ(m->velocity.x, 3.0f);
    EXPECT_EQ(m->baseAccels, 0);
    EXPECT_EQ(m->acceleration.x, 0.0f);
}

}  // namespace
}  // namespace test
}  // namespace zorvan
