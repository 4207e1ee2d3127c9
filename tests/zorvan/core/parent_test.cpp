/*
 * Checks how a child object follows its parent: its placement, the count a layer keeps of its
 * children, the death of either side, and the stream form. The objects are built by stacking
 * mixins on GameObject, so an override that handles a message has to pass it on to its base.
 * Messages only take effect in step(), and the fixture's make(), update() and kill() pair each
 * send with a step. The last two tests cover direction, alone and with two direction layers in one
 * object.
 */
#include <gtest/gtest.h>

#include <any>
#include <utility>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/matrix.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// A parent with a position but no child count, in contrast to Frame, whose ref the tests watch.
class Anchor : public HavePosition<GameObject> {
public:
    Anchor() { getCurrentGame()->addObject(this); }
};
// Registers the name alone: Anchor has no constructor from a stream, so it can be named but not
// read.
ZORVAN_REGISTER_TYPE_NAME(Anchor, "class zorvan::test::Anchor");

// A child that records the destroy messages and kills it handles.
class Child : public HaveDirection<HaveParent<HavePosition<GameObject>>> {
public:
    typedef HaveDirection<HaveParent<HavePosition<GameObject>>> Base;
    Child() { getCurrentGame()->addObject(this); }
    explicit Child(ulk::bistream& in) : Base(in) {}
    void onDestroy(DestroyMessage* m) override {
        // Noted before the base runs, because the base is what queues the kill that follows a
        // destroy.
        destroys.push_back(std::make_pair(m->value, m->sender));
        Base::onDestroy(m);
    }
    void onKill(KillMessage* m) override {
        ++kills;
        Base::onKill(m);
    }
    std::vector<std::pair<uint32_t, GameObject*>> destroys;
    int kills = 0;
};
ZORVAN_REGISTER_OBJECT(Child, "class zorvan::test::Child");

namespace {

class ParentTest : public ::testing::Test {
protected:
    // Returns an object whose ConstructMessage is already handled, so that later steps and byte
    // comparisons see only what the test itself caused.
    template <typename T, typename... A>
    T* make(A... args) {
        T* object = new T(args...);
        object->step();  // the ConstructMessage
        return object;
    }
    // The update goes to this object alone; a parent is not stepped along with it.
    void update(GameObject* object) {
        game.sync().sendUpdateMessage(nullptr, object);
        object->step();
    }
    void kill(GameObject* object) {
        game.sync().sendKillMessage(nullptr, object);
        object->step();
    }
    CountingGame game;
};

TEST_F(ParentTest, ReparentingRestoresTheOldLayersCount) {
    // The starting count of 1 stands for another child, so that a does not drop to 0 when c
    // leaves: 1, then 2, then 1 again.
    Frame* a = make<Frame>(1);
    Frame* b = make<Frame>(0);
    Child* c = make<Child>();
    c->setParent(a);
    EXPECT_EQ(a->ref, 2);
    c->setParent(b);
    EXPECT_EQ(a->ref, 1);
    EXPECT_EQ(b->ref, 1);
    EXPECT_EQ(c->getParent(), b);
}

TEST_F(ParentTest, SettingTheSameLayerAgainDoesNotKillIt) {
    Frame* a = make<Frame>();
    Child* c = make<Child>();
    c->setParent(a);
    // Giving up the old count before taking the new one would pass through 0, as c is the only
    // child. The step below lets a kill queued that way take effect.
    c->setParent(a);
    a->step();
    EXPECT_EQ(a->ref, 1);
    EXPECT_FALSE(a->isDead());
}

TEST_F(ParentTest, DetachedObjectKeepsItsLastWorldPlacement) {
    Frame* a = make<Frame>(1);
    a->setPosition(ulk::vector4(100, 0, 0, 1));
    Child* c = make<Child>();
    c->setPosition(ulk::vector4(1, 2, 3, 1));
    c->setParent(a);
    EXPECT_EQ(c->getPosition().x, 101.0f);
    c->setParent(nullptr);
    EXPECT_EQ(a->ref, 1);
    EXPECT_EQ(c->getParent(), nullptr);
    // The world position stays at 100 + 1 although the parent is gone, while the relative position
    // is still the 1 that was set.
    EXPECT_EQ(c->getPosition().x, 101.0f);
    EXPECT_EQ(c->getRelativePosition().x, 1.0f);
}

TEST_F(ParentTest, ChildFollowsAKilledParentIntoDeathOneUpdateLater) {
    Frame* a = make<Frame>();
    Child* c = make<Child>();
    c->setParent(a);
    a->setPosition(ulk::vector4(0, 50, 0, 1));
    // Overwrites the count after c has attached, so the single detach expected later takes it from
    // 5 to 4.
    a->ref = 5;  // other children keep it alive
    kill(a);
    EXPECT_TRUE(a->isDead());
    // The parent's death does not reach the child by itself; the child finds out when it handles
    // its own update.
    EXPECT_FALSE(c->isDead());
    update(c);
    EXPECT_TRUE(c->isDead());
    EXPECT_EQ(c->kills, 1);
    EXPECT_TRUE(c->destroys.empty());
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(a->ref, 4);                      // one detach, not two
    EXPECT_EQ(c->getPosition().y, 50.0f);      // took the dead parent's matrix
}

TEST_F(ParentTest, DestroyedParentSendsTheChildDestroyZeroWithNoSender) {
    Anchor* p = make<Anchor>();
    Child* c = make<Child>();
    c->setParent(p);
    // Value 7 and sender c are chosen to differ from what the child must receive, which shows that
    // the parent's message is not simply passed on.
    game.sync().sendDestroyMessage(c, p, 7);
    p->step();
    ASSERT_TRUE(p->isDestroyed());
    update(c);
    ASSERT_EQ(c->destroys.size(), 1u);
    EXPECT_EQ(c->destroys[0].first, 0u);
    EXPECT_EQ(c->destroys[0].second, nullptr);
    EXPECT_EQ(c->kills, 1);  // the kill that the destroy queues, no second one
    EXPECT_TRUE(c->isDead());
}

TEST_F(ParentTest, KilledChildLeavesTheLayerCountButKeepsItsParent) {
    Frame* a = make<Frame>(1);
    Child* c = make<Child>();
    c->setParent(a);
    kill(c);
    EXPECT_EQ(a->ref, 1);
    // Being killed gives up the child's place in the count but not its parent pointer, unlike the
    // case where the parent dies first.
    EXPECT_EQ(c->getParent(), a);
}

TEST_F(ParentTest, RelativeDirectionIgnoresTheParentsTranslation) {
    Frame* a = make<Frame>(1);
    a->setPosition(ulk::vector4(100, 0, 0, 1));
    Child* c = make<Child>();
    // With w = 0 the vector is a direction, so the parent's shift of 100 is multiplied by 0 and
    // drops out.
    c->setPosition(ulk::vector4(0, 1, 0, 0));
    c->setParent(a);
    EXPECT_EQ(c->getPosition().x, 0.0f);
    EXPECT_EQ(c->getPosition().y, 1.0f);
    EXPECT_EQ(c->getPosition().w, 0.0f);
}

TEST_F(ParentTest, MoveWritesWorldPositionPlusDAsTheRelativePosition) {
    Frame* a = make<Frame>(1);
    a->setPosition(ulk::vector4(100, 0, 0, 1));
    Child* c = make<Child>();
    c->setParent(a);
    // The world position is 100 beforehand. move() stores 100 + 1 = 101 as the relative position,
    // and the parent's 100 on top gives 201.
    c->move(ulk::vector4(1, 0, 0, 0));
    EXPECT_EQ(c->getRelativePosition().x, 101.0f);
    EXPECT_EQ(c->getPosition().x, 201.0f);
}

TEST_F(ParentTest, SetParentVerbTakesAGameObjectPointerByReference) {
    Frame* a = make<Frame>();
    Child* c = make<Child>();
    // The cast is needed because std::any matches the exact type: a stored Frame* would not be
    // found as a GameObject*.
    std::any value = static_cast<GameObject*>(a);
    EXPECT_TRUE(c->call("setParent", &value));
    EXPECT_EQ(a->ref, 1);
    std::any wrong = 3;
    EXPECT_THROW(c->call("setParent", &wrong), std::bad_any_cast);
    // A missing value fails the same way as one of the wrong type.
    EXPECT_THROW(c->call("setParent", nullptr), std::bad_any_cast);
}

TEST_F(ParentTest, DescribeNamesTheParentClass) {
    Child* c = make<Child>();
    c->setPosition(ulk::vector4(1, 2, 3, 1));
    std::string text = c->describe();
    EXPECT_NE(text.find("  relpos: 1.00, 2.00, 3.00\n  parent: none\n  dir: "), std::string::npos) << text;
    Frame* a = make<Frame>();
    a->setPosition(ulk::vector4(10, 0, 0, 1));
    c->setParent(a);
    text = c->describe();
    // The pos line is the world position, 10 + 1 = 11, and relpos keeps the value that was set.
    EXPECT_NE(text.find("  pos: 11.00, 2.00, 3.00\n  relpos: 1.00, 2.00, 3.00\n  parent: class zorvan::test::Frame\n"),
              std::string::npos)
        << text;
}

TEST_F(ParentTest, StreamFormAndParentRelinking) {
    Frame* a = make<Frame>(1);
    a->setPosition(ulk::vector4(10, 0, 0, 1));
    Child* c = make<Child>();
    c->setParent(a);
    // The getter refreshes the cached world position. Without this call the bytes would hold the
    // dirty flag and an outdated position.
    c->getPosition();  // world position computed, flag clear
    ulk::matrix44 parentMatrix;
    parentMatrix.translate(10, 0, 0);
    Bytes expected;
    expected.gameObject(c->getId())
        .vec4(0, 0, 0, 1)         // relative position
        .identity()               // matrix, not built
        .u8(1)                    // matrixDirty
        .i32(a->getId())          // parent id
        .vec4(10, 0, 0, 1)        // worldPosition
        .mat(parentMatrix)        // parentMatrix
        .u8(0)                    // positionDirty
        .vec4(c->direction);      // direction
    EXPECT_EQ(hex(serialized(*c)), hex(expected.bytes));

    // Reading restores only the parent's id; the pointer has to be looked up again among the
    // game's objects.
    Child* copy = registryRoundTrip<Child>(game, *c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), a);
    EXPECT_EQ(a->ref, 2);  // relinking attaches nothing
    EXPECT_EQ(copy->getPosition().x, 10.0f);
}

TEST_F(ParentTest, ParentIdOfNoObjectRelinksToNone) {
    Child* c = make<Child>();
    ulk::bbuffer b;
    SerializeObject(b, *c);
    // Point the parent id (after the name, the GameObject and position parts) at nothing.
    const size_t at = 4 + std::string("class zorvan::test::Child").size() + 10 + 81;
    // The name takes 4 + 25 bytes, the GameObject part 10 (id, message count, two flags) and the
    // position part 81 (16 relative position, 64 matrix, 1 flag). Index 120 is therefore the low
    // byte of the parent id.
    b.bytes()[at] = 0x7F;
    clearLinkageQueue();
    GameObject* copy = DeserializeObject(b);
    game.adopt(copy);
    // An id that matches no object must end as a null parent, not as an error.
    copy->reconstructLinkage();
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST(DirectionTest, DirectionIsUnitAndKeptOffTheXAxis) {
    CountingGame game;
    struct Case {
        ulk::vector4 given;
        ulk::vector4 stored;
    };
    // The small y is added to the unit vector, not to the given one: (5, 0, 0) stores the same
    // result as (1, 0, 0), whereas adding it first would give a y near 0.0002. A zero vector stays
    // zero and is not divided by its length.
    const float y = 0.001f / std::sqrt(1.0f + 0.001f * 0.001f);
    const float x = 1.0f / std::sqrt(1.0f + 0.001f * 0.001f);
    const Case cases[] = {
        {ulk::vector4(1, 0, 0, 1), ulk::vector4(x, y, 0, 0)},
        {ulk::vector4(5, 0, 0, 1), ulk::vector4(x, y, 0, 0)},
        {ulk::vector4(-2, 0, 0, 1), ulk::vector4(-x, y, 0, 0)},
        {ulk::vector4(0.6f, 0.8f, 0, 1), ulk::vector4(0.6f, 0.8f, 0, 0)},
        {ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 0, 0)},
    };
    Child* c = new Child;
    for (const Case& k : cases) {
        // Goes in through the verb, so the vector4 handling of call() is tested along with the
        // setter.
        std::any value = k.given;
        EXPECT_TRUE(c->call("setDirection", &value));
        EXPECT_NEAR(c->direction.x, k.stored.x, 1e-6f);
        EXPECT_NEAR(c->direction.y, k.stored.y, 1e-6f);
        EXPECT_NEAR(c->direction.z, k.stored.z, 1e-6f);
        EXPECT_EQ(c->direction.w, 0.0f);
    }
    // A new object points along x, just off the axis.
    Child* fresh = new Child;
    EXPECT_NEAR(fresh->direction.y, y, 1e-6f);
}

TEST(DirectionTest, MatrixAppliesTheDirectionAfterTheBase) {
    CountingGame game;
    // Two direction layers, as a turret on a turned ground: inner first.
    struct Turret : HaveDirection<HaveDirection<HavePosition<GameObject>>> {
        // A test object has to join the game itself, as none of its bases does so here.
        Turret() { getCurrentGame()->addObject(this); }
    };
    Turret* t = new Turret;
    t->setPosition(ulk::vector4(1, 2, 3, 1));
    // The qualified name reaches the inner layer's setter; the plain call on the next line reaches
    // the outer one, which hides it.
    t->HaveDirection<HavePosition<GameObject>>::setDirection(ulk::vector4(0, 1, 0, 1));
    t->setDirection(ulk::vector4(0.6f, 0.8f, 0, 1));
    ulk::matrix44 expected;
    expected.translate(1, 2, 3);
    // The order matters, since matrix products do not commute: position, then the inner direction,
    // then the outer.
    expected.alignToDirectionUpright(ulk::vector4(0, 1, 0, 0));
    expected.alignToDirectionUpright(ulk::vector4(0.6f, 0.8f, 0, 0));
    const ulk::matrix44& m = t->getMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected.m[i]) << i;
    std::any wrong = 1.0f;
    // The verb counts as handled even with a value of another type, and the direction stays as it
    // was; setParent throws in that case.
    EXPECT_TRUE(t->call("setDirection", &wrong));
    EXPECT_FLOAT_EQ(t->direction.x, 0.6f);
}

}  // namespace
}  // namespace test
}  // namespace zorvan
