/*
 * Checks the hatch without a controler: its sizes, lid movement, damage, bounds and stream form.
 * The tests call open() and close() themselves and then tick the match, each update moving the lid
 * by one animation frame. Contacts and destruction are raised by helpers and take effect once the
 * match has settled or ticked. Most lid heights are compared exactly, so the expected values have
 * to be computed with matching float steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class HatchTest : public ::testing::Test {
protected:
    HatchTest() { resetGlobals(); }

    // The null controler leaves the hatch without a plan, so the lid moves when a test calls
    // open() or close().
    template <typename H>
    H* make() {
        H* h = new H(boost::intrusive_ptr<IControler>());
        game.settle();
        return h;
    }
    // Part 2 is the one that opening moves; its height is measured relative to the hatch.
    static float lidZ(const HatchBase* h) { return h->parts[2]->getRelativePosition().z; }

    EnemyMatch game;
};

ulk::Box boxOf(float x0, float y0, float z0, float x1, float y1, float z1) {
    return ulk::Box(ulk::vector4(x0, y0, z0, 1), ulk::vector4(x1, y1, z1, 1));
}

}  // namespace

TEST_F(HatchTest, SizesTakeTheirBodiesLivesBonusesAndParts) {
    SmallHatch* s = make<SmallHatch>();
    LargeHatch* l = make<LargeHatch>();
    EXPECT_EQ(s->getKind(), 0x402);
    EXPECT_EQ(s->getLife(), 30.0f);
    EXPECT_EQ(s->chargeBonus, 40.0f);
    EXPECT_EQ(l->getLife(), 80.0f);
    EXPECT_EQ(l->chargeBonus, 80.0f);
    // The small body measures 50 x 60 x 30 and the large one 100 x 100 x 30. Both begin at x = 0
    // and are centred on y and z.
    EXPECT_EQ(bitsOf(s->box), bitsOf(boxOf(0, -30, -15, 50, 30, 15)));
    EXPECT_EQ(bitsOf(l->box), bitsOf(boxOf(0, -50, -15, 100, 50, 15)));
    EXPECT_EQ(bitsOf(s->direction), bitsOf(ulk::vector4(0, 1, 0, 0)));
    EXPECT_EQ(bitsOf(s->parts[2]->box), bitsOf(boxOf(30, -20, -12, 50, 20, 10)));
    EXPECT_EQ(bitsOf(l->parts[6]->box), bitsOf(boxOf(0, -35, 15, 65, 35, 25)));
    // The parts sit at the hatch's own origin, so their offsets are in their boxes and not in
    // their positions.
    for (BoxModel* p : l->parts) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParent(), l);
        EXPECT_EQ(bitsOf(p->getRelativePosition()), bitsOf(ulk::vector4(0, 0, 0, 1)));
    }
    // An upgrade takes the small hatch's life from 30 to 75 and doubles the large one's; both
    // charge bonuses double.
    s->upgrade();
    l->upgrade();
    EXPECT_EQ(s->getLife(), 75.0f);
    EXPECT_EQ(s->chargeBonus, 80.0f);
    EXPECT_EQ(l->getLife(), 160.0f);
    EXPECT_EQ(l->chargeBonus, 160.0f);
}

TEST_F(HatchTest, TheLidRisesOnASineAndFallsOnACosine) {
    SmallHatch* s = make<SmallHatch>();
    LargeHatch* l = make<LargeHatch>();
    s->open();
    s->open();  // already open: ignored
    l->open();
    // The small lid needs 30 updates. Its height on update k is 25 * sin(k / 30 * 90 degrees), so
    // k = 15 gives about 17.7. Reordering the float operations below could break the exact
    // comparison.
    for (int k = 1; k <= 29; ++k) {
        game.tick();
        const float a = static_cast<float>(k) * (1.0f / 30.0f) * 90.0f * (3.14159265f / 180.0f);
        EXPECT_EQ(lidZ(s), 25.0f * std::sin(a)) << k;
        EXPECT_EQ(s->animState, 1);
    }
    // The last update lands on exactly 25 and returns animState to 0, while isOpen remains true.
    game.tick();
    EXPECT_EQ(lidZ(s), 25.0f);
    EXPECT_EQ(s->animState, 0);
    EXPECT_TRUE(s->isOpen);
    // The large lid needs 45 updates, so 30 + 14 leaves it one short of the top.
    game.ticks(14);  // 44 for the large one
    EXPECT_LT(lidZ(l), 25.0f);
    EXPECT_EQ(l->animState, 1);
    game.tick();
    EXPECT_EQ(lidZ(l), 25.0f);
    EXPECT_EQ(l->animState, 0);

    s->close();
    s->close();
    game.ticks(30);
    // The float cosine of 90 degrees is not exactly 0, hence the tolerance.
    EXPECT_NEAR(lidZ(s), 0.0f, 1e-5f);
    EXPECT_EQ(s->animState, 0);
    EXPECT_FALSE(s->isOpen);
}

TEST_F(HatchTest, ClosingDuringAnOpeningFollowsTheCosineFromTheSameFrame) {
    SmallHatch* s = make<SmallHatch>();
    s->open();
    game.ticks(10);
    // Closing keeps the frame count and changes the curve. The lid stands at 25 * sin(30 degrees)
    // = 12.5 after frame 10 and moves to 25 * cos(33 degrees), about 20.97, on frame 11. The
    // closing then ends on frame 30, after 20 updates instead of 30.
    s->close();
    EXPECT_EQ(s->animState, 2);
    game.tick();
    const float a = 11.0f * (1.0f / 30.0f) * 90.0f * (3.14159265f / 180.0f);
    EXPECT_EQ(lidZ(s), 25.0f * std::cos(a));
    game.ticks(19);
    EXPECT_EQ(s->animState, 0);
}

TEST_F(HatchTest, TerrainBreaksASmallHatchAndWearsALargeOne) {
    SmallHatch* s = make<SmallHatch>();
    LargeHatch* l = make<LargeHatch>();
    Sphere* rock = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404);
    touch(s, rock);
    touch(l, rock);
    game.settle();
    EXPECT_TRUE(s->isDestroyed());
    // The small hatch is destroyed outright: its life is not drawn down and still reads 30.
    EXPECT_EQ(s->getLife(), 30.0f);
    game.tick();
    EXPECT_FALSE(l->isDead());
    // The same contact costs the large hatch 3 of its 80.
    EXPECT_EQ(l->getLife(), 77.0f);

    // A sphere of the hatch's own kind, 0x402, wears it far less: 0.1, from 77 to 76.9.
    Sphere* enemy = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402);
    touch(l, enemy);
    game.settle();
    game.tick();
    EXPECT_FLOAT_EQ(l->getLife(), 76.9f);
}

TEST_F(HatchTest, DestructionLeavesAnImpactOfItsSizeUnlessFlagged) {
    SmallHatch* s = make<SmallHatch>();
    LargeHatch* l = make<LargeHatch>();
    SmallHatch* quiet = make<SmallHatch>();
    destroyWith(s, nullptr, 0);
    destroyWith(l, nullptr, 0);
    // Flag 1 suppresses the impact, yet the hatch still counts as destroyed. That is why three
    // destructions leave just one small and one medium impact.
    destroyWith(quiet, nullptr, 1);
    game.settle();
    EXPECT_EQ(game.all<SmallImpact>().size(), 1u);
    EXPECT_EQ(game.all<MediumImpact>().size(), 1u);
    EXPECT_TRUE(quiet->isDestroyed());
}

TEST_F(HatchTest, OutsideItsBoundItGoesUnlessASolidCarriesIt) {
    SmallHatch* free = make<SmallHatch>();
    free->setPosition(ulk::vector4(1600, 0, 0, 1));
    SmallHatch* carried = make<SmallHatch>();
    // The carrier stays at the origin, so it is the carried hatch alone that lies out at 1600.
    Sphere* carrier = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402);
    carried->setParent(carrier);
    carried->setPosition(ulk::vector4(1600, 0, 0, 1));
    game.ticks(2);
    EXPECT_TRUE(free->isDead());
    // Going out of bounds kills the hatch without destroying it.
    EXPECT_FALSE(free->isDestroyed());
    EXPECT_FALSE(carried->isDead());
}

// Parents that loop above the hatch carry nothing: the bound still holds
// and the update ends.
TEST_F(HatchTest, AParentLoopAboveItCountsAsNoCarrier) {
    SmallHatch* h = make<SmallHatch>();
    BoxModel* a = new BoxModel();
    BoxModel* b = new BoxModel();
    a->setParent(b);
    b->setParent(a);
    h->setParent(a);
    h->setPosition(ulk::vector4(1600, 0, 0, 1));
    game.ticks(2);
    EXPECT_TRUE(h->isDead());
    // Takes the loop apart so that nothing walking up the parents afterwards can run round it.
    a->setParent(nullptr);
    b->setParent(nullptr);
}

TEST_F(HatchTest, StreamFormRoundTripAndCutRecord) {
    SmallHatch* s = make<SmallHatch>();
    s->open();
    game.ticks(7);
    const std::vector<char> bytes = serialized(*s);
    // The hatch's own fields close the record: seven ids of 4 bytes, two 4-byte numbers and one
    // flag byte, 37 bytes in all. What precedes them is not compared here.
    Bytes tail;
    for (BoxModel* p : s->parts) tail.i32(p->getId());  // 7 parts
    tail.i32(1)                                          // animState: opening
        .i32(7)                                          // animFrame
        .u8(1);                                          // isOpen
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    SmallHatch* copy = registryRoundTrip<SmallHatch>(game, *s);
    ASSERT_NE(copy, nullptr);
    // The ids lead back to the live parts, so the copy shares its lid with s instead of getting
    // one of its own.
    EXPECT_EQ(copy->parts[2], s->parts[2]);
    EXPECT_EQ(copy->animFrame, 7);
    // The copy carries on with the same opening (both move the shared lid
    // to the same height).
    game.tick();
    EXPECT_EQ(copy->animFrame, 8);
    const float a = 8.0f * (1.0f / 30.0f) * 90.0f * (3.14159265f / 180.0f);
    EXPECT_EQ(lidZ(copy), 25.0f * std::sin(a));
    LargeHatch* l = make<LargeHatch>();
    registryRoundTrip<LargeHatch>(game, *l);

    expectCutRecordRaises(*l, 3);
}
