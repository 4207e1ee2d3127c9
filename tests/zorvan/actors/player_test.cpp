/*
 * Drives a player ship through scripted input, one frame at a time, and checks its fields, its
 * stream form, how it takes damage and how the controls move, turn and fire. The fixture builds a
 * match and a local session; a frame puts an input word in the session, queues an update for the
 * ship, lets the ship work its queue and then settles the match's objects. Results that travel by
 * message to another object can therefore be read only after that object's queue has run. The
 * resource manager, the net services and the linkage queue are global, so tests that set or fill
 * them also put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/LockOnMarker.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/Player_Controler.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/actors/support/PlayerKit.h"
#include "zorvan/actors/support/ShipKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Keeps the chat lines; everything else does nothing.
class ChatLog : public INetServices {
public:
    void addWaitingPlayer(int32_t) override {}
    void removeWaitingPlayer(int32_t) override {}
    void addChatMessage(const std::string& text) override { lines.push_back(text); }
    void openFadeToGame(const GameSettings&) override {}
    void startGameFromStream(const std::shared_ptr<Deserializer>&) override {}
    void playSound(const std::string&, int) override {}
    void serializeGame(IGame&, Serializer&) override {}
    void addPlayer(IGame&, int32_t) override {}
    void removePlayer(IGame&, int32_t) override {}
    int32_t getPort() override { return 10040; }
    bool isAutoDelay() override { return false; }
    std::string getServerListHost() override { return std::string(); }
    std::mutex& getConfigMutex() override { return mutex; }

    std::vector<std::string> lines;
    std::mutex mutex;
};

// These are bit masks, so a test presses several controls at once by or-ing them into one input
// word, as in kUp | kRight.
constexpr uint16_t kUp = kInputUp, kDown = kInputDown, kLeft = kInputLeft, kRight = kInputRight;
uint16_t button(int n) { return inputButton(n); }

// A fresh fixture object is built for each test, and its match and session are constructed before
// SetUp runs. SetUp therefore resets the globals with the match already in existence.
class ShipTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    // A test may have installed its own resource manager; dropping it here keeps the next test
    // from starting with it.
    void TearDown() override { setActorResource(nullptr); }

    // The ship works its own queue first, then everything in the match is settled, so the caller
    // gets a ship with no construction work pending. The ship enters the match by being
    // constructed; nothing here adds it to the object list.
    Player* makeShip(ScriptedSession& session) {
        Player* ship = new Player(session, new Player_Controler(session));
        ship->processMessages();
        settleAll(game.getObjects());
        return ship;
    }
    // One frame: the next input word, the ship's update and queue, then
    // every other object's queue.
    void frame(Player& ship, ScriptedSession& session, uint16_t word) {
        // The word has to be in place before the step below, because that is where the queued
        // update is handled and the controls are read.
        session.input->set(word);
        ship.getThreadSpecificMethod()->sendUpdateMessage(nullptr, &ship);
        ship.step();
        // The ship's step works only the ship's queue. Pushes and similar messages it sent to
        // others take effect here, which is why tests can check the receivers right after a frame.
        settleAll(game.getObjects());
    }
    // The result is in degrees between -180 and 180, so a vector pointing straight back may come
    // out near either end of the range.
    float angleOf(const ulk::vector4& v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

    ShapeMatch game;
    // Session 0 acts as the local player: its ship plays the charge sounds, while a ship with
    // another session id stays silent.
    ScriptedSession session{0, "alice"};
};

TEST_F(ShipTest, ConstructionSetsTheShipUp) {
    // The charge needed for one level is 80 plus 50 for each match level, so level 3 gives 80 +
    // 150 = 230. Other tests count on the level 0 value of 80.
    const float perLevel[] = {80, 130, 180, 230, 280};
    for (int level = 0; level < 5; ++level) {
        // The level is set before the ship is made because the ship takes its charge step from the
        // match while it is being set up.
        game.level = level;
        Player* ship = makeShip(session);
        EXPECT_EQ(ship->chargePerLevel, perLevel[level]);
    }
    Player* ship = makeShip(session);
    EXPECT_EQ(ship->getKind(), 0x401);
    EXPECT_EQ(ship->getDrawPriority(), 9.0f);
    EXPECT_EQ(ship->getLife(), 300.0f);
    // A new ship ignores damage until this has run out, so tests that need a hit to count set it
    // to 0 first.
    EXPECT_EQ(ship->invincibleTime, 300);
    EXPECT_EQ(ship->speed, 3.0f);
    EXPECT_EQ(ship->getName(), "alice");
    EXPECT_EQ(ship->getSessionID(), 0);
    EXPECT_EQ(bitsOf(ship->color), bitsOf(ulk::vector4(0.5f, 0.25f, 1, 1)));
    EXPECT_EQ(bitsOf(ship->box.max), bitsOf(ulk::vector4(7, 7, 7, 1)));
    EXPECT_EQ(bitsOf(ship->box.min), bitsOf(ulk::vector4(-7, -7, -7, 1)));
    EXPECT_EQ(ship->getRadius(), 5.0f);
    EXPECT_EQ(bitsOf(ship->muzzleLight.getDiffuse()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    EXPECT_EQ(ship->muzzleLight.getLinearAttenuation(), 0.02f);
    ASSERT_NE(ship->damageFlash, nullptr);
    EXPECT_EQ(ship->damageFlash->owner, ship);
    const std::vector<Player*>& listed = Player::Drawer::getInstance()->objects;
    // The drawer's list also holds the ships made in the loop above, so only its last entry is
    // compared.
    EXPECT_EQ(listed.back(), ship);
    EXPECT_EQ(Player::Drawer::getInstance()->getDrawPriority(), 30.0f);
    EXPECT_NE(dynamic_cast<Player_Controler*>(ship->getControler().get()), nullptr);
    EXPECT_NE(ship->describe().find("  session_id: 0\n  name: alice\n"), std::string::npos);
}

// The expected record is put together from three parts: the base class's own bytes, the ship's
// fields spelled out by hand, and the muzzle light's bytes. Only the middle part is pinned field
// by field, so a change in the base form does not break this test.
TEST_F(ShipTest, StreamFormOfTheShipsOwnFields) {
    Sphere* enemy = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    Player* ship = makeShip(session);
    // Cleared before the frame so that the record holds 0; the frame's count-down does not take it
    // below that.
    ship->invincibleTime = 0;
    frame(*ship, session, button(1));  // locks on to the enemy
    ASSERT_EQ(ship->lockMap.size(), 1u);
    LockOnMarker* marker = ship->lockMap.begin()->second.marker;

    ulk::bbuffer all;
    ship->serialize(all);
    ulk::bbuffer base;
    ship->PlayerBase::serialize(base);
    ulk::bbuffer light;
    ship->muzzleLight.serialize(light);
    Bytes expected;
    expected.bytes = base.bytes();
    // Objects are written as their ids and a null pointer as 0, which is why the beam and the last
    // attacker are zeros here. The lock map comes as a count followed by key, target and marker
    // for each entry.
    expected.i32(1)                                  // one lock:
        .i32(enemy->getId())                         //   key
        .i32(enemy->getId())                         //   target
        .i32(marker->getId())                        //   marker
        .i32(ship->damageFlash->getId())             // damage flash
        .i32(0)                                      // beam
        .i32(0)                                      // last attacker
        .i32(0)                                      // sid
        .str("alice")                                // name
        .vec4(0.5f, 0.25f, 1, 1)                     // colour
        .i32(static_cast<uint32_t>(ship->attackerTime))
        .i32(1)                                      // frame count
        .i32(0)                                      // invincible time
        .i32(0)                                      // lock cool-down, counted down already
        .f32(3)                                      // speed
        .f32(0)                                      // recent damage
        .f32(ship->charge)
        .i32(0)                                      // charge level
        .f32(80)                                     // charge per level
        .vec4(ship->direction)
        .vec4(ship->emission)
        .vec4(ship->lifeBarColor)
        .vec4(ship->levelColor);
    expected.bytes.insert(expected.bytes.end(), light.bytes().begin(), light.bytes().end());
    EXPECT_EQ(hex(all.bytes()), hex(expected.bytes));
    // The light's bytes above come from the light itself, so a change in its format would go
    // unnoticed there; the fixed size catches a field added or dropped.
    EXPECT_EQ(light.bytes().size(), 77u);
}

// The record carries ids only, so the objects they name must still be in the match when the copy
// is linked. The checks compare pointers: the copy has to refer to the same live objects as the
// original, not to duplicates of them.
TEST_F(ShipTest, RegistryRoundTripRelinksLocksFlashBeamAndAttacker) {
    Sphere* enemy = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    ScriptedSession foeSession(4, "bob");
    Player* foe = makeShip(foeSession);
    Player* ship = makeShip(session);
    ship->invincibleTime = 0;
    frame(*ship, session, button(1));
    // Called directly to give the ship a beam without holding the beam button for another frame.
    ship->fire();
    ship->lastAttacker = foe;
    ship->attackerTime = 50;
    Player* copy = registryRoundTrip<Player>(game, *ship);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->lockMap.size(), 1u);
    EXPECT_EQ(copy->lockMap.begin()->second.target, enemy);
    EXPECT_EQ(copy->lockMap.begin()->second.marker, ship->lockMap.begin()->second.marker);
    EXPECT_EQ(copy->damageFlash, ship->damageFlash);
    EXPECT_EQ(copy->beam, ship->beam);
    EXPECT_EQ(copy->lastAttacker, foe);
    EXPECT_EQ(copy->getName(), "alice");
}

// A restored ship without lock-ons makes no marker drawer: a match read
// from a snapshot must hold exactly the objects that were written.
TEST_F(ShipTest, AShipWithoutLocksReadBackMakesNoMarkerDrawer) {
    Player* ship = makeShip(session);
    ASSERT_TRUE(ship->lockMap.empty());
    // peekInstance returns null when no drawer has been made, so asking does not itself create the
    // object whose absence is being checked.
    ASSERT_EQ(nullptr, LockOnMarker::Drawer::peekInstance());
    // Counted after the original ship has been settled, so that the copy is the only growth
    // expected.
    const size_t objects = game.getObjects().size();
    ASSERT_NE(nullptr, registryRoundTrip<Player>(game, *ship));
    EXPECT_EQ(nullptr, LockOnMarker::Drawer::peekInstance());
    EXPECT_EQ(objects + 1, game.getObjects().size());  // the copy only
}

// Reading has two stages: the constructor takes in ids, and reconstructLinkage turns them into
// pointers. A missing marker can be noticed only in the second stage, so the read itself must
// succeed here and the linking must throw.
TEST_F(ShipTest, ALockWhoseMarkerIsGoneFailsTheRead) {
    new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    Player* ship = makeShip(session);
    frame(*ship, session, button(1));
    ASSERT_EQ(ship->lockMap.size(), 1u);
    ulk::bbuffer record;
    // The record is taken while the marker is still alive, so it holds a proper marker id that
    // stops resolving afterwards.
    SerializeObject(record, *ship);
    ship->lockMap.begin()->second.marker->dead = true;
    // Marking the marker dead is not enough by itself; the drawer's update is what removes it.
    LockOnMarker::Drawer::getInstance()->onUpdate(nullptr);

    // The linkage queue is shared by the whole process. It is emptied before the read so that
    // nothing left over takes part, and again at the end so that the failed object leaves nothing
    // behind for a later test.
    clearLinkageQueue();
    GameObject* read = DeserializeObject(record);
    try {
        read->reconstructLinkage();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Player::reconstructLinkage()");
    }
    // Linking failed, so the test gives up the object it read itself.
    read->release();
    clearLinkageQueue();
}

TEST_F(ShipTest, HostileShipRecordsAreErrors) {
    Player* ship = makeShip(session);
    ulk::bbuffer base;
    ship->PlayerBase::serialize(base);
    // Each tail follows a well-formed base record, so the error has to come from the ship's own
    // fields. The first announces 0x10000000 locks with no bytes behind the count, the second
    // gives key 7 to two entries, and the third ends after an empty lock map and one more field.
    struct Case {
        const char* what;
        std::vector<char> tail;
    } cases[] = {
        {"lock count beyond the bytes", Bytes().i32(0x10000000).bytes},
        {"a lock key twice", Bytes().i32(2).i32(7).i32(0).i32(0).i32(7).i32(0).i32(0).bytes},
        {"truncated after the locks", Bytes().i32(0).i32(0).bytes},
    };
    for (const Case& c : cases) {
        ulk::bbuffer in;
        in.write(base.bytes().data(), static_cast<int32_t>(base.bytes().size()));
        in.write(c.tail.data(), static_cast<int32_t>(c.tail.size()));
        clearLinkageQueue();
        // No linking is done here, so the constructor alone must refuse the record.
        EXPECT_THROW(Player read(in), Error) << c.what;
    }
    // A charge step of zero would never end the level loop.
    ulk::bbuffer record;
    // The rest of the record comes from a working ship, so the zero step is the only thing wrong
    // with it.
    ship->chargePerLevel = 0;
    ship->serialize(record);
    clearLinkageQueue();
    EXPECT_THROW(Player read(record), Error);
    clearLinkageQueue();
}

TEST_F(ShipTest, ChargeRisesThroughLevelsWithOneSoundEachForTheLocalShip) {
    boost::intrusive_ptr<RecordingResource> resource(new RecordingResource());
    setActorResource(resource);
    Player* ship = makeShip(session);
    // 200 is two full steps of 80 with 40 left: 200 - 80 = 120 gives level 1, 120 - 80 = 40 gives
    // level 2, and 40 is too little for another.
    ship->setCharge(80 * 2.5f);
    EXPECT_EQ(ship->getChargeLevel(), 2);
    EXPECT_EQ(ship->getCharge(), 40.0f);
    EXPECT_EQ(bitsOf(ship->emission), bitsOf(ulk::vector4(2, 0.5f, 2, 1)));
    // One call that gains two levels plays two sounds, one for each level passed rather than one
    // for the call.
    ASSERT_EQ(resource->played.size(), 2u);
    EXPECT_EQ(resource->played[0], "charge1.wav 6 0");
    EXPECT_EQ(resource->played[1], "charge2.wav 6 0");

    // Past the last level the rest is dropped; at level 3 nothing changes.
    ship->setCharge(80 * 2.5f);
    // The same 200 given at level 2 uses 80 to reach level 3; the remaining 120 would pay for
    // another level but is thrown away.
    EXPECT_EQ(ship->getChargeLevel(), 3);
    EXPECT_EQ(ship->getCharge(), 0.0f);
    ship->setCharge(50);
    EXPECT_EQ(ship->getCharge(), 0.0f);
    EXPECT_EQ(resource->played.size(), 3u);

    ScriptedSession remote(5, "bob");
    Player* other = makeShip(remote);
    // 100 is enough for one level, so a sound would be due; the count stays at 3 because this
    // ship's session is not the local one.
    other->setCharge(100);
    EXPECT_EQ(other->getChargeLevel(), 1);
    EXPECT_EQ(resource->played.size(), 3u);
}

TEST_F(ShipTest, UpdateRegeneratesCountsDownAndPushesBackIntoTheArea) {
    Player* ship = makeShip(session);
    // The position is outside the area on both axes, so both are corrected in the same frame: x
    // from 400 to 397 and y from -300 to -297.
    ship->setPosition(ulk::vector4(400, -300, 0, 1));
    // Just below full life, so that a frame's regeneration would overshoot; the exact 300 below
    // shows that it is capped.
    ship->life = 299.99f;
    frame(*ship, session, 0);
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(397, -297, 0, 1)));
    EXPECT_EQ(ship->getLife(), 300.0f);
    EXPECT_EQ(ship->invincibleTime, 299);
    // An idle frame adds a twelfth of a point, so at this rate a step of 80 takes 960 frames.
    EXPECT_NEAR(ship->getCharge(), 1.0f / 12, 1e-6);
    EXPECT_EQ(bitsOf(ship->emission), bitsOf(ulk::vector4(1, 1, 1, 1)));
    EXPECT_EQ(bitsOf(ship->lifeBarColor), bitsOf(ulk::vector4(0.1f, 0.1f, 1, 0.9f)));
    EXPECT_EQ(ship->frameCount, 1);
    // The ship leaves its blue trail this frame.
    ASSERT_NE(BlueBlur::peekInstance(), nullptr);
    EXPECT_EQ(BlueBlur::peekInstance()->objects.back(), ship);
    // Inside the area nothing pushes.
    ship->setPosition(ulk::vector4(10, 10, 0, 1));
    frame(*ship, session, 0);
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(10, 10, 0, 1)));
}

TEST_F(ShipTest, DamageRules) {
    Player* ship = makeShip(session);
    // Invincible: ignored.
    game.sync().sendDamageMessage(nullptr, ship, 5, nullptr);
    // Stepping without an update message handles the damage alone. No regeneration or count-down
    // happens in between, so the life values in this test come from the hits only.
    ship->step();
    EXPECT_EQ(ship->getLife(), 300.0f);

    ship->invincibleTime = 0;
    ScriptedSession foeSession(3, "bob");
    Player* foe = makeShip(foeSession);
    Ledger* blue = new Ledger();
    Ledger* red = new Ledger();
    ship->setTeam(blue);
    foe->setTeam(red);
    GLaser* foeBeam = new GLaser(foe);
    game.sync().sendDamageMessage(foe, ship, 3, foeBeam);
    ship->step();  // re-sent to itself at a third and handled in the same pass
    // The factor is 0.33 rather than an exact third: 3 x 0.33 = 0.99, which leaves 299.01.
    EXPECT_NEAR(ship->getLife(), 300 - 0.99f, 1e-4);
    EXPECT_EQ(ship->lastAttacker, foe);
    EXPECT_EQ(ship->attackerTime, 1200);
    EXPECT_EQ(bitsOf(ship->lifeBarColor), bitsOf(ulk::vector4(1, 0, 0, 1)));
    EXPECT_EQ(bitsOf(ship->emission), bitsOf(ulk::vector4(2, 0.3f, 0, 1)));
    // The local ship's screen flash.
    EXPECT_EQ(ship->damageFlash->intensity, 0.5f);
    game.sync().sendDamageMessage(nullptr, ship, 4, nullptr);
    ship->step();
    EXPECT_EQ(ship->damageFlash->intensity, 1.2f);

    // 180 recent damage makes the ship invincible for 120 frames.
    ship->recentDamage = 170;
    // 170 + 10 is exactly 180, so the limit counts as reached at equality. The sum then starts
    // again from 0.
    game.sync().sendDamageMessage(nullptr, ship, 10, nullptr);
    ship->step();
    EXPECT_EQ(ship->recentDamage, 0.0f);
    EXPECT_EQ(ship->invincibleTime, 120);
}

TEST_F(ShipTest, CollisionsCostOneOrTenAndDestroyDebris) {
    Player* ship = makeShip(session);
    ship->invincibleTime = 0;
    Piece* piece = new Piece(ulk::vector4(5, 0, 0, 1), 2);
    Sphere* rock = new Sphere(ulk::vector4(-5, 0, 0, 1), 2);
    // The last arguments are the contact point, the normal and the depth. The ship moves by normal
    // times depth, so from the origin -1 x 2 puts it at x = -2.
    game.sync().sendCollideMessage(piece, ship, ulk::vector4(3, 0, 0, 1), ulk::vector4(-1, 0, 0, 0), 2);
    ship->step();
    // The ship's step only queues the destruction of the debris; the piece has to work its own
    // queue before the count changes.
    piece->processMessages();
    EXPECT_EQ(ship->getLife(), 290.0f);
    EXPECT_EQ(piece->destroys, 1);
    // Pushed out along the normal.
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(-2, 0, 0, 1)));
    // With a depth of 0 this contact only costs life, taking 290 to 289.
    game.sync().sendCollideMessage(rock, ship, ulk::vector4(-3, 0, 0, 1), ulk::vector4(1, 0, 0, 0), 0);
    ship->step();
    EXPECT_EQ(ship->getLife(), 289.0f);
}

TEST_F(ShipTest, DestructionCreditsTheDeathAndTheAttackersTeam) {
    Ledger* blue = new Ledger();
    Ledger* red = new Ledger();
    ScriptedSession foeSession(3, "bob");
    Player* foe = makeShip(foeSession);
    foe->setTeam(red);
    Player* ship = makeShip(session);
    ship->setTeam(blue);
    ship->invincibleTime = 0;
    ChatLog chat;
    // The services pointer is global and the chat log lives on this test's stack, so it has to be
    // cleared before the test returns.
    setNetServices(&chat);
    // 400 is more than the full 300, so a single hit destroys the ship.
    game.sync().sendDamageMessage(foe, ship, 400, nullptr);
    ship->step();
    setNetServices(nullptr);
    EXPECT_TRUE(ship->isDestroyed());
    EXPECT_TRUE(ship->isDead());
    // Deaths are entered under the victim's session id and kills under the attacker's, each in its
    // own team's ledger.
    EXPECT_EQ(blue->deaths, std::vector<int32_t>{0});
    EXPECT_EQ(red->kills, std::vector<int32_t>{3});
    EXPECT_EQ(chat.lines, std::vector<std::string>{"# bob killed alice"});

    // Without a team nobody is credited and nothing is written.
    ScriptedSession loneSession(6, "carol");
    // This ship does not go through makeShip, so its queue is worked by hand below. Clearing the
    // invincible time before that holds, as handling the queue does not set it again.
    Player* lone = Player::create(loneSession);
    lone->invincibleTime = 0;
    lone->processMessages();
    setNetServices(&chat);
    game.sync().sendDamageMessage(foe, lone, 400, nullptr);
    lone->step();
    setNetServices(nullptr);
    EXPECT_TRUE(lone->isDestroyed());
    // Both counts stay at the 1 left by the first kill. The attacker still has a team, so it is
    // the victim's lack of one that stops the credit and the chat line.
    EXPECT_EQ(chat.lines.size(), 1u);
    EXPECT_EQ(red->kills.size(), 1u);
}

// Controls

TEST_F(ShipTest, DirectionsMoveByTheSpeedOnEachAxis) {
    Player* ship = makeShip(session);
    // The speed applies in full to each axis and is not shared out on a diagonal: 3 up and 3 right
    // is a move of about 4.24.
    frame(*ship, session, kUp | kRight);
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(3, 3, 0, 1)));
    frame(*ship, session, kDown | kLeft);
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    // Turn mode without a direction: nothing moves, nothing turns.
    frame(*ship, session, button(2));
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    EXPECT_EQ(bitsOf(ship->direction), bitsOf(ulk::vector4(1, 0, 0, 1)));
    // Turn mode with a direction turns towards it instead of moving.
    frame(*ship, session, button(2) | kUp);
    EXPECT_EQ(bitsOf(ship->getPosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    // Up lies at 90 degrees and the ship faces 0, but one frame turns it by a single step of 6
    // degrees.
    EXPECT_NEAR(angleOf(ship->direction), 6.0f, 1e-3);
}

TEST_F(ShipTest, TurnButtonsTurnSixDegreesAFrameAndTogetherSnapToAnAxis) {
    Player* ship = makeShip(session);
    // Three frames at 6 degrees each make 18; button 5 below turns the other way and brings it to
    // 12.
    for (int i = 0; i < 3; ++i) frame(*ship, session, button(4));
    EXPECT_NEAR(angleOf(ship->direction), 18.0f, 1e-3);
    frame(*ship, session, button(5));
    EXPECT_NEAR(angleOf(ship->direction), 12.0f, 1e-3);
    // Both: back towards +x, then alternating around it.
    frame(*ship, session, button(4) | button(5));
    EXPECT_NEAR(angleOf(ship->direction), 6.0f, 1e-3);
    frame(*ship, session, button(4) | button(5));
    EXPECT_NEAR(angleOf(ship->direction), 0.0f, 1e-3);

    // At exactly 45 degrees no axis is near enough: no turn.
    const float c = std::sqrt(0.5f);
    // Set directly, since turning in steps of 6 passes from 42 to 48 and can never land on 45.
    ship->direction = ulk::vector4(c, c, 0, 1);
    frame(*ship, session, button(4) | button(5));
    EXPECT_EQ(bitsOf(ship->direction), bitsOf(ulk::vector4(c, c, 0, 1)));
}

TEST_F(ShipTest, BeamFollowsTheShipWhileHeldAndIsReleasedWithTheButton) {
    Player* ship = makeShip(session);
    frame(*ship, session, button(0));
    ASSERT_NE(ship->beam, nullptr);
    GLaser* beam = ship->beam;
    EXPECT_EQ(beam->owner, ship);
    frame(*ship, session, button(0) | kRight);
    // Holding the button keeps the existing beam; a new one each frame would show as a different
    // pointer.
    EXPECT_EQ(ship->beam, beam);
    // The ship also moved right in this frame, so equal positions mean the beam is placed after
    // the move.
    EXPECT_EQ(bitsOf(beam->getPosition()), bitsOf(ship->getPosition()));
    // A held beam keeps the lock cool-down at 1, which is what makes a lock-on straight after the
    // beam wait a frame.
    EXPECT_EQ(ship->lockCooldown, 1);
    EXPECT_NEAR(ship->muzzleLight.getDiffuse().z, 0.04f, 1e-6);
    frame(*ship, session, 0);
    EXPECT_EQ(ship->beam, nullptr);
    // The ship lets go of its pointer, but the beam object still exists, so it can be read through
    // the local copy.
    EXPECT_TRUE(beam->released);
}

// The farther target is created first, so creation order cannot explain the result. The two
// spheres that must never be locked, at 50 and 30, are nearer than the valid target at 100 and
// would win at once if their filters failed.
TEST_F(ShipTest, LockOnAfterTheBeamWaitsAFrameThenLocksTheNearestOnePerFrame) {
    Sphere* far = new Sphere(ulk::vector4(0, 200, 0, 1), 5);
    Sphere* near = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    new Sphere(ulk::vector4(50, 0, 0, 1), 5, 0x404);  // ground: never locked
    Sphere* shapeless = new Sphere(ulk::vector4(30, 0, 0, 1), 5);
    shapeless->hittable = false;
    Player* ship = makeShip(session);
    frame(*ship, session, button(0));
    GLaser* beam = ship->beam;
    // Pressing lock-on ends the beam even though its button is still held, and the cool-down left
    // by the beam uses up this frame without a lock.
    frame(*ship, session, button(0) | button(1));
    EXPECT_TRUE(beam->released);
    EXPECT_EQ(ship->beam, nullptr);
    EXPECT_TRUE(ship->lockMap.empty());
    frame(*ship, session, button(0) | button(1));
    ASSERT_EQ(ship->lockMap.size(), 1u);
    EXPECT_EQ(ship->lockMap.begin()->second.target, near);
    EXPECT_EQ(ship->lockMap.begin()->second.marker->owner, ship);
    frame(*ship, session, button(1));
    EXPECT_EQ(ship->lockMap.size(), 2u);
    // Entries are keyed by the target's object id.
    EXPECT_EQ(ship->lockMap.count(static_cast<int32_t>(far->getId())), 1u);
    // A further frame finds nothing new: targets already locked are not taken twice, and the other
    // two spheres stay excluded.
    frame(*ship, session, button(1));
    EXPECT_EQ(ship->lockMap.size(), 2u);
}

TEST_F(ShipTest, ReleasingTheLockFansRaysOutBackwardsAndHandsThemTheMarkers) {
    std::vector<Sphere*> enemies;
    // The distance grows with the index, so locking the nearest first takes the enemies in
    // creation order, one per frame.
    for (int i = 0; i < 5; ++i) enemies.push_back(new Sphere(ulk::vector4(100 + 10 * i, 50, 0, 1), 5));
    Player* ship = makeShip(session);
    for (int i = 0; i < 5; ++i) frame(*ship, session, button(1));
    ASSERT_EQ(ship->lockMap.size(), 5u);
    std::vector<LockOnMarker*> markers;
    // Collected before the release, which empties the map. The loop at the end pairs markers, rays
    // and enemies by index, so it needs the map's order.
    for (auto& entry : ship->lockMap) markers.push_back(entry.second.marker);
    // New objects are appended to the match's list, so the rays fired by the release are found
    // from this index on.
    const size_t before = game.getObjects().size();
    frame(*ship, session, 0);
    EXPECT_TRUE(ship->lockMap.empty());
    EXPECT_EQ(ship->lockCooldown, 4);  // 5, then this frame's count-down
    EXPECT_EQ(ship->muzzleLight.getDiffuse().x, 0.0f);
    EXPECT_NEAR(ship->muzzleLight.getDiffuse().z, 0.99f, 1e-6);

    std::vector<Ray*> rays;
    for (size_t i = before; i < game.getObjects().size(); ++i)
        if (Ray* r = dynamic_cast<Ray*>(game.getObjects()[i])) rays.push_back(r);
    ASSERT_EQ(rays.size(), 5u);
    // In degrees, growing by 1.5 for each pair and alternating in sign, so that the first ray goes
    // straight back.
    const float offsets[] = {0, -1.5f, 1.5f, -3, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rays[i]->owner, ship);
        EXPECT_EQ(rays[i]->target, enemies[i]);
        // The markers outlive the lock map: each now belongs to the ray that chases its target
        // instead of to the ship.
        EXPECT_EQ(markers[i]->owner, rays[i]);
        // From the nose, 20 ahead.
        EXPECT_EQ(bitsOf(rays[i]->getPosition()), bitsOf(ulk::vector4(20, 0, 0, 1)));
        // Straight back is 180 degrees; the fan alternates around it.
        const float a = angleOf(rays[i]->velocity);
        // Folds both ends of the angle range onto one offset from straight back: 178.5 becomes
        // -1.5 and -178.5 becomes 1.5.
        const float offset = a > 0 ? a - 180.0f : a + 180.0f;
        EXPECT_NEAR(offset, offsets[i], 1e-3) << i;
        EXPECT_NEAR(rays[i]->velocity.length(), 15.0f, 1e-4);
    }
}

TEST_F(ShipTest, ReleasingWithNothingLockedStillCoolsDownAndFlashes) {
    Player* ship = makeShip(session);
    frame(*ship, session, button(1));
    frame(*ship, session, 0);
    // The same 4 as after releasing five locks, so the cool-down does not depend on how many
    // targets there were.
    EXPECT_EQ(ship->lockCooldown, 4);
    EXPECT_NEAR(ship->muzzleLight.getDiffuse().z, 0.99f, 1e-6);
}

TEST_F(ShipTest, PushAttackShovesWhatIsAheadAndSpendsTheLevel) {
    Sphere* ahead = new Sphere(ulk::vector4(100, 0, 0, 1), 5);
    // This sphere is in front of the point 250 behind the ship from which the push is measured,
    // but behind the ship itself, and must stay untouched.
    Sphere* behind = new Sphere(ulk::vector4(-100, 0, 0, 1), 5);
    Sphere* aside = new Sphere(ulk::vector4(100, 150, 0, 1), 5);
    Player* ship = makeShip(session);
    // Level 0: nothing.
    frame(*ship, session, button(3));
    EXPECT_TRUE(ahead->accels.empty());
    // 280 is three steps of 80 and 40 over, which gives level 3, the highest.
    ship->setCharge(80 * 3.5f);
    ASSERT_EQ(ship->getChargeLevel(), 3);
    // Button 3 was down in the last frame. This frame lets it go, because the push answers to a
    // new press and not to a held button.
    frame(*ship, session, 0);
    frame(*ship, session, button(3));
    ASSERT_EQ(ahead->accels.size(), 1u);
    // From 250 behind the ship: 350 away, strength 3.5 + 8.5.
    EXPECT_NEAR(ahead->accels[0].x, 12.0f, 1e-4);
    EXPECT_EQ(ahead->accels[0].y, 0.0f);
    EXPECT_TRUE(behind->accels.empty());
    EXPECT_TRUE(aside->accels.empty());
    // One push spends all three levels, not just one.
    EXPECT_EQ(ship->getChargeLevel(), 0);
    EXPECT_EQ(ship->lockCooldown, 4);
    // Held, not pushed again.
    frame(*ship, session, button(3));
    EXPECT_EQ(ahead->accels.size(), 1u);
}

}  // namespace
