/*
 * Checks a body part that takes no damage itself but passes its hits on to its parent as queued
 * messages. The tests link parts and parents inside one TestMatch, feed hits straight into
 * onDamage, and then look at the messages waiting in the parent's queue before the parent handles
 * them. The damage a part shows is likewise the parent's, provided the parent is an enemy body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/HaveBoxCollision.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HaveHitFlash.h"
#include "zorvan/core/HaveMarunageAttrib.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/support/MixinKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// An enemy body with the layers the hit-passing part needs.
class Body : public HaveParent<HaveBoxCollision<HaveHitFlash<Box<HaveControler<HavePosition<Breakable<IEnemy>>>>>>> {
public:
    typedef HaveParent<HaveBoxCollision<HaveHitFlash<Box<HaveControler<HavePosition<Breakable<IEnemy>>>>>>> Base;
    typedef Body EnemyBase;
    Body() {
        // A Piece inherits this life too; WithoutAParentHitsAreDropped relies on the 10.
        setLife(10);
        // Needs a current game, so the fixture's TestMatch must exist before a Body is made.
        getCurrentGame()->addObject(this);
    }
    explicit Body(ulk::bistream& in) : Base(in) {}
};

typedef HaveMarunageAttrib<Body> Piece;

// Counts what its object's handlers pass on.
class Watch : public TControler<Body> {
public:
    void onDamage(DamageMessage*) override { ++damages; }
    int damages = 0;
};

// The pointers lead into the object's own queue, so use them before its next processMessages().
std::vector<const DamageMessage*> damagesAt(const GameObject& object) {
    std::vector<const DamageMessage*> found;
    for (const Message* m : object.getMessages())
        if (m->getType() == Message::kDamage) found.push_back(static_cast<const DamageMessage*>(m));
    return found;
}

class MarunageTest : public ::testing::Test {
protected:
    // Calls the handler directly with a message on the stack, so the target's own queue stays out
    // of it.
    void hit(GameObject* target, GameObject* from, float amount) {
        DamageMessage m;
        m.sender = from;
        m.receiver = target;
        m.amount = amount;
        m.source = target;  // a source that must not be passed on
        target->onDamage(&m);
    }
    TestMatch game;
};

TEST_F(MarunageTest, EachHitGoesToTheParentOnceWithItsSenderAndAmount) {
    Body* parent = new Body();
    Piece* piece = new Piece();
    piece->setLife(4);
    boost::intrusive_ptr<Watch> watch(new Watch());
    piece->setControler(watch);
    piece->setParent(parent);
    parent->processMessages();
    piece->processMessages();
    Block* shooter = new Block();
    hit(piece, shooter, 2.5f);
    hit(piece, nullptr, 1);
    const std::vector<const DamageMessage*> passed = damagesAt(*parent);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0]->sender, shooter);
    EXPECT_EQ(passed[0]->amount, 2.5f);
    EXPECT_EQ(passed[0]->source, nullptr);
    EXPECT_EQ(passed[1]->sender, nullptr);
    EXPECT_EQ(passed[1]->amount, 1.0f);
    // Had the piece taken the hits itself, its life would be 4 - 2.5 - 1 = 0.5.
    EXPECT_EQ(piece->getLife(), 4.0f);
    EXPECT_EQ(watch->damages, 0);
    EXPECT_TRUE(damagesAt(*piece).empty());
}

TEST_F(MarunageTest, WithoutAParentHitsAreDropped) {
    Piece* piece = new Piece();
    piece->processMessages();
    hit(piece, new Block(), 3);
    EXPECT_EQ(piece->getLife(), 10.0f);
    for (GameObject* o : game.getObjects()) EXPECT_TRUE(damagesAt(*o).empty());
}

TEST_F(MarunageTest, DamageShownIsTheParentsOfThisFrame) {
    Body* parent = new Body();
    Piece* piece = new Piece();
    piece->setParent(parent);
    parent->damage(3);
    EXPECT_EQ(piece->getDamage(), 3.0f);
    EXPECT_TRUE(piece->isDamaged());
    parent->setDamage(0);
    EXPECT_FALSE(piece->isDamaged());

    Piece* onBlock = new Piece();
    onBlock->setParent(new Block());  // not an enemy body
    // The part's own figure is set to 5 to prove that it is not used as a fallback when the parent
    // is no enemy body.
    onBlock->damageThisFrame = 5;
    EXPECT_EQ(onBlock->getDamage(), 0.0f);
}

TEST_F(MarunageTest, PartsHangingOnEachOtherInALoopShowNoDamage) {
    Piece* a = new Piece();
    Piece* b = new Piece();
    // A search up the parents that did not notice the loop would hang here instead of failing.
    a->parent = b;
    b->parent = a;
    EXPECT_EQ(a->getDamage(), 0.0f);
}

TEST_F(MarunageTest, StreamFormIsTheBasesOwn) {
    Piece* piece = new Piece();
    piece->processMessages();
    ulk::bbuffer base;
    // The qualified call skips virtual dispatch, so this writes just the layers of Body.
    piece->Body::serialize(base);
    EXPECT_EQ(hex(serialized(*piece)), hex(base.bytes()));
    base.seekRead(0);
    clearLinkageQueue();
    Piece copy(base);
    EXPECT_EQ(base.tellRead(), base.size());
    EXPECT_EQ(copy.getId(), piece->getId());
    // The second pass is not run here, so the ids queued by the read are dropped before copy goes
    // out of scope.
    clearLinkageQueue();
}

}  // namespace
