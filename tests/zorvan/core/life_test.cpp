/*
 * Exercises the life, controller and team layers that are stacked as templates over a game object.
 * Small concrete classes put the layers together: a body that records its destructions, a
 * controller that logs what it hears, and attackers and teams to refer to. Tests queue messages
 * through game.sync(), let step() deliver them, then compare state, log and serialized bytes. The
 * stream tests read a copy back and relink its stored ids to objects still in the game.
 */
#include <gtest/gtest.h>

#include <any>
#include <boost/intrusive_ptr.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveTeam.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/support/MixinKit.h"

namespace zorvan {
namespace test {

// A solid interface of the enemy kind.
class IFoe : public Solid {
public:
    IFoe() {}
    explicit IFoe(ulk::bistream& in) : Solid(in) {}
    uint16_t getKind() const override { return 0x402; }
};

// An enemy body with a controller, counting the destructions it sends.
class Foe : public HaveControler<HavePosition<Breakable<IFoe>>> {
public:
    // Records and describe() go from the innermost layer out: life, position, then controller. The
    // controller part is therefore the tail of the bytes, where the tests look for it.
    typedef HaveControler<HavePosition<Breakable<IFoe>>> Base;
    // An object made by a test joins the current game itself. The stream constructor below does
    // not do so, and a copy read from bytes is adopted separately.
    Foe() { getCurrentGame()->addObject(this); }
    explicit Foe(ulk::bistream& in) : Base(in) {}
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1.0f; }
    void destroy(GameObject* killer) override {
        // Noted on every call, so a second destruction in the same frame would show up as a second
        // entry.
        killers.push_back(killer);
        Base::destroy(killer);
    }
    std::vector<GameObject*> killers;
};
ZORVAN_REGISTER_OBJECT(Foe, "class zorvan::test::Foe");

// Anything that damages: a player ship when its kind has the player bit.
class Gun : public HavePosition<GameObject> {
public:
    explicit Gun(uint16_t kind) : kind_(kind) { getCurrentGame()->addObject(this); }
    uint16_t getKind() const override { return kind_; }

private:
    uint16_t kind_;
};

// Logs what reaches it and answers the verb "fire".
class Brain : public TControler<Foe> {
public:
    Brain() {}
    explicit Brain(ulk::bistream& in) : TControler(in) {}
    ~Brain() override {
        // The flag lives outside the controller and is written during destruction, so it must
        // outlive the controller.
        if (deleted) *deleted = true;
    }
    void onConstruct(ConstructMessage*) override { log.push_back("construct"); }
    void onUpdate(UpdateMessage*) override { log.push_back("update"); }
    void onKill(KillMessage*) override { log.push_back("kill"); }
    void onDestroy(DestroyMessage*) override {
        // Asks the object while the message is being handled, which tells whether the flag was set
        // before the controller heard of it.
        log.push_back(getObject()->isDestroyed() ? "destroy after flag" : "destroy before flag");
    }
    void onDamage(DamageMessage*) override {
        char text[48];
        std::snprintf(text, sizeof text, "damage, life %.2f", getObject()->getLife());
        log.push_back(text);
    }
    void onCollide(CollideMessage*) override { log.push_back("collide"); }
    void onAccel(AccelMessage*) override { log.push_back("accel"); }
    void onCall(CallMessage* m) override {
        log.push_back("onCall " + m->verb + " x=" + std::to_string(static_cast<int>(getObject()->getPosition().x)));
    }
    bool call(const std::string& verb, std::any*) override {
        log.push_back("call " + verb);
        return verb == "fire";
    }
    std::vector<std::string> log;
    bool* deleted = nullptr;
};
ZORVAN_REGISTER_CONTROLER(Brain, "class zorvan::test::Brain");

// A controller over another class.
class Stranger : public TControler<Gun> {};

class Side : public ITeam {
public:
    Side() { getCurrentGame()->addObject(this); }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};
// Side has no stream constructor and registers a name alone, while Soldier below can also be
// rebuilt from a record.
ZORVAN_REGISTER_TYPE_NAME(Side, "class zorvan::test::Side");

class Soldier : public HaveTeam<HavePosition<GameObject>> {
public:
    Soldier() { getCurrentGame()->addObject(this); }
    explicit Soldier(ulk::bistream& in) : HaveTeam(in) {}
};
ZORVAN_REGISTER_OBJECT(Soldier, "class zorvan::test::Soldier");

namespace {

class LifeTest : public ::testing::Test {
protected:
    Foe* foe() {
        Foe* f = new Foe;
        // Delivers the ConstructMessage, so a controller attached afterwards does not log
        // "construct".
        f->step();
        return f;
    }
    // A controller held only by the object it is given to.
    Brain* brain(Foe* f) {
        // The object holds the one reference, so the returned pointer dangles once the object
        // drops the controller. A test that reads the log after a kill must hold its own
        // intrusive_ptr.
        Brain* b = new Brain;
        f->setControler(b);
        return b;
    }
    void hit(GameObject* from, Foe* to, float amount) { game.sync().sendDamageMessage(from, to, amount, nullptr); }
    CountingGame game;
};

// ---- controller layer ----

TEST_F(LifeTest, ControllerIsBoundCountedAndReplaced) {
    Foe* f = foe();
    bool firstDeleted = false;
    Brain* first = brain(f);
    first->deleted = &firstDeleted;
    EXPECT_EQ(first->getObject(), f);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(first->getThreadSpecificMethod(), f->getThreadSpecificMethod());

    boost::intrusive_ptr<IControler> wrong(new Stranger);
    // Stranger controls a Gun, not a Foe. The type is checked before the old controller is
    // released, so the failed call keeps the binding.
    EXPECT_THROW(f->setControler(wrong), Error);
    EXPECT_EQ(f->getControler().get(), first);  // nothing changed

    brain(f);
    EXPECT_TRUE(firstDeleted);
}

TEST_F(LifeTest, EveryMessageReachesTheControllerAfterTheObject) {
    // Built without foe(), because the controller must be in place before the first step()
    // delivers the ConstructMessage.
    Foe* f = new Foe;
    Brain* b = brain(f);
    f->step();  // the ConstructMessage
    ThreadSpecificMethodSync& send = game.sync();
    send.sendUpdateMessage(nullptr, f);
    send.sendCollideMessage(nullptr, f, ulk::vector4(), ulk::vector4(), 0);
    send.sendAccelMessage(nullptr, f, ulk::vector4(1, 0, 0, 0));
    hit(nullptr, f, 0.25f);
    f->step();
    // The damage entry reads 1.0 - 0.25 = 0.75, so the object had changed before the controller
    // was told.
    const std::vector<std::string> expected = {"construct", "update", "collide", "accel", "damage, life 0.75"};
    EXPECT_EQ(b->log, expected);
}

TEST_F(LifeTest, VerbsReachTheControllerAndACallMessageTwice) {
    Foe* f = foe();
    Brain* b = brain(f);
    std::any none;
    // No layer of the object answers this verb, so the controller's own result comes back.
    EXPECT_TRUE(f->call("fire", &none));
    EXPECT_FALSE(f->call("reload", &none));
    std::any p = ulk::vector4(7, 0, 0, 1);
    EXPECT_TRUE(f->call("setPosition", &p));  // answered by a layer: not forwarded
    b->log.clear();

    game.sync().sendCallMessage(nullptr, f, "setPosition", std::any(ulk::vector4(9, 0, 0, 1)));
    game.sync().sendCallMessage(nullptr, f, "fire", std::any());
    f->step();
    // The object applied the position before the controller heard of it;
    // an unhandled verb reaches the controller's call and then onCall.
    const std::vector<std::string> expected = {"onCall setPosition x=9", "call fire", "onCall fire x=9"};
    EXPECT_EQ(b->log, expected);
}

TEST_F(LifeTest, KillTellsTheControllerOnceThenDropsIt) {
    Foe* f = foe();
    bool deleted = false;
    Brain* b = brain(f);
    b->deleted = &deleted;
    game.sync().sendKillMessage(nullptr, f);
    // After this step b points to a deleted controller; the checks below use the flag and the
    // object.
    f->step();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(f->isDead());
    EXPECT_FALSE(f->getControler());
    std::any none;
    EXPECT_FALSE(f->call("fire", &none));
    EXPECT_NE(f->describe().find("  controler: none\n"), std::string::npos);
}

TEST_F(LifeTest, DestroyReachesTheControllerAfterTheFlag) {
    Foe* f = foe();
    Brain* b = brain(f);
    // This second reference keeps the log readable after the kill has made the object drop its
    // controller.
    boost::intrusive_ptr<IControler> keep(b);
    Gun* g = new Gun(0x401);
    game.sync().sendDestroyMessage(g, f, 0);
    f->step();
    // One DestroyMessage leads to both entries within a single step, the destruction before the
    // kill.
    const std::vector<std::string> expected = {"destroy after flag", "kill"};
    EXPECT_EQ(b->log, expected);
    EXPECT_TRUE(f->isDestroyed());
    EXPECT_TRUE(f->isDead());
}

TEST_F(LifeTest, ControllerRecordAndRelinkToTheCopy) {
    Foe* bare = foe();
    const std::vector<char> all = serialized(*bare);
    // "null": exactly these eight bytes end the body.
    const std::vector<char> null = bytesOf({0x04, 0x00, 0x00, 0x00, 0x6E, 0x75, 0x6C, 0x6C});
    EXPECT_EQ(hex(std::vector<char>(all.end() - 8, all.end())), hex(null));
    EXPECT_NE(bare->describe().find("  pos: 0.00, 0.00, 0.00\n  controler: none\n"), std::string::npos);

    Foe* f = foe();
    brain(f);
    EXPECT_NE(f->describe().find("  controler: class zorvan::test::Brain\n"), std::string::npos);
    Bytes tail;
    tail.str("class zorvan::test::Brain").i32(f->getId());  // record name, controlled object's id
    const std::vector<char> withBrain = serialized(*f);
    EXPECT_EQ(hex(std::vector<char>(withBrain.end() - tail.bytes.size(), withBrain.end())), hex(tail.bytes));

    Foe* copy = registryRoundTrip<Foe>(game, *f);
    ASSERT_NE(copy, nullptr);
    Brain* relinked = dynamic_cast<Brain*>(copy->getControler().get());
    ASSERT_NE(relinked, nullptr);
    EXPECT_EQ(relinked->getObject(), f);  // the id names the original, still in the game
    EXPECT_EQ(relinked->getRefCount(), 1);  // the object's only
}

// ---- life layer ----

TEST_F(LifeTest, NonPositiveDamageChangesNothing) {
    Foe* f = foe();
    for (float amount : {0.0f, -3.0f}) {
        // A negative amount must not heal: -3 leaves life at 1.0 and does not raise it to 4.0.
        f->damage(amount);
        EXPECT_EQ(f->getLife(), 1.0f);
        EXPECT_FALSE(f->isDamaged());
    }
}

TEST_F(LifeTest, ExactlyZeroDestroysOnceInAFrame) {
    Foe* f = foe();
    Gun* g = new Gun(0x401);
    f->setLife(0.5f);
    // The first hit takes life from 0.5 to exactly 0.0, which already counts as destroyed. The
    // second arrives in the same frame and neither destroys again nor takes life to -0.5.
    hit(g, f, 0.5f);
    hit(g, f, 0.5f);
    f->step();
    ASSERT_EQ(f->killers.size(), 1u);
    EXPECT_EQ(f->killers[0], g);
    EXPECT_EQ(f->getLife(), 0.0f);
    EXPECT_TRUE(f->isDestroyed());
}

TEST_F(LifeTest, CreditGoesToTheLaterPlayerOrElseToWhateverHit) {
    Foe* f = foe();
    Gun* first = new Gun(0x401);
    Gun* second = new Gun(0x401);
    hit(first, f, 2.0f);  // the fatal blow
    // Life is already used up by the first hit, 1.0 against 2.0, but the killer is settled only
    // after this one, so the later player replaces the earlier.
    hit(second, f, 0.1f);
    f->step();
    ASSERT_EQ(f->killers.size(), 1u);
    EXPECT_EQ(f->killers[0], second);

    Foe* other = foe();
    Gun* rock = new Gun(0x404);
    // No player hit this foe, so the rock itself gets the credit.
    hit(rock, other, 1.0f);  // a never-set life of 1.0 dies from 1.0
    other->step();
    ASSERT_EQ(other->killers.size(), 1u);
    EXPECT_EQ(other->killers[0], rock);
}

TEST_F(LifeTest, StepClearsThisFramesDamageAndAttacker) {
    Foe* f = foe();
    f->setLife(10);
    Gun* g = new Gun(0x401);
    hit(g, f, 1.5f);
    // Damage and attacker stay readable after the step that delivered the hit. The next step()
    // resets them but leaves life at 10 - 1.5 = 8.5.
    f->step();
    EXPECT_EQ(f->getDamage(), 1.5f);
    EXPECT_TRUE(f->isDamaged());
    EXPECT_EQ(f->lastAttacker, g);
    f->step();
    EXPECT_EQ(f->getDamage(), 0.0f);
    EXPECT_EQ(f->lastAttacker, nullptr);
    EXPECT_EQ(f->getLife(), 8.5f);
}

TEST_F(LifeTest, LifeVerbsStreamAndDescribe) {
    Foe* f = foe();
    std::any life = 0.5f;
    EXPECT_TRUE(f->call("setLife", &life));
    std::any group = 77u;
    EXPECT_TRUE(f->call("setGroup", &group));
    EXPECT_EQ(f->getGroup(), 77u);
    // std::any_cast wants the exact type and converts nothing, so an int is neither a float nor an
    // unsigned value. The description below still shows 77 and 0.50: the failed calls changed
    // nothing.
    std::any wrong = 1;
    EXPECT_THROW(f->call("setLife", &wrong), std::bad_any_cast);
    EXPECT_THROW(f->call("setGroup", &wrong), std::bad_any_cast);
    EXPECT_NE(f->describe().find("  group: 77\n  life: 0.50\n  pos: "), std::string::npos) << f->describe();

    Gun* g = new Gun(0x401);
    hit(g, f, 0.25f);
    f->step();
    Bytes expected;
    // Life is 0.5 - 0.25 = 0.25, the same number as this frame's damage. The attacker goes out as
    // an id and becomes a pointer again when the copy is relinked.
    expected.gameObject(f->getId())
        .i32(77)          // group
        .f32(0.25f)       // damageThisFrame
        .f32(0.25f)       // life
        .i32(g->getId())  // lastAttacker
        .vec4(0, 0, 0, 1).identity().u8(1)  // position part
        .str("null");     // no controller
    EXPECT_EQ(hex(serialized(*f)), hex(expected.bytes));
    Foe* copy = registryRoundTrip<Foe>(game, *f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lastAttacker, g);
    EXPECT_EQ(copy->getDamage(), 0.25f);
}

// ---- team layer ----

TEST_F(LifeTest, TeamIsWrittenAsAnIdAndRelinkedWithItsTypeChecked) {
    Side* side = new Side;
    Soldier* s = new Soldier;
    s->step();
    EXPECT_NE(s->describe().find("  team: (nil)\n"), std::string::npos) << s->describe();
    s->setTeam(side);
    char line[64];
    // The address is taken through ITeam* because a base part may lie at a different address than
    // the whole object.
    std::snprintf(line, sizeof line, "  team: %p\n", static_cast<void*>(static_cast<ITeam*>(side)));
    EXPECT_NE(s->describe().find(line), std::string::npos);
    const std::vector<char> all = serialized(*s);
    Bytes tail;
    tail.i32(side->getId());
    EXPECT_EQ(hex(std::vector<char>(all.end() - 4, all.end())), hex(tail.bytes));
    Soldier* copy = registryRoundTrip<Soldier>(game, *s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTeam(), side);

    Gun* notATeam = new Gun(0);
    struct Case {
        uint32_t id;
        std::string error;
    };
    const Case cases[] = {
        {notATeam->getId(), "class zorvan::test::Gun / class zorvan::ITeam (" + std::to_string(notATeam->getId()) +
                                ")ReconstructLinkage() : type not matched\n"},
        {999, "class zorvan::ITeam (999)ReconstructLinkage() : object not found\n"},
    };
    for (const Case& k : cases) {
        ulk::bbuffer b;
        SerializeObject(b, *s);
        // The team layer is outermost, so its id ends the record and can be overwritten without
        // touching the rest.
        const size_t at = b.bytes().size() - 4;  // the team id
        // Lowest byte first: 999 is 0x3E7 and becomes E7 03 00 00.
        for (int i = 0; i < 4; ++i) b.bytes()[at + i] = static_cast<char>((k.id >> (8 * i)) & 0xFF);
        // An id left over from an earlier read would be popped in place of this record's own.
        clearLinkageQueue();
        GameObject* read = DeserializeObject(b);
        game.adopt(read);
        try {
            // Reading has only stored the id; the lookup, and with it the error, comes here.
            read->reconstructLinkage();
            ADD_FAILURE() << "no error for id " << k.id;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), k.error);
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace zorvan
// The "type not matched" text expected above takes its first class name from this registration.
ZORVAN_REGISTER_TYPE_NAME(zorvan::test::Gun, "class zorvan::test::Gun");
