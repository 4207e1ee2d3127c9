/*
 * Tests the laser beam, the LaserBit that carries one into place and fires it, and the
 * PararelLaser that lets such bits out in volleys. A beam is a row of sample points, step apart,
 * that grows each frame and is cut at the first solid it can't pass. The frame() helper updates
 * one object and then settles messages for all, so tests decide themselves who moves and in which
 * order. Objects end through their own updates: a beam fades once released, and a beam whose owner
 * dies is released.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/actors/support/PlayerKit.h"
#include "zorvan/actors/support/ShipKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// An enemy stand-in for the organiser's owner.
class Gunner : public IEnemy {
public:
    // Adds itself to the current match, so one can be made only while a match exists. It has no
    // collision shape, and beams that start at its place are not stopped by it.
    explicit Gunner(const ulk::vector4& p) : position_(p) { getCurrentGame()->addObject(this); }
    ulk::ICollision* getCollision() override { return nullptr; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    float getLife() const override { return 10; }

private:
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
};

class LaserTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }

    // A laser from the origin along +x, hanging on an anchor.
    Laser* laserFrom(GameObject* owner) {
        Laser* l = new Laser(owner);
        // Handles the messages from creation before the first step. The owner may be null, which
        // several tests use for a beam that belongs to nobody.
        l->processMessages();
        return l;
    }
    // Only the given object is updated, while messages are settled for the whole match. A laser
    // and its bit therefore have to be stepped separately.
    void frame(GameObject& o) {
        stepObject(o);
        settleAll(game.getObjects());
    }
    // Bits come in the match's list order. The volley test relies on this being the order in which
    // they were created.
    std::vector<LaserBit*> bits() {
        std::vector<LaserBit*> found;
        for (GameObject* o : game.getObjects())
            if (LaserBit* b = dynamic_cast<LaserBit*>(o)) found.push_back(b);
        return found;
    }

    ShapeMatch game;
};

TEST_F(LaserTest, StreamFormAndRoundTrip) {
    Probe* owner = new Probe();
    Ledger* team = new Ledger();
    Laser* l = laserFrom(owner);
    l->setParent(owner);
    l->setTeam(team);
    for (int i = 0; i < 2; ++i) stepObject(*l);
    ulk::bbuffer out;
    l->serialize(out);
    // The inherited part is taken from the base class itself, so the expected bytes spell out just
    // the laser's own fields.
    ulk::bbuffer base;
    l->Base::serialize(base);
    Bytes expected;
    expected.bytes = base.bytes();
    expected.i32(5);  // points: lengths 20 at step 5 give samples 0..4
    for (int i = 0; i < 5; ++i) expected.vec4(5.0f * i, 0, 0, 1);
    expected.i32(owner->getId())
        .i32(0)      // group: the owner is no solid
        .f32(1.5f)   // damage
        .f32(20)     // length
        .f32(5)      // step
        .f32(10)     // growth
        .i32(2)      // max hits
        .u8(0)       // released
        .f32(1);     // alpha
    EXPECT_EQ(hex(out.bytes()), hex(expected.bytes));
    EXPECT_EQ(l->getKind(), 0x08);
    EXPECT_EQ(l->getDrawPriority(), 9.0f);

    Laser* copy = registryRoundTrip<Laser>(game, *l);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, owner);
    EXPECT_EQ(copy->getParent(), owner);
    EXPECT_EQ(copy->getTeam(), team);
    EXPECT_EQ(copy->points.size(), 5u);
}

TEST_F(LaserTest, StopsAtTheFirstSolidAndDamagesItOncePerFrame) {
    Probe* owner = new Probe();
    // Samples lie 5 apart and reach 5 around them, so with the wall's radius of 8 anything from 39
    // on touches: the sample at 40 is the first. Points 0 to 40 make 9.
    Sphere* wall = new Sphere(ulk::vector4(52, 0, 0, 1), 8);
    Laser* l = laserFrom(owner);
    for (int i = 0; i < 10; ++i) frame(*l);
    // Samples within 5 + 8 of the wall's centre touch it; the first is at 40.
    EXPECT_EQ(l->length, 40.0f);
    EXPECT_EQ(l->points.size(), 9u);
    // Growth of 10 a frame gives 10, 20, 30 and then 40, so frames 4 to 10 hurt the wall: 7 x 1.5
    // = 10.5. The owner counts as sender and the beam as source.
    EXPECT_EQ(wall->damage, 1.5f * 7);  // from the fourth frame, when it reached 40
    ASSERT_FALSE(wall->senders.empty());
    EXPECT_EQ(wall->senders[0], owner);
    EXPECT_EQ(wall->sources[0], l);
}

TEST_F(LaserTest, PassesTwoWeakDebrisPiecesAndEndsAtTheThird) {
    // With radius 2 each piece is touched from 7 away. The beam has two passes to spend, on the
    // pieces at 20 and 40. The third stops it but is still hurt, and the fourth is never reached.
    Piece* a = new Piece(ulk::vector4(20, 0, 0, 1), 2, 1);
    Piece* b = new Piece(ulk::vector4(40, 0, 0, 1), 2, 1);
    Piece* c = new Piece(ulk::vector4(60, 0, 0, 1), 2, 1);
    Piece* d = new Piece(ulk::vector4(80, 0, 0, 1), 2, 1);
    Laser* l = laserFrom(nullptr);
    for (int i = 0; i < 10; ++i) frame(*l);
    EXPECT_GT(a->damage, 0.0f);
    EXPECT_GT(b->damage, 0.0f);
    EXPECT_GT(c->damage, 0.0f);
    EXPECT_EQ(d->damage, 0.0f);
    // The sample at 55 touches the third piece.
    EXPECT_EQ(l->length, 55.0f);
}

TEST_F(LaserTest, EndsInsideTheFarBoxAndFadesWhenReleasedWithoutHurting) {
    Laser* l = laserFrom(nullptr);
    // One huge step would carry the beam far beyond the playing field. It ends at the last sample
    // inside, 995, so the next one at 1000 already counts as outside.
    l->growth = 5000;
    frame(*l);
    EXPECT_EQ(l->points.back().x, 995.0f);
    EXPECT_EQ(l->length, 995.0f);

    Sphere* wall = new Sphere(ulk::vector4(500, 0, 0, 1), 8);
    l->released = true;
    // Starts at 1 because the frame() call just below belongs to the count. The fade takes 41
    // frames in all, from release to death.
    int frames = 1;
    frame(*l);
    EXPECT_EQ(wall->damage, 0.0f);
    EXPECT_LT(l->length, 500.0f);  // still stopped by solids
    while (!l->isDead() && frames < 100) {
        frame(*l);
        ++frames;
    }
    EXPECT_EQ(frames, 41);
    EXPECT_TRUE(l->isDestroyed());
}

TEST_F(LaserTest, OwnersDeathReleasesIt) {
    Probe* owner = new Probe();
    Laser* l = laserFrom(owner);
    game.sync().sendKillMessage(nullptr, owner);
    owner->processMessages();
    // The laser learns of the death in its own next update. It then lets go of the owner pointer
    // as well, so nothing is left pointing at a dead object.
    frame(*l);
    EXPECT_TRUE(l->released);
    EXPECT_EQ(l->owner, nullptr);
}

TEST_F(LaserTest, BitGlidesFiresAndEndsItsLaser) {
    Gunner* owner = new Gunner(ulk::vector4(0, 0, 0, 1));
    LaserBit* bit = createLaserBit(ulk::vector4(100, 0, 0, 1), owner, ulk::vector4(0, 0, 0, 1),
                                   ulk::vector4(0, 1, 0, 1), 20);
    bit->processMessages();
    EXPECT_EQ(bit->getKind(), 0x10);
    EXPECT_EQ(bit->getDrawPriority(), 1.1f);
    // The glide eases in along a quarter sine over 20 frames: halfway is 100 x sin 45 degrees,
    // about 70.7, not 50.
    for (int i = 0; i < 10; ++i) frame(*bit);
    EXPECT_NEAR(bit->getPosition().x, 100 * std::sin(45 * 3.14159265f / 180), 1e-3);
    for (int i = 0; i < 10; ++i) frame(*bit);
    EXPECT_NEAR(bit->getPosition().x, 100.0f, 1e-4);
    // 10 + 10 + 29 updates bring the bit to age 49, one short of firing.
    for (int i = 0; i < 29; ++i) frame(*bit);
    EXPECT_EQ(bit->laser, nullptr);
    frame(*bit);  // age 50
    ASSERT_NE(bit->laser, nullptr);
    Laser* l = bit->laser;
    EXPECT_EQ(l->owner, owner);
    // The bit's beam is set up unlike a plain one: samples 25 apart instead of 5, and 0.5 damage
    // instead of 1.5.
    EXPECT_EQ(l->step, 25.0f);
    EXPECT_EQ(l->damage, 0.5f);
    EXPECT_EQ(l->growth, 20.0f);
    // Three frames of growth by 20 make the beam 60 long, enough for samples at 0, 25 and 50. The
    // check needs two of them to measure the direction.
    for (int i = 0; i < 3; ++i) frame(*l);
    // Along the bit's facing.
    ASSERT_GE(l->points.size(), 2u);
    EXPECT_NEAR(l->points[1].y - l->points[0].y, 25.0f, 1e-4);
    // By age 130 the bit has released its beam. The beam itself is not stepped in this loop and so
    // has not begun to fade.
    for (int i = 0; i < 80; ++i) frame(*bit);
    EXPECT_TRUE(l->released);

    ulk::bbuffer record;
    SerializeObject(record, *bit);
    LaserBit* copy = registryRoundTrip<LaserBit>(game, *bit);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->laser, l);
    EXPECT_EQ(copy->owner, owner);

    int frames = 0;
    while (!bit->isDead() && frames < 100) {
        // The beam fades through its own updates, so it has to be stepped along with the bit. The
        // bound of 100 keeps a bit that never ends from hanging the test.
        frame(*l);
        frame(*bit);
        ++frames;
    }
    EXPECT_TRUE(bit->isDead());
}

TEST_F(LaserTest, OrganiserLetsBitsOutInAWideningV) {
    Gunner* owner = new Gunner(ulk::vector4(0, 0, 0, 1));
    // One volley means one bit, sent 50 ahead of the owner towards the target: from 0, 0 towards
    // 0, 100 that is 0, 50. The organiser is dead straight afterwards.
    PararelLaser* single = new PararelLaser(ulk::vector4(0, 100, 0, 1), owner, 65, 1);
    single->processMessages();
    EXPECT_EQ(single->getKind(), 0);
    frame(*single);
    EXPECT_EQ(bits().size(), 1u);
    EXPECT_TRUE(single->isDead());
    EXPECT_EQ(bitsOf(bits()[0]->destination), bitsOf(ulk::vector4(0, 50, 0, 1)));

    PararelLaser* pair = new PararelLaser(ulk::vector4(100, 0, 0, 1), owner, 65, 3);
    pair->processMessages();
    for (int i = 0; i < 11; ++i) frame(*pair);
    std::vector<LaserBit*> all = bits();
    // One bit is left from the single organiser, and the first volley adds one in the middle. The
    // second adds a pair, so the two new ones are at index 2 and 3. The expected x is 50 - 32.5 =
    // 17.5.
    ASSERT_EQ(all.size(), 4u);
    // Second volley: t = 65 to each side, 32.5 behind the point 50 ahead.
    EXPECT_NEAR(all[2]->destination.x, 17.5f, 1e-4);
    EXPECT_NEAR(all[2]->destination.y, 65.0f, 1e-4);
    EXPECT_NEAR(all[3]->destination.y, -65.0f, 1e-4);
    // Bits start at the owner's place and have not moved, since only the organiser is stepped
    // here.
    EXPECT_EQ(bitsOf(all[2]->getPosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    EXPECT_FALSE(pair->isDead());
    for (int i = 0; i < 10; ++i) frame(*pair);
    // The third and last volley adds another pair, 4 + 2 = 6, and ends the organiser.
    EXPECT_EQ(bits().size(), 6u);
    EXPECT_TRUE(pair->isDead());

    PararelLaser* copy = registryRoundTrip<PararelLaser>(game, *pair);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, owner);
}

TEST_F(LaserTest, HostileRecordsAreErrors) {
    Laser* l = laserFrom(nullptr);
    // A step of zero would put all samples on one spot, so such a record is turned away when it is
    // read.
    l->step = 0;
    ulk::bbuffer record;
    SerializeObject(record, *l);
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(record), Error);
    l->step = 5;
    ulk::bbuffer body;
    l->Base::serialize(body);
    // Puts a huge point count right after the base fields with no points behind it. The reader has
    // to compare the count with the bytes that remain before it trusts it.
    ulk::writeInt32(body, 0x7FFFFFFFu);  // points beyond the bytes
    clearLinkageQueue();
    EXPECT_THROW(Laser read(body), Error);
    // Reads that break off may leave links waiting. This fixture has no destructor that clears the
    // queue, so the test does it.
    clearLinkageQueue();
}

}  // namespace
