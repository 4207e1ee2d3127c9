/*
 * Checks the three kinds of mine: how they are built, how they move, what sets them off and what
 * they leave behind. A contact only queues a destroy message; processing it creates the burst or
 * gravity well, so some tests look at the queue and others at the objects that appear in the
 * match. A mine owns no other state than its body, three bars and a frame counter that the stream
 * tests follow to the last byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Gravity.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/Message.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class MineTest : public ::testing::Test {
protected:
    MineTest() { resetGlobals(); }
    template <typename M>
    M* make(const ulk::vector4& at = ulk::vector4(0, 0, 0, 1)) {
        M* m = new M();
        m->setPosition(at);
        m->processMessages();
        // The bars are objects with queues of their own, which the mine's processMessages() does
        // not empty.
        for (BoxModel* part : m->parts) part->processMessages();
        return m;
    }
    EnemyMatch game;
};

TEST_F(MineTest, MinesAreBuiltWithTheirBodyBarsAndSpin) {
    const size_t draws = game.draws;
    BurstMine* big = make<BurstMine>();
    EXPECT_EQ(game.draws - draws, 3u) << "the spin axis";
    EXPECT_EQ(big->getLife(), 15.0f);
    EXPECT_EQ(big->rotSpeed, 1.0f);
    EXPECT_EQ(big->maxSpeed, 1.0f);
    EXPECT_EQ(big->deceleration, 0.95f);
    EXPECT_EQ(bitsOf(big->box), bitsOf(ulk::Box(ulk::vector4(15, 15, 15, 1))));
    EXPECT_EQ(big->frame, 0);
    // Bar i is the long one along axis i. Its long value is one and a half times the body's: 22.5
    // for a body of 15, and 15 for the small mine's 10.
    const ulk::vector4 bigBars[3] = {ulk::vector4(22.5f, 10, 10, 1), ulk::vector4(10, 22.5f, 10, 1),
                                     ulk::vector4(10, 10, 22.5f, 1)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(big->parts[i], nullptr);
        EXPECT_EQ(big->parts[i]->getParent(), big);
        EXPECT_EQ(bitsOf(big->parts[i]->box), bitsOf(ulk::Box(bigBars[i])));
    }
    EXPECT_EQ(big->getFractionCount(), 0);
    EXPECT_EQ(big->getExplodeCount(), 3);

    MiniBurstMine* small = make<MiniBurstMine>();
    EXPECT_EQ(small->getLife(), 5.0f);
    EXPECT_EQ(bitsOf(small->box), bitsOf(ulk::Box(ulk::vector4(10, 10, 10, 1))));
    EXPECT_EQ(bitsOf(small->parts[1]->box), bitsOf(ulk::Box(ulk::vector4(7, 15, 7, 1))));
    EXPECT_EQ(small->getExplodeCount(), 1);
    EXPECT_EQ(small->getParent(), getGlobals());
}

TEST_F(MineTest, WithoutAShipTheMineOnlySlowsDown) {
    BurstMine* m = make<BurstMine>(ulk::vector4(0, 0, 10, 1));
    m->setVel(ulk::vector4(3, 0, 0, 0));
    game.stepOne(m);
    // The speed drops before the move: 3 * 0.95 = 2.85 is both the new velocity and the distance
    // covered in this frame.
    EXPECT_FLOAT_EQ(m->velocity.x, 3 * 0.95f);
    EXPECT_EQ(m->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(m->getRelativePosition().x, 3 * 0.95f);
    // Height shrinks by the same factor, from 10 to 9.5, although the velocity has no z part.
    EXPECT_FLOAT_EQ(m->getRelativePosition().z, 10 * 0.95f);  // sinks into the play plane
    EXPECT_EQ(m->frame, 1);
}

TEST_F(MineTest, MineDriftsTowardsTheNearestShip) {
    game.seat(new Ship(0, nullptr, ulk::vector4(0, 300, 0, 1)));
    game.seat(new Ship(0, nullptr, ulk::vector4(900, 0, 0, 1)));  // farther
    BurstMine* m = make<BurstMine>();
    game.stepOne(m);
    // Exactly 0, so the farther ship on the x axis adds no pull at all; the nearer one at y = 300
    // gives the whole change.
    EXPECT_EQ(m->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(m->velocity.y, 0.025f);
    EXPECT_FLOAT_EQ(m->getRelativePosition().y, 0.025f);
}

TEST_F(MineTest, LeavingThePlayBoxKillsSilently) {
    // The velocity slows to 0.95 before the move, which takes the mine from 499.5 to 500.45 and so
    // out of the play box.
    BurstMine* m = make<BurstMine>(ulk::vector4(499.5f, 0, 0, 1));
    m->setVel(ulk::vector4(1, 0, 0, 0));
    game.stepOne(m);
    EXPECT_TRUE(m->isDead());
    EXPECT_FALSE(m->isDestroyed());
    // A kill, unlike a destroy, leaves no burst.
    EXPECT_TRUE(objectsOf<MineBurst>(game).empty());
}

TEST_F(MineTest, TouchingASolidThatIsNotDebrisSetsItOffInThePartnersName) {
    struct Case {
        uint16_t kind;
        bool destroyed;
    } cases[] = {{0x401, true}, {0x404, true}, {0x408, true}, {0xC02, false}, {0x010, false}};
    for (const Case& c : cases) {
        BurstMine* m = make<BurstMine>();
        Partner* partner = new Partner(c.kind);
        touch(m, partner, ulk::vector4(1, 0, 0, 0));
        // Read without processing, so the destroy message is still there as the newest entry. The
        // check for an empty queue comes first because back() is undefined on an empty vector.
        const std::vector<Message*>& queue = m->getMessages();
        const bool sent = !queue.empty() && queue.back()->getType() == Message::kDestroy;
        EXPECT_EQ(sent, c.destroyed) << c.kind;
        if (sent) {
            EXPECT_EQ(queue.back()->sender, partner);
        }
    }
}

TEST_F(MineTest, GravityMineIsPushedAsideAndOnlyAShipSetsItOffUncredited) {
    GravityMine* m = make<GravityMine>(ulk::vector4(10, 0, 0, 1));
    touch(m, new Partner(0xC02), ulk::vector4(0, 2, 0, 0));
    touch(m, new Partner(0x404), ulk::vector4(1, 0, 0, 0));
    // Each contact vector is added to the position: (10, 0) + (0, 2) + (1, 0) = (11, 2). Neither
    // contact queues a message.
    EXPECT_EQ(bitsOf(m->getRelativePosition()), bitsOf(ulk::vector4(11, 2, 0, 1)));
    EXPECT_TRUE(m->getMessages().empty());
    Ship* ship = new Ship(0);
    // With a bonus set, a ship that was credited would gain charge, so the 0 checked below has a
    // meaning.
    m->chargeBonus = 5;
    touch(m, ship, ulk::vector4(0, 0, 0, 0));
    ASSERT_FALSE(m->getMessages().empty());
    EXPECT_EQ(m->getMessages().back()->getType(), Message::kDestroy);
    EXPECT_EQ(m->getMessages().back()->sender, nullptr);
    // The well appears only now, when the queued destroy message is carried out.
    m->processMessages();
    EXPECT_TRUE(m->isDestroyed());
    EXPECT_EQ(ship->charge, 0.0f);
    const std::vector<Gravity*> wells = objectsOf<Gravity>(game);
    ASSERT_EQ(wells.size(), 1u);
    EXPECT_EQ(wells[0]->getPosition().z, 0.0f);
}

TEST_F(MineTest, BurstMineLeavesItsBurstAndASmallImpactUnlessTheValueIsSet) {
    BurstMine* shot = make<BurstMine>(ulk::vector4(40, 0, 20, 1));
    Ship* ship = new Ship(0);
    // The last argument is the value carried by the destruction: 0 here, which brings an impact as
    // well as the burst.
    destroyWith(shot, ship, 0);
    std::vector<MineBurst*> bursts = objectsOf<MineBurst>(game);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->radius, 35.0f);
    EXPECT_EQ(bursts[0]->duration, 60);
    // The burst takes the mine's exact position, height included.
    EXPECT_EQ(bitsOf(bursts[0]->getPosition()), bitsOf(shot->getPosition()));
    const std::vector<SmallImpact*> impacts = objectsOf<SmallImpact>(game);
    EXPECT_EQ(impacts.size(), 1u);

    BurstMine* removed = make<BurstMine>();
    destroyWith(removed, nullptr, 1);
    // Counts run over the whole match, so the first mine's objects are included: a second burst
    // has come, while the impacts stay at one.
    EXPECT_EQ(objectsOf<MineBurst>(game).size(), 2u);
    EXPECT_EQ(objectsOf<SmallImpact>(game).size(), 1u) << "no impact for a non-zero value";
}

TEST_F(MineTest, MiniBurstMineLeavesASmallBurstAndPushesWhatIsNear) {
    MiniBurstMine* m = make<MiniBurstMine>(ulk::vector4(0, 0, 0, 1));
    Partner* near = new Partner(0x402);  // Block sits at the origin
    // It shares the mine's position, so it is within reach of the push. It is not processed
    // afterwards, which keeps the push visible in its queue.
    destroyWith(m, nullptr, 0);
    std::vector<MineBurst*> bursts = objectsOf<MineBurst>(game);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->radius, 25.0f);
    EXPECT_EQ(bursts[0]->duration, 30);
    bool pushed = false;
    // Other messages may be queued as well, so one acceleration message anywhere is enough.
    for (const Message* msg : near->getMessages()) pushed = pushed || msg->getType() == Message::kAccel;
    EXPECT_TRUE(pushed);
}

TEST_F(MineTest, StreamFormAddsTheBarIdsAndTheFrame) {
    BurstMine* m = make<BurstMine>(ulk::vector4(5, 6, 0, 1));
    // Brings the frame counter to 1, so that the last field of the record is not zero.
    game.stepOne(m);
    for (BoxModel* part : m->parts) part->processMessages();
    ulk::bbuffer base;
    // Goes one level below MineBase, so the bar ids and the frame are exactly what remains to be
    // added by hand.
    m->MineBase::Base::serialize(base);
    const std::vector<char> expected = concatBytes(base.bytes(), Bytes()
                                                                     .i32(m->parts[0]->getId())  // bar along x
                                                                     .i32(m->parts[1]->getId())  // bar along y
                                                                     .i32(m->parts[2]->getId())  // bar along z
                                                                     .i32(1)                     // frame
                                                                     .bytes);
    EXPECT_EQ(hex(serialized(*m)), hex(expected));

    BurstMine* copy = registryRoundTrip<BurstMine>(game, *m);
    ASSERT_NE(copy, nullptr);
    // The copy takes no bars of its own: the stored ids resolve to the original's bars in the same
    // match.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->parts[i], m->parts[i]);
    EXPECT_EQ(copy->frame, 1);
    ASSERT_NE(registryRoundTrip<GravityMine>(game, *make<GravityMine>()), nullptr);
    ASSERT_NE(registryRoundTrip<MiniBurstMine>(game, *make<MiniBurstMine>()), nullptr);

    const char* names[] = {"class zorvan::BurstMine", "class zorvan::GravityMine", "class zorvan::MiniBurstMine"};
    GameObject* objects[] = {m, make<GravityMine>(), make<MiniBurstMine>()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recordName(*objects[i]), names[i]);
    }
}

TEST_F(MineTest, BarIdThatIsNotABoxModelRejectsTheRead) {
    BurstMine* m = make<BurstMine>();
    std::vector<char> bytes = serialized(*m);
    // The first bar id sits 16 bytes before the end; point it at the mine.
    const uint32_t self = m->getId();
    // The record ends in three ids and the frame, 4 bytes each, which makes 16. The id is written
    // low byte first, as the stream stores it.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 16 + i] = static_cast<char>((self >> (8 * i)) & 0xFF);
    ulk::bbuffer in;
    in.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    clearLinkageQueue();
    // Building the object succeeds because an id is just a number at this stage. The type is
    // checked when linking looks up the object behind it.
    BurstMine* copy = new BurstMine(in);
    game.adopt(copy);
    EXPECT_THROW(copy->reconstructLinkage(), Error);
    // The failed link may leave entries behind, which the next read must not meet.
    clearLinkageQueue();
    // Removes half of the frame counter. This time the constructor itself throws, before any
    // linking.
    bytes.resize(bytes.size() - 2);
    ulk::bbuffer cut;
    cut.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_THROW(BurstMine{cut}, Error);
    clearLinkageQueue();
}

}  // namespace
