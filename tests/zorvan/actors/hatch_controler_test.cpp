/*
 * Drives hatch controlers through counted updates and checks on which update the hatch opens,
 * launches, closes and starts over. A controler reaches its LargeHatch either directly through
 * make() or from a hand-built record that passes through DeserializeControler, reconstructLinkage
 * and setControler in that order. Records are also compared byte for byte, written again and cut
 * short. The linkage queue outlives a single read, so it is emptied before records are read and
 * when the fixture ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Bolt.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class HatchControlerTest : public ::testing::Test {
protected:
    HatchControlerTest() { resetGlobals(); }
    // Reading a record queues its object ids until reconstructLinkage() resolves them. Some reads
    // here end in a throw, so entries could otherwise stay queued for the next test.
    ~HatchControlerTest() override { clearLinkageQueue(); }

    // The hatch shares ownership of c, so the caller's raw pointer stays usable as long as the
    // hatch keeps that controler. settle() does not advance the controler's frame, so the tests
    // count their updates from the return of this call.
    LargeHatch* make(IControler* c) {
        LargeHatch* h = new LargeHatch(boost::intrusive_ptr<IControler>(c));
        game.settle();
        return h;
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(HatchControlerTest, GeneratorOpensLaunchesClosesAndWaitsItsInterval) {
    Hatch_GenRushFighter* c = new Hatch_GenRushFighter();
    c->wait = 40;
    c->interval = 160;
    LargeHatch* h = make(c);
    // The wait of 40 passes in full first, so the hatch opens on update 41, launches 50 updates
    // later on 91 and closes 60 after that on 151.
    game.ticks(40);
    EXPECT_FALSE(h->isOpen);
    game.tick();  // 41st: open, and the lid starts in the same update
    EXPECT_TRUE(h->isOpen);
    EXPECT_GT(h->parts[2]->getRelativePosition().z, 0.0f);
    game.ticks(49);
    EXPECT_TRUE(game.all<Fighter>().empty());
    game.tick();  // 91st
    ASSERT_EQ(game.all<Fighter>().size(), 1u);
    game.ticks(59);
    EXPECT_TRUE(h->isOpen);
    game.tick();  // 151st
    EXPECT_FALSE(h->isOpen);
    game.ticks(50);  // 201st: the cycle restarts
    // On the restart the wait is taken from interval, so 160 replaces the first 40.
    EXPECT_EQ(c->frame, 0);
    EXPECT_EQ(c->wait, 160);
    // The second launch is due on 201 + 160 + 1 + 50 = 412; these 210 updates stop one short of
    // it.
    game.ticks(210);
    EXPECT_EQ(game.all<Fighter>().size(), 1u);
    game.tick();  // 412th
    EXPECT_EQ(game.all<Fighter>().size(), 2u);
    // A repeated cycle lasts the interval plus 161 updates, here 321, which puts the third launch
    // on 412 + 321 = 733.
    game.ticks(320);
    EXPECT_EQ(game.all<Fighter>().size(), 2u);
    game.tick();
    EXPECT_EQ(game.all<Fighter>().size(), 3u);
}

TEST_F(HatchControlerTest, LaunchesGoOnTheLayerWithTheHatchsDirectionAndGroup) {
    ChildLayer* carrier = new ChildLayer();
    Hatch_GenRushFighter* c = new Hatch_GenRushFighter();
    c->wait = 0;
    c->followDrift = true;
    LargeHatch* h = make(c);
    h->setParent(carrier);
    h->upgrade();
    // Without a wait the hatch opens on the first update and launches on the 51st.
    game.ticks(51);
    std::vector<Fighter*> f = game.all<Fighter>();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->getParent(), carrier);
    EXPECT_EQ(f[0]->getGroup(), h->getGroup());
    EXPECT_EQ(bitsOf(f[0]->getRelativePosition()), bitsOf(h->getCenter()));
    EXPECT_EQ(bitsOf(f[0]->direction), bitsOf(h->direction));
    EXPECT_TRUE(f[0]->upgraded);
    Fighter_Rush* rush = dynamic_cast<Fighter_Rush*>(f[0]->getControler().get());
    ASSERT_NE(rush, nullptr);
    EXPECT_EQ(rush->distance, 90.0f);
    // The generator's followDrift is handed on to the plan of the fighter it launches.
    EXPECT_TRUE(rush->drift);

    Hatch_GenMissileShell* m = new Hatch_GenMissileShell();
    m->wait = 0;
    LargeHatch* bare = make(m);  // no layer above it
    bare->upgrade();
    game.ticks(51);
    std::vector<Shell*> s = game.all<Shell>();
    ASSERT_EQ(s.size(), 1u);
    // The hatch is upgraded but its shell is not, unlike the fighter launched on a layer above.
    // The shell is not hung from the hatch in place of a layer either.
    EXPECT_FALSE(s[0]->upgraded);
    EXPECT_EQ(s[0]->getGroup(), bare->getGroup());
    EXPECT_NE(s[0]->getParent(), static_cast<GameObject*>(bare));
}

TEST_F(HatchControlerTest, MineThrowerThrowsAlongTheHatchsDirection) {
    ChildLayer* carrier = new ChildLayer();
    Hatch_MiniMine* c = new Hatch_MiniMine();
    c->wait = 0;
    c->interval = 5;
    LargeHatch* h = make(c);
    h->setParent(carrier);
    game.ticks(20);
    EXPECT_TRUE(game.all<MiniBurstMine>().empty());
    game.tick();  // cycle frame 20
    std::vector<MiniBurstMine*> m = game.all<MiniBurstMine>();
    ASSERT_EQ(m.size(), 1u);
    // The throw has speed 4 along the hatch's x and y, with z and w at 0. Comparing bits allows no
    // rounding difference.
    EXPECT_EQ(bitsOf(m[0]->velocity), bitsOf(ulk::vector4(4 * h->direction.x, 4 * h->direction.y, 0, 0)));
    EXPECT_EQ(m[0]->getGroup(), h->getGroup());
    game.ticks(20);  // 41st: closed
    EXPECT_FALSE(h->isOpen);
    // From the closing on 41 the cycle runs 20 more updates, waits the interval of 5 and opens on
    // 67. The next throw comes 20 later on 87, so these 45 updates end on 86.
    game.ticks(20 + 5 + 20);
    EXPECT_EQ(game.all<MiniBurstMine>().size(), 1u);
    game.tick();
    EXPECT_EQ(game.all<MiniBurstMine>().size(), 2u);
}

TEST_F(HatchControlerTest, BoltBatteriesFireNineteenBoltsOnce) {
    struct Row {
        const char* name;
        int32_t frame;
        int32_t wait;
        size_t bolts;
    };
    const Row rows[] = {
        {"class zorvan::Hatch_Bolt", 0, 7, 19},
        {"class zorvan::Hatch_Bolt2", 0, 0, 19},
        {"class zorvan::Hatch_Bolt", 601, 0, 0},
    };
    for (const Row& r : rows) {
        // A match per row keeps the bolts of one row out of the next row's count.
        EnemyMatch match;
        LargeHatch* h = new LargeHatch(boost::intrusive_ptr<IControler>());
        match.settle();
        Bytes rec;
        // The hatch has to exist before the record is written, since its id is what
        // reconstructLinkage() resolves.
        rec.str(r.name).i32(h->getId()).i32(r.frame).i32(r.wait);
        ulk::bbuffer b;
        b.write(rec.bytes.data(), rec.bytes.size());
        clearLinkageQueue();
        boost::intrusive_ptr<IControler> c = DeserializeControler(b);
        c->reconstructLinkage();
        h->setControler(c);
        // The time beyond the wait covers the whole battery, and a repeated battery within it
        // would push the count above 19.
        match.ticks(700 + r.wait);
        EXPECT_EQ(match.all<Bolt>().size(), r.bolts) << r.name << " " << r.frame;
        EXPECT_FALSE(h->isOpen) << r.name;
    }
}

TEST_F(HatchControlerTest, LaserOpensAfterItsWaitAndFiresFiftyFramesLater) {
    Hatch_Laser* c = new Hatch_Laser();
    c->wait = 260;
    LargeHatch* h = make(c);
    game.ticks(260);
    EXPECT_FALSE(h->isOpen);
    game.tick();
    EXPECT_TRUE(h->isOpen);
    game.ticks(49);
    EXPECT_EQ(c->laser, nullptr);
    game.tick();  // 311th
    ASSERT_NE(c->laser, nullptr);
    EXPECT_EQ(c->laser->getParent(), h);
    EXPECT_EQ(c->laser->getOwner(), h);
    EXPECT_EQ(c->laser->damage, 0.5f);
    EXPECT_EQ(c->laser->step, 25.0f);
    EXPECT_EQ(c->laser->growth, 20.0f);
    // Unlike the generators, the laser controler neither closes the hatch nor fires again during
    // these updates.
    game.ticks(100);
    EXPECT_EQ(game.all<Laser>().size(), 1u);
    EXPECT_TRUE(h->isOpen);
}

TEST_F(HatchControlerTest, RecordsGoldenBytesRoundTripsAndCutRecords) {
    Hatch_Laser* laser = new Hatch_Laser();
    LargeHatch* lh = make(laser);
    // This controler's default wait is 0, so the laser appears on update 51. It must exist before
    // the record is written, because its id is one of the fields.
    game.ticks(51);
    ASSERT_NE(laser->laser, nullptr);
    Hatch_GenRushFighter* rush = new Hatch_GenRushFighter();
    rush->followDrift = true;
    LargeHatch* rh = make(rush);
    Hatch_MiniMine* mine = new Hatch_MiniMine();
    LargeHatch* mh = make(mine);
    Hatch_GenMissileShell* shell = new Hatch_GenMissileShell();
    LargeHatch* sh = make(shell);

    struct Row {
        LargeHatch* hatch;
        Bytes record;
    };
    std::vector<Row> rows(4);
    rows[0].hatch = lh;
    rows[0].record.str("class zorvan::Hatch_Laser")
        .i32(lh->getId())               // hatch
        .i32(laser->laser->getId())     // laser
        .i32(51)                        // frame
        .i32(0);                        // wait
    rows[1].hatch = rh;
    rows[1].record.str("class zorvan::Hatch_GenRushFighter")
        .i32(rh->getId())  // hatch
        .i32(0)            // frame
        .i32(120)          // wait
        .i32(150)          // interval
        .u8(1);            // followDrift
    rows[2].hatch = mh;
    rows[2].record.str("class zorvan::Hatch_MiniMine")
        .i32(mh->getId())  // hatch
        .i32(0)            // frame
        .i32(240)          // wait
        .i32(100);         // interval
    rows[3].hatch = sh;
    rows[3].record.str("class zorvan::Hatch_GenMissileShell")
        .i32(sh->getId())  // hatch
        .i32(0)            // frame
        .i32(120)          // wait
        .i32(150)          // interval
        .u8(0);            // followDrift
    for (Row& r : rows) {
        ulk::bbuffer b;
        SerializeControler(b, r.hatch->getControler());
        const std::vector<char> bytes = b.bytes();
        EXPECT_EQ(hex(bytes), hex(r.record.bytes));

        // The ids name live objects of this match. Once linked, the queue must be empty, or some
        // id was left unresolved.
        clearLinkageQueue();
        boost::intrusive_ptr<IControler> read = DeserializeControler(b);
        ASSERT_TRUE(read);
        read->reconstructLinkage();
        EXPECT_TRUE(getLinkageQueue().empty());
        ulk::bbuffer again;
        SerializeControler(again, read);
        EXPECT_EQ(hex(again.bytes()), hex(bytes));

        // Dropping one byte cuts into the last field, and the read must throw instead of returning
        // a partly filled controler.
        ulk::bbuffer cut;
        cut.write(bytes.data(), bytes.size() - 1);
        clearLinkageQueue();
        EXPECT_THROW(DeserializeControler(cut), Error);
    }
    // The copy's controler points to the same laser object, because the id is looked up in the
    // running match.
    EXPECT_EQ(dynamic_cast<Hatch_Laser*>(registryRoundTrip<LargeHatch>(game, *lh)->getControler().get())->laser,
              laser->laser);

    // A laser id that names the hatch itself is refused.
    Bytes wrong;
    wrong.str("class zorvan::Hatch_Laser").i32(lh->getId()).i32(lh->getId()).i32(0).i32(0);
    ulk::bbuffer wb;
    wb.write(wrong.bytes.data(), wrong.bytes.size());
    clearLinkageQueue();
    // Reading alone succeeds, as the id is not yet resolved; the mismatch shows when
    // reconstructLinkage() finds a hatch where a laser is expected.
    boost::intrusive_ptr<IControler> bad = DeserializeControler(wb);
    EXPECT_THROW(bad->reconstructLinkage(), Error);
}
