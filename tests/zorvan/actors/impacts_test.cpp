/*
 * Checks how impacts, the shock wave, the shine and the damage flash behave over time, without
 * drawing. Impacts are tied together by a global registry of brightness keyed by object id: a new
 * impact reads it to set its own strength, updates write to it, and release removes the entry.
 * Tests step a single object with onUpdate() and call processMessages() to carry out or drain what
 * is queued, so a message count speaks for the steps just made. Records are compared byte for byte
 * and then read back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ulk/bbuffer.h"
#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Shine.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Fixture with a plain match. The registry outlives the match, so tests that plant entries by hand
// or leave impacts unreleased clear it themselves.
class Impacts : public ::testing::Test {
protected:
    // Runs while the match still exists. Entries may remain only as long as the match still holds
    // objects; an entry with no object left at all is a failure.
    void TearDown() override { EXPECT_TRUE(getImpactRegistry().empty() || !game.getObjects().empty()); }

    // Uses at(), which throws for an id that is not registered. The index operator would add a
    // zero entry and make a missing registration look like a dark impact.
    float entry(const GameObject& o) { return getImpactRegistry().at(static_cast<int32_t>(o.getId())); }
    size_t redRings() {
        // peekInstance() gives null when no ring set exists, which counts as zero rings here.
        ParticleSet<RedRing>* set = ParticleSet<RedRing>::peekInstance();
        return set ? set->live.size() : 0;
    }

    TestMatch game;
};

TEST_F(Impacts, NewImpactsAreWeakenedByTheOnesBurning) {
    // Each row gives the strength with an empty registry and with a full one. A load of 1 is
    // capped at 0.99, leaving 0.01 of the strength: 0.9 x 0.01 = 0.009 for the small one. The boss
    // impact ignores the load and keeps 0.99.
    struct Case {
        const char* kind;
        ImpactBase* (*make)();
        float alone, underFullLoad;
        uint32_t duration;
    } cases[] = {
        {"small", [] { return static_cast<ImpactBase*>(new SmallImpact(ulk::vector4(0, 0, 0, 1))); }, 0.9f,
         0.009f, 60},
        {"medium", [] { return static_cast<ImpactBase*>(new MediumImpact(ulk::vector4(0, 0, 0, 1))); }, 1.0f,
         0.01f, 100},
        {"big", [] { return static_cast<ImpactBase*>(new BigImpact(ulk::vector4(0, 0, 0, 1))); }, 1.0f, 0.01f,
         180},
        {"boss", [] { return static_cast<ImpactBase*>(new BossDestroyImpact(ulk::vector4(0, 0, 0, 1))); }, 0.99f,
         0.99f, 360},
    };
    for (const Case& c : cases) {
        // Also drops the planted entry of the previous round, which releasing that round's impact
        // does not remove. Without this the next kind would not start alone.
        getImpactRegistry().clear();
        ImpactBase* alone = c.make();
        EXPECT_FLOAT_EQ(alone->intensity, c.alone) << c.kind;
        EXPECT_EQ(alone->duration, c.duration) << c.kind;
        // Created at 0: impacts of one frame do not weaken each other.
        EXPECT_EQ(entry(*alone), 0.0f) << c.kind;
        game.releaseObject(alone);
        EXPECT_TRUE(getImpactRegistry().empty()) << c.kind;

        getImpactRegistry()[-5] = 1.0f;  // total 0.99 after the cap
        ImpactBase* loaded = c.make();
        EXPECT_NEAR(loaded->intensity, c.underFullLoad, 1e-7f) << c.kind;
        game.releaseObject(loaded);
    }
    // The planted entry belongs to no object, so it has to go by hand or TearDown() would report
    // it.
    getImpactRegistry().clear();
}

TEST_F(Impacts, ImpactLivesItsDurationAndLightsByTheBrightest) {
    Block* near = new Block();  // at the origin, inside the blast
    MediumImpact* impact = new MediumImpact(ulk::vector4(0, 0, 0, 1));
    ASSERT_GE(near->getMessages().size(), 1u);
    EXPECT_EQ(near->getMessages().back()->getType(), Message::kAccel);
    EXPECT_EQ(near->getMessages().back()->sender, nullptr);
    EXPECT_EQ(redRings(), 1u);
    EXPECT_EQ(RedRing::Drawer::getInstance()->live.back()->growth, 5.0f);
    // Drains what creation has queued for the impact. The message checks further down count from
    // an empty queue.
    impact->processMessages();

    impact->onUpdate(nullptr);
    // The entry takes the value from before the step: fade 1 x intensity 1.
    EXPECT_EQ(entry(*impact), 1.0f);
    EXPECT_FLOAT_EQ(impact->getFade(), 0.99f);
    // The light reads the brightest entry before this one is written: dark
    // in the first update, then the own entry x the fade.
    EXPECT_EQ(impact->light.getDiffuse().x, 0.0f);
    // In this second update the light reads the entry of 1 left by the first and multiplies it by
    // the new fade, 1 - 2/100 = 0.98. Green is a tenth of that and blue minus a tenth. The entry
    // is then written with the fade from before the step, 0.99.
    impact->onUpdate(nullptr);
    EXPECT_FLOAT_EQ(impact->light.getDiffuse().x, 0.98f);
    EXPECT_FLOAT_EQ(impact->light.getDiffuse().y, 0.098f);
    EXPECT_FLOAT_EQ(impact->light.getDiffuse().z, -0.098f);
    EXPECT_FLOAT_EQ(entry(*impact), 0.99f);
    // Two updates are done, so the loop makes numbers 3 to 100. The age then equals the duration
    // of 100 but has not passed it, and no message may be queued yet.
    for (int i = 2; i < 100; ++i) impact->onUpdate(nullptr);
    EXPECT_TRUE(impact->getMessages().empty());
    impact->onUpdate(nullptr);  // update 101: age passes the duration
    ASSERT_EQ(impact->getMessages().size(), 1u);
    EXPECT_EQ(impact->getMessages()[0]->getType(), Message::kDestroy);
    EXPECT_EQ(impact->getMessages()[0]->sender, nullptr);
    game.releaseObject(impact);
    EXPECT_TRUE(getImpactRegistry().empty());
}

TEST_F(Impacts, BossImpactPushesNothing) {
    Block* near = new Block();
    // Empties the queue first, so that anything found after the impact is created would have to be
    // a push from it.
    near->processMessages();
    new BossDestroyImpact(ulk::vector4(0, 0, 0, 1));
    EXPECT_TRUE(near->getMessages().empty());
    EXPECT_EQ(RedRing::Drawer::getInstance()->live.back()->growth, 8.0f);
    // The boss impact is not released in this test, so its entry is taken out by hand.
    getImpactRegistry().clear();
}

TEST_F(Impacts, DirectionalImpactFadesOverSixtyFrames) {
    // An entry of 0.5 costs the wave a quarter of its strength, not half. Unlike the other
    // impacts, it also registers its full strength at creation instead of 0.
    getImpactRegistry()[-1] = 0.5f;
    DirectionalImpact* wave = new DirectionalImpact(ulk::vector4(1, 2, 3, 1), ulk::vector4(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(wave->strength, 0.75f);
    EXPECT_EQ(entry(*wave), wave->strength);
    EXPECT_EQ(bitsOf(wave->light.getPosition()), bitsOf(ulk::vector4(1, 2, 3, 1)));
    // From here the wave is alone in the registry. The planted entry would also break the check
    // for an empty registry at the end.
    getImpactRegistry().erase(-1);
    // After 30 of 60 frames the entry is 0.75 x (1 - 30/60) = 0.375. The wave thus counts the step
    // just made, where MediumImpact writes the value from before it.
    for (int i = 0; i < 30; ++i) wave->onUpdate(nullptr);
    EXPECT_FLOAT_EQ(entry(*wave), 0.75f * 0.5f);
    EXPECT_FLOAT_EQ(wave->light.getDiffuse().z, 0.4f);
    for (int i = 30; i < 60; ++i) wave->onUpdate(nullptr);
    EXPECT_FALSE(wave->isDead());
    // Update 61 ends the wave. It is dead as soon as the update returns, with no processMessages()
    // in between, whereas the other impacts send themselves a destroy message.
    wave->onUpdate(nullptr);
    EXPECT_TRUE(wave->isDead());
    game.releaseObject(wave);
    EXPECT_TRUE(getImpactRegistry().empty());
}

TEST_F(Impacts, ImpactRecordsByteForByteAndThroughTheRegistry) {
    DirectionalImpact* wave = new DirectionalImpact(ulk::vector4(1, 2, 3, 1), ulk::vector4(0, 1, 0, 0));
    wave->processMessages();
    wave->onUpdate(nullptr);
    // The light's bytes are taken from the light itself. This test fixes their number and their
    // place in the record, not their content.
    ulk::bbuffer light;
    wave->light.serialize(light);
    ASSERT_EQ(light.size(), 77);
    Bytes d;
    d.str("class zorvan::DirectionalImpact").gameObject(wave->getId());
    // The position part stays at the origin although the wave was made at 1, 2, 3. The real place
    // is stored further on as a field of its own.
    d.vec4(0, 0, 0, 1).identity().u8(1);  // position part
    d.bytes.insert(d.bytes.end(), light.bytes().begin(), light.bytes().end());  // light, 77 bytes
    d.i32(1).i32(0).i32(0);               // age, two zero words
    d.vec4(1, 2, 3, 1).vec4(0, 1, 0, 0);  // origin, direction
    d.f32(1);                             // strength
    EXPECT_EQ(hex(recordOf(*wave).bytes()), hex(d.bytes));
    DirectionalImpact* waveCopy = registryRoundTrip<DirectionalImpact>(game, *wave);
    ASSERT_NE(waveCopy, nullptr);
    EXPECT_EQ(waveCopy->age, 1u);

    SmallImpact* small = new SmallImpact(ulk::vector4(4, 5, 6, 1));
    small->processMessages();
    small->onUpdate(nullptr);
    // Set by hand to two different values, so that swapped coordinates in the record would show.
    small->screenPos = ulk::vector2(10, 20);
    Bytes s;
    s.str("class zorvan::SmallImpact").gameObject(small->getId());
    s.vec4(0, 0, 0, 1).identity().u8(1);
    ulk::bbuffer smallLight;
    small->light.serialize(smallLight);
    s.bytes.insert(s.bytes.end(), smallLight.bytes().begin(), smallLight.bytes().end());
    s.i32(60).i32(1).f32(10).f32(20).vec4(4, 5, 6, 1);  // duration, age, screenPos, origin; no intensity
    EXPECT_EQ(hex(recordOf(*small).bytes()), hex(s.bytes));

    struct Case {
        ImpactBase* impact;
        const char* name;
    } cases[] = {{small, "class zorvan::SmallImpact"},
                 {new MediumImpact(ulk::vector4(0, 0, 0, 1)), "class zorvan::MediumImpact"},
                 {new BigImpact(ulk::vector4(0, 0, 0, 1)), "class zorvan::BigImpact"},
                 {new BossDestroyImpact(ulk::vector4(0, 0, 0, 1)), "class zorvan::BossDestroyImpact"}};
    for (const Case& c : cases) {
        c.impact->processMessages();
        EXPECT_EQ(recordName(*c.impact), c.name);
        // Reads back through the base type. The typeid check on the dereferenced pointers then
        // shows that the name in the record chose the right class.
        ImpactBase* copy = registryRoundTrip<ImpactBase>(game, *c.impact);
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(typeid(*copy), typeid(*c.impact)) << c.name;
        // Intensity is not part of the record, so an impact that is read back has none and adds no
        // brightness of its own.
        EXPECT_EQ(copy->intensity, 0.0f) << c.name;
        EXPECT_EQ(copy->duration, c.impact->duration) << c.name;
    }

    // Cut short anywhere in the light or after it: an error.
    const std::vector<char> bytes = recordOf(*small).bytes();
    // The fields after the light take 32 bytes. Cutting 1 byte damages the origin, cutting 30
    // leaves two of the four bytes of the duration, and cutting 60 ends inside the light.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 30, bytes.size() - 60}) {
        ulk::bbuffer in;
        in.write(bytes.data(), static_cast<int32_t>(cut));
        // Starts each read with an empty queue, so links from an earlier read that broke off can't
        // mix in.
        clearLinkageQueue();
        EXPECT_THROW(DeserializeObject(in), Error) << cut;
    }
    // Walks a copy of the list, because releasing an object changes the match's own list during
    // the loop. The copies made by the round trips go too, and their entries with them.
    for (GameObject* o : std::vector<GameObject*>(game.getObjects())) game.releaseObject(o);
    EXPECT_TRUE(getImpactRegistry().empty());
}

TEST_F(Impacts, ShineGrowsFromItsParentAndGoesWithIt) {
    Probe* parent = new Probe(ulk::vector4(10, 0, 0, 1));
    Shine* shine = new Shine(parent);
    EXPECT_NEAR(shine->direction.length(), 1.0f, 1e-6f);
    EXPECT_LE(std::abs(shine->direction.z), 0.6f);
    EXPECT_EQ(game.draws, 0u);  // the looks generator, not the match's
    shine->processMessages();
    // Length passes 399, still short of 400, and so gets one more step to 402 at update 134. The
    // remaining updates leave it there.
    for (int i = 0; i < 200; ++i) shine->onUpdate(nullptr);
    EXPECT_NEAR(shine->alpha, 1.0f, 1e-5f);
    EXPECT_EQ(shine->length, 402.0f);  // grows by 3 until it reaches 400
    shine->onUpdate(nullptr);
    EXPECT_EQ(shine->length, 402.0f);

    Bytes expectedTail;
    // Direction, length and alpha take 16 + 4 + 4 = 24 bytes at the end of the body.
    expectedTail.vec4(shine->direction).f32(402).f32(shine->alpha);
    const std::vector<char> body = serialized(*shine);
    EXPECT_EQ(hex(std::vector<char>(body.end() - 24, body.end())), hex(expectedTail.bytes));
    Shine* copy = registryRoundTrip<Shine>(game, *shine);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent, parent);

    parent->onKill(nullptr);
    // The shine notices its parent's death in its own update and only queues its end there. It is
    // dead once its messages are processed, so both calls are needed.
    shine->onUpdate(nullptr);
    shine->processMessages();
    EXPECT_TRUE(shine->isDead());
}

TEST_F(Impacts, DamageFlashFadesAndEndsWithItsShip) {
    Ship* ship = new Ship();
    DamageFlash* flash = new DamageFlash(ship);
    flash->processMessages();
    flash->intensity = 1.2f;
    int frames = 0;
    // The bound of 100 turns a flash that never fades into a failed check instead of an endless
    // loop.
    while (flash->intensity > 0 && frames < 100) {
        flash->onUpdate(nullptr);
        ++frames;
    }
    // 1.2 in steps of 0.04: 30 frames, give or take the float rounding.
    EXPECT_NEAR(frames, 30, 1);
    // A burnt-out flash stays alive and queues nothing, ready to be lit again, as the next step
    // does. It is the loss of the ship that ends it.
    flash->onUpdate(nullptr);
    EXPECT_TRUE(flash->getMessages().empty());

    flash->intensity = 0.5f;
    Bytes tail;
    tail.i32(ship->getId()).f32(0.5f);  // owner id, intensity
    const std::vector<char> body = serialized(*flash);
    EXPECT_EQ(hex(std::vector<char>(body.end() - 8, body.end())), hex(tail.bytes));
    DamageFlash* copy = registryRoundTrip<DamageFlash>(game, *flash);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, ship);

    ship->onKill(nullptr);
    flash->onUpdate(nullptr);
    ASSERT_EQ(flash->getMessages().size(), 1u);
    EXPECT_EQ(flash->getMessages()[0]->getType(), Message::kKill);

    // An owner id that names no ship stops the read.
    Block* block = new Block();
    expectLinkRefused(game, recordOf(*copy).bytes(), 8, block->getId());
}

}  // namespace
