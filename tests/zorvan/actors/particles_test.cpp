/*
 * Checks the pooled particles and the sets that update and write them. Creating a particle through
 * its TCache also puts it on its set's live list; an update of the set advances the live ones, and
 * those that have ended go back to the pool in that same update. The sets are reached through
 * static accessors, and the tests step one kind at a time. The last part checks how one batch
 * record becomes four vertices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

std::vector<char> serialized(const Particle& p) {
    ulk::bbuffer b;
    p.serialize(b);
    return b.bytes();
}

class Particles : public ::testing::Test {
protected:
    // The registry is reached through a free function and not through the fixture, so entries left
    // by one test would count in the next.
    void TearDown() override { getImpactRegistry().clear(); }

    // One update of the set of kind T.
    template <typename T>
    void stepSet() {
        T::Drawer::getInstance()->onUpdate(nullptr);
    }
    template <typename T>
    size_t liveCount() {
        ParticleSet<T>* set = ParticleSet<T>::peekInstance();
        return set ? set->live.size() : 0;
    }

    // Hands every queued message (the sets' ConstructMessages) to its object.
    void settle() {
        // The list is copied so that the loop stays valid if handling a message adds objects to
        // the match.
        std::vector<GameObject*> objects = game.getObjects();
        for (GameObject* o : objects) o->processMessages();
    }

    TestMatch game;
};

TEST_F(Particles, FlashShrinksByTwoAndGoesBackToItsPoolInTheUpdateItDies) {
    spawnFlash(ulk::vector4(1, 2, 3, 1), 5);
    Flash* flash = Flash::Drawer::getInstance()->live.at(0);
    EXPECT_EQ(bitsOf(flash->getScale()), bitsOf(ulk::vector4(5, 5, 5, 1)));
    const size_t freeBefore = TCache<Flash>::getInstance().getFreeCount();

    // The size falls 5, 3, 1, and the third step would make it -1, so the flash ends there. The
    // scale follows the size in each update.
    const float sizes[] = {3, 1};
    for (float size : sizes) {
        stepSet<Flash>();
        ASSERT_EQ(liveCount<Flash>(), 1u);
        EXPECT_EQ(flash->size, size);
        EXPECT_EQ(bitsOf(flash->getScale()), bitsOf(ulk::vector4(size, size, size, 1)));
    }
    stepSet<Flash>();
    EXPECT_EQ(liveCount<Flash>(), 0u);
    EXPECT_TRUE(Flash::Drawer::getInstance()->dead.empty());
    EXPECT_EQ(TCache<Flash>::getInstance().getFreeCount(), freeBefore + 1);

    // The next flash reuses the released storage.
    Flash* next = TCache<Flash>::getInstance().create();
    // The pool hands back the storage just released, so the fields must be reset on creation: size
    // is 0 again and dead is cleared.
    EXPECT_EQ(next, flash);
    EXPECT_EQ(next->size, 0.0f);
    EXPECT_FALSE(next->dead);
}

TEST_F(Particles, DeadParticlesLeaveTheListKeepingTheOrderOfTheOthers) {
    spawnFlash(ulk::vector4(0, 0, 0, 1), 10);
    // Size 2 reaches exactly 0 after one step, which is already the end; the two of size 10 go on
    // at 8.
    spawnFlash(ulk::vector4(0, 0, 0, 1), 2);
    spawnFlash(ulk::vector4(0, 0, 0, 1), 10);
    std::vector<Flash*> before = Flash::Drawer::getInstance()->live;
    stepSet<Flash>();
    ASSERT_EQ(liveCount<Flash>(), 2u);
    EXPECT_EQ(Flash::Drawer::getInstance()->live[0], before[0]);
    EXPECT_EQ(Flash::Drawer::getInstance()->live[1], before[2]);
}

TEST_F(Particles, RingsGrowFadeAndDieOnScaleOrAlpha) {
    RedRing* ring = TCache<RedRing>::getInstance().create();
    EXPECT_EQ(ring->ringScale, 10.0f);
    EXPECT_EQ(ring->growth, 2.0f);
    EXPECT_EQ(ring->alpha, 1.5f);
    EXPECT_EQ(ring->fade, 0.01f);
    // The scale does not reflect ringScale until the first update, which sets it to 10 + 2 = 12.
    EXPECT_EQ(bitsOf(ring->getScale()), bitsOf(ulk::vector4(1, 1, 1, 1)));
    stepSet<RedRing>();
    EXPECT_EQ(bitsOf(ring->getScale()), bitsOf(ulk::vector4(12, 12, 12, 1)));

    // Negative growth: dead as soon as the scale reaches 0, though opaque.
    ring->ringScale = 4;
    // With growth -2 the scale goes 4, 2, 0, so the first step leaves the ring alive and the
    // second ends it. By then alpha is still about 1.47, which rules out fading as the cause.
    ring->growth = -2;
    stepSet<RedRing>();
    EXPECT_EQ(liveCount<RedRing>(), 1u);
    stepSet<RedRing>();
    EXPECT_EQ(liveCount<RedRing>(), 0u);
}

TEST_F(Particles, RingWithDefaultsIsOpaqueFiftyFramesThenFadesOverAHundred) {
    BlueRing* ring = TCache<BlueRing>::getInstance().create();
    int frames = 0;
    int opaque = 0;
    while (liveCount<BlueRing>() > 0 && frames < 1000) {
        // The sample is taken before the step, so the starting alpha counts. Full opacity covers
        // alpha 1.50 down to 1.00, which is 51 values, and 1.5 / 0.01 gives 150 frames in all.
        BatchRecord record;
        ring->writeMatrix(record);
        if (record.color[3] == 255) ++opaque;
        stepSet<BlueRing>();
        ++frames;
    }
    // Float steps of 0.01 from 1.5 land on either side of the exact count.
    EXPECT_NEAR(frames, 150, 1);
    EXPECT_NEAR(opaque, 51, 1);
}

TEST_F(Particles, AlphaBytes) {
    // Alpha outside 0..1 is clamped, and the byte is cut, not rounded: 0.5 x 255 = 127.5 gives
    // 127.
    struct Case {
        float alpha;
        int byte;
    } cases[] = {{1.5f, 255}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {-0.3f, 0}};
    for (const Case& c : cases) {
        BlueParticle* p = TCache<BlueParticle>::getInstance().create();
        p->alpha = c.alpha;
        BatchRecord record;
        record.color[0] = 9;
        p->writeMatrix(record);
        EXPECT_EQ(record.color[3], c.byte) << c.alpha;
        EXPECT_EQ(record.color[0], 255);
    }
}

TEST_F(Particles, ExplodeAloneMovesOnlyByTheScroll) {
    getGlobals()->scroll = ulk::vector4(0.5f, -1, 0, 0);
    Explode* e = TCache<Explode>::getInstance().create();
    e->setPosition(ulk::vector4(10, 20, 30, 1));
    EXPECT_EQ(bitsOf(e->getScale()), bitsOf(ulk::vector4(50, 50, 50, 1)));
    EXPECT_GE(e->getRotate().x, 0.0f);
    EXPECT_LT(e->getRotate().x, 360.0f);
    // Two steps add the scroll twice: 10 + 2 x 0.5 = 11 and 20 - 2 x 1 = 18. A fresh explosion
    // therefore adds no speed of its own.
    stepSet<Explode>();
    stepSet<Explode>();
    EXPECT_EQ(bitsOf(e->getPosition()), bitsOf(ulk::vector4(11, 18, 30, 1)));
}

// lastFrame counts the updates up to the last cell shown, so it may be less than cols x rows:
// Explode shows 96 of the 128 cells in its 16 by 8 sheet.
struct SheetCase {
    const char* kind;
    int lastFrame, cols, rows;
};

TEST_F(Particles, ExplosionSheetsShowTheirFirstAndLastCellsThenEnd) {
    // The step is passed in because stepSet needs the particle type as an explicit template
    // argument. Cells run along a row, then on to the next: after 96 updates n is 95, giving
    // column 15 and row 5, so u spans 15/16 to 1 and v spans 5/8 to 6/8.
    auto check = [&](auto* p, auto step, const SheetCase& c) {
        step();
        BatchRecord first;
        p->writeMatrix(first);
        EXPECT_EQ(first.uMin, 0.0f) << c.kind;
        EXPECT_EQ(first.vMin, 0.0f) << c.kind;
        EXPECT_EQ(first.uMax, 1.0f / c.cols) << c.kind;
        EXPECT_EQ(first.vMax, 1.0f / c.rows) << c.kind;
        for (int i = 1; i < c.lastFrame; ++i) step();
        BatchRecord last;
        p->writeMatrix(last);
        const int n = c.lastFrame - 1;
        EXPECT_EQ(last.uMin, static_cast<float>(n % c.cols) / c.cols) << c.kind;
        EXPECT_EQ(last.vMin, static_cast<float>(n / c.cols) / c.rows) << c.kind;
        EXPECT_EQ(last.uMax, static_cast<float>(n % c.cols + 1) / c.cols) << c.kind;
        EXPECT_EQ(last.vMax, static_cast<float>(n / c.cols + 1) / c.rows) << c.kind;
        EXPECT_FALSE(p->dead) << c.kind;
    };
    Explode* e = TCache<Explode>::getInstance().create();
    check(e, [&] { stepSet<Explode>(); }, SheetCase{"Explode", 96, 16, 8});
    stepSet<Explode>();
    EXPECT_EQ(liveCount<Explode>(), 0u);

    CubeExplode* c = TCache<CubeExplode>::getInstance().create();
    check(c, [&] { stepSet<CubeExplode>(); }, SheetCase{"CubeExplode", 64, 8, 8});
    stepSet<CubeExplode>();
    EXPECT_EQ(liveCount<CubeExplode>(), 0u);
}

TEST_F(Particles, CubeExplodeScattersAndBlueParticleLivesTenFrames) {
    CubeExplode* c = TCache<CubeExplode>::getInstance().create();
    // s = 1.5: x and y within 2.25 x 0.5, z within 0.75.
    EXPECT_LE(std::abs(c->vel.x), 1.125f);
    EXPECT_LE(std::abs(c->vel.y), 1.125f);
    EXPECT_LE(std::abs(c->vel.z), 0.75f);
    EXPECT_EQ(c->vel.w, 1.0f);

    // A fade of 0.2 a frame takes alpha from 2.0 to 0 in ten updates.
    TCache<BlueParticle>::getInstance().create();
    int frames = 0;
    while (liveCount<BlueParticle>() > 0 && frames < 100) {
        stepSet<BlueParticle>();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
}

TEST_F(Particles, SpawnersSetTheirValuesAndNeverDrawFromTheMatch) {
    const ulk::vector4 at(5, 6, 7, 1);
    struct RingCase {
        void (*spawn)(const ulk::vector4&);
        bool blue;
        float growth, fade;
    } rings[] = {{spawnBlueRing, true, 3.5f, 0.06f},
                 {spawnBigRedRing, false, 8, 0.02f},
                 {spawnMediumRedRing, false, 5, 0.04f},
                 {spawnSmallRedRing, false, 3.5f, 0.06f}};
    for (const RingCase& c : rings) {
        c.spawn(at);
        // The two ring types have no common pointer type for the conditional, so one arm is cast
        // to RingBase* and the other converts to it. back() is the ring just spawned, since new
        // ones are appended.
        RingBase* ring = c.blue ? static_cast<RingBase*>(BlueRing::Drawer::getInstance()->live.back())
                                : RedRing::Drawer::getInstance()->live.back();
        // Spawners override the pool defaults, so these rings start at scale 0 and not at 10; the
        // drawn scale is set along with it, before any update.
        EXPECT_EQ(ring->ringScale, 0.0f);
        EXPECT_EQ(ring->growth, c.growth);
        EXPECT_EQ(ring->fade, c.fade);
        EXPECT_EQ(ring->alpha, 1.5f);
        EXPECT_EQ(bitsOf(ring->getScale()), bitsOf(ulk::vector4(0, 0, 0, 1)));
        EXPECT_EQ(bitsOf(ring->getPosition()), bitsOf(at));
    }

    spawnExplodes(at, 1.5f);
    EXPECT_EQ(liveCount<Explode>(), 20u);
    for (Explode* e : Explode::Drawer::getInstance()->live) EXPECT_EQ(bitsOf(e->getPosition()), bitsOf(at));

    spawnExplodesInBox(ulk::Box(), ulk::matrix44(), 0, 1);
    spawnExplodesInBox(ulk::Box(), ulk::matrix44(), -3, 1);
    EXPECT_EQ(liveCount<Explode>(), 20u);

    // Equal corners: every sprite on that point, then moved by the matrix.
    ulk::Box point;
    // With both corners equal the spread collapses, which makes the result exact: x is 1 + 10 =
    // 11. The four new sprites sit at indices 20 to 23.
    point.max = point.min = ulk::vector4(1, 2, 3, 1);
    spawnExplodesInBox(point, translation(10, 0, 0), 4, 1);
    ASSERT_EQ(liveCount<Explode>(), 24u);
    for (size_t i = 20; i < 24; ++i)
        EXPECT_EQ(bitsOf(Explode::Drawer::getInstance()->live[i]->getPosition()),
                  bitsOf(ulk::vector4(11, 2, 3, 1)));

    spawnCubeExplode(at);
    EXPECT_EQ(bitsOf(CubeExplode::Drawer::getInstance()->live.back()->getPosition()), bitsOf(at));
    EXPECT_EQ(game.draws, 0u);
}

TEST_F(Particles, ImpactRegistryTotalAndMaximum) {
    EXPECT_EQ(getTotalImpactIntensity(), 0.0f);
    EXPECT_EQ(getMaxImpactIntensity(), 0.0f);
    getImpactRegistry()[1] = 0.5f;
    // The entry counts by its square, 0.5 x 0.5 = 0.25, while the maximum takes the plain value.
    // Ten such entries run into the upper limit of 0.99.
    EXPECT_EQ(getTotalImpactIntensity(), 0.25f);
    EXPECT_EQ(getMaxImpactIntensity(), 0.5f);
    for (int id = 2; id <= 10; ++id) getImpactRegistry()[id] = 0.5f;
    EXPECT_EQ(getTotalImpactIntensity(), 0.99f);
    getImpactRegistry().clear();
    // The maximum never drops below 0, so a lone negative entry reads as no impact.
    getImpactRegistry()[3] = -0.7f;
    EXPECT_EQ(getMaxImpactIntensity(), 0.0f);
}

TEST_F(Particles, PoolStatusLinesUseTheRegisteredNames) {
    TCache<Flash>::getInstance().create();
    const std::string line = TCache<Flash>::getInstance().getStatusText();
    EXPECT_EQ(line.rfind("class zorvan::Flash : ", 0), 0u) << line;
    EXPECT_EQ(line.back(), '\n');
}

// Stream forms

TEST_F(Particles, FlashDrawerRecordByteForByte) {
    spawnFlash(ulk::vector4(1, 2, 3, 1), 4);
    // Until the construct message is delivered it would be written with the set, and the record
    // would not have an empty message part.
    settle();
    Flash::Drawer* set = Flash::Drawer::getInstance();
    Flash* flash = set->live[0];

    Bytes expected;
    expected.str("class zorvan::Flash::Drawer")
        .gameObject(set->getId())                 // id, no messages, not killed, not destroyed
        .vec4(0, 0, 0, 1).identity().u8(1)        // set's position, matrix, dirty
        .i32(1)                                   // live count
        .i32(flash->getId())                      // flash: id
        .vec4(1, 2, 3, 1)                         //   position
        .vec4(0, 0, 0, 1)                         //   rotation
        .vec4(4, 4, 4, 1)                         //   scale
        .identity().u8(1)                         //   matrix, dirty
        .u8(0)                                    //   dead
        .f32(4)                                   //   size
        .i32(0);                                  // dead count
    EXPECT_EQ(hex(recordOf(*set).bytes()), hex(expected.bytes));
}

TEST_F(Particles, SpriteBodiesByteForByte) {
    // These fields are copied from the live object, since ids and an explosion's rotation cannot
    // be known beforehand. Only the fields that each kind adds are spelled out as numbers.
    auto particlePart = [](Bytes& b, const Particle& p) {
        b.i32(p.getId()).vec4(p.position).vec4(p.rotate).vec4(p.scale).mat(p.matrix).u8(p.matrixDirty).u8(p.dead);
    };
    RedRing* ring = TCache<RedRing>::getInstance().create();
    Bytes r;
    particlePart(r, *ring);
    r.f32(10).f32(2).f32(1.5f).f32(0.01f);  // scale, growth, alpha, fade
    EXPECT_EQ(hex(serialized(*ring)), hex(r.bytes));

    Explode* e = TCache<Explode>::getInstance().create();
    e->frame = 7;
    e->vel = ulk::vector4(1, 2, 3, 1);
    Bytes x;
    particlePart(x, *e);
    x.i32(7).vec4(1, 2, 3, 1);  // frame, vel
    EXPECT_EQ(hex(serialized(*e)), hex(x.bytes));

    BlueParticle* b = TCache<BlueParticle>::getInstance().create();
    Bytes y;
    particlePart(y, *b);
    y.i32(0).f32(0.2f).f32(2.0f).f32(7.5f).vec4(0, 0, 0, 1);  // frame, fade, alpha, size, vel
    EXPECT_EQ(hex(serialized(*b)), hex(y.bytes));
}

TEST_F(Particles, EverySetRoundTripsThroughTheRegistryWithItsParticles) {
    spawnFlash(ulk::vector4(1, 0, 0, 1), 8);
    spawnSmallRedRing(ulk::vector4(2, 0, 0, 1));
    spawnBlueRing(ulk::vector4(3, 0, 0, 1));
    spawnExplodes(ulk::vector4(4, 0, 0, 1), 1);
    spawnCubeExplode(ulk::vector4(5, 0, 0, 1));
    TCache<BlueParticle>::getInstance().create()->setPosition(ulk::vector4(6, 0, 0, 1));
    settle();

    struct Case {
        GameObject* set;
        const char* name;
        size_t live;
    } cases[] = {{Flash::Drawer::getInstance(), "class zorvan::Flash::Drawer", 1},
                 {RedRing::Drawer::getInstance(), "class zorvan::RedRing::Drawer", 1},
                 {BlueRing::Drawer::getInstance(), "class zorvan::BlueRing::Drawer", 1},
                 {Explode::Drawer::getInstance(), "class zorvan::Explode::Drawer", 20},
                 {CubeExplode::Drawer::getInstance(), "class zorvan::CubeExplode::Drawer", 1},
                 {BlueParticle::Drawer::getInstance(), "class zorvan::BlueParticle::Drawer", 1}};
    for (const Case& c : cases) {
        ulk::bbuffer record = recordOf(*c.set);
        std::string name;
        ulk::readString(record, name);
        EXPECT_EQ(name, c.name);
        GameObject* copy = registryRoundTrip<GameObject>(game, *c.set);
        // The copy is now the set of its kind; the original's going does
        // not take that away.
        game.releaseObject(c.set);
        // The record has no draw priority in it, so the rebuilt set must supply 5 by itself.
        EXPECT_EQ(copy->getDrawPriority(), 5.0f);
        ulk::bbuffer again = recordOf(*copy);
        EXPECT_EQ(again.size(), record.size()) << c.name;
    }
    EXPECT_EQ(Flash::Drawer::getInstance()->live.size(), 1u);
    EXPECT_EQ(Explode::Drawer::getInstance()->live.size(), 20u);
    EXPECT_EQ(Flash::Drawer::getInstance()->live[0]->size, 8.0f);
}

TEST_F(Particles, CutOrOversizedSetRecordsAreRefused) {
    spawnFlash(ulk::vector4(1, 0, 0, 1), 8);
    settle();
    ulk::bbuffer record = recordOf(*Flash::Drawer::getInstance());
    const std::vector<char> bytes = record.bytes();
    const size_t freeBefore = TCache<Flash>::getInstance().getFreeCount();
    // Counted from the end there are 4 bytes of dead count, 4 of size, 1 for dead, 1 for dirty,
    // then the matrix. The cuts therefore fall in the dead count, in size and in the matrix.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 5, bytes.size() - 20}) {
        ulk::bbuffer in;
        in.write(bytes.data(), static_cast<int32_t>(cut));
        clearLinkageQueue();
        EXPECT_THROW(DeserializeObject(in), Error) << cut;
    }
    // A half-read particle went back to its pool; the set still stands.
    EXPECT_GE(TCache<Flash>::getInstance().getFreeCount(), freeBefore);
    EXPECT_EQ(Flash::Drawer::getInstance()->live.size(), 1u);

    // A live count far beyond what the bytes can hold.
    std::vector<char> huge = bytes;
    // The terms are 4 bytes of name length, 27 characters, 10 for the GameObject part, 16 for
    // position, 64 for the matrix and 1 for dirty, which makes 122. The sum has to follow any
    // change of layout; the check after it confirms that the single live flash is counted there.
    const size_t countAt = 4 + 27 + 10 + 16 + 64 + 1;  // name, GameObject part, position part
    ASSERT_EQ(huge[countAt], 1);
    // This is the top byte of the little-endian count, which turns 1 into 0x10000001, about 268
    // million particles.
    huge[countAt + 3] = 0x10;
    ulk::bbuffer in;
    in.write(huge.data(), static_cast<int32_t>(huge.size()));
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(in), Error);
}

}  // namespace

namespace {

TEST(ParticleQuads, RecordCornersTextureCoordinatesAndColour) {
    BatchRecord r;
    r.uMin = 0.25f;
    r.vMin = 0.5f;
    r.uMax = 0.75f;
    r.vMax = 1.0f;
    r.color[0] = 10;
    r.color[3] = 200;
    // A corner is scaled first and moved afterwards, though the calls come the other way round:
    // (0, 1, 1) becomes (0, 2, 2) and then (100, 2, 2).
    r.matrix.translate(100, 0, 0);
    r.matrix.scale(2, 2, 2);
    float v[24];
    writeParticleVertices(r, v);
    // u, v, colour, x, y, z per corner: (0,1,1), (0,-1,1), (0,-1,-1), (0,1,-1).
    const float expected[4][5] = {{0.25f, 0.5f, 100, 2, 2},
                                  {0.25f, 1.0f, 100, -2, 2},
                                  {0.75f, 1.0f, 100, -2, -2},
                                  {0.75f, 0.5f, 100, 2, -2}};
    for (int i = 0; i < 4; ++i) {
        // A vertex is six floats wide, with the four colour bytes packed into the third slot;
        // memcpy takes them out without reading them as a number.
        const float* c = v + 6 * i;
        EXPECT_EQ(c[0], expected[i][0]) << i;
        EXPECT_EQ(c[1], expected[i][1]) << i;
        uint8_t color[4];
        std::memcpy(color, &c[2], 4);
        EXPECT_EQ(color[0], 10);
        EXPECT_EQ(color[1], 255);
        EXPECT_EQ(color[3], 200);
        EXPECT_EQ(c[3], expected[i][2]) << i;
        EXPECT_EQ(c[4], expected[i][3]) << i;
        EXPECT_EQ(c[5], expected[i][4]) << i;
    }
}

}  // namespace
