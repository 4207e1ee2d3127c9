// A match snapshot holding the four stream-only blocks and grounds comes
// back as the same bytes, and a snapshot cut inside any of their records
// is refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/DynamicBlock.h"
#include "zorvan/actors/DynamicGround.h"
#include "zorvan/actors/PillerBlock.h"
#include "zorvan/actors/StaticGround.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/core/support/GameFixtures.cpp"
#include "zorvan/net/InputClientLocal.h"

using namespace zorvan;

namespace {

class VelocityEnemy : public HaveVelocity<Enemy> {};
class VelocityGround : public HaveVelocity<Ground> {};

// The order is fixed: makeRecords picks the body by index, with enemies at 0 and 1, a still ground
// at 2 and a moving one at 3, and the round trip counts by the same index.
const char* const kNames[4] = {"class zorvan::DynamicBlock", "class zorvan::PillerBlock",
                               "class zorvan::StaticGround", "class zorvan::DynamicGround"};

// The four records, their bodies made in the current match as the game
// makes their bases: base body, then pushable and bounce for the falling
// ones. The stand-ins are returned for removal.
std::vector<std::vector<char>> makeRecords(std::vector<GameObject*>& bodies) {
    std::vector<std::vector<char>> records;
    for (int i = 0; i < 4; ++i) {
        BasicEnemy* enemy = nullptr;
        BasicGround* ground = nullptr;
        if (i < 2) {
            VelocityEnemy* e = new VelocityEnemy();
            e->setVel(ulk::vector4(1.0f + i, 0.5f, 0, 0));
            e->setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
            e->setPosition(ulk::vector4(40.0f * i, 10, 0, 1));
            enemy = e;
        } else {
            if (i == 2) {
                ground = new Ground();
            } else {
                VelocityGround* g = new VelocityGround();
                g->setVel(ulk::vector4(-1, 0.5f, 0, 0));
                ground = g;
            }
            ground->setBox(ulk::Box(ulk::vector4(20, 10, 10, 1)));
            ground->setPosition(ulk::vector4(40.0f * i, -30, 0, 1));
        }
        // One of the two pointers is null, and they share no type nearer than GameObject, so both
        // branches are cast.
        GameObject* body = enemy ? static_cast<GameObject*>(enemy) : static_cast<GameObject*>(ground);
        body->processMessages();
        ulk::bbuffer b;
        ulk::writeString(b, kNames[i]);
        body->serialize(b);
        // The static ground does not fall, so its record ends with the body; two extra fields
        // would be left unread.
        if (i != 2) {
            // The values differ between records so that a mix-up shows: index 0 gets true and
            // 0.25, index 1 false and 0.5, index 3 false and 1.0.
            ulk::writeBool(b, i % 2 == 0);                        // pushable
            ulk::writeValue(b, 0.25f * static_cast<float>(i + 1));  // bounce
        }
        records.push_back(b.bytes());
        bodies.push_back(body);
    }
    return records;
}

class FallBlocksSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        scheduler.reset(new ulk::Scheduler(2));
        start();
    }
    // The game goes first, while the scheduler and the input client it was started with still
    // exist.
    void TearDown() override {
        game.reset();
        scheduler.reset();
        resetInputClient();
    }
    void start() {
        setInputClient(std::make_shared<InputClientLocal>("pilot", ulk::vector4(0.5f, 1, 0, 1)));
        GameSettings settings;
        settings.mode = 3;  // no rule
        settings.seed = 99;
        game = createGame(settings);
        resetGlobals();
        std::vector<GameObject*> bodies;
        records = makeRecords(bodies);
        // The stand-ins leave the match and are released before their
        // records, which keep their ids, come in.
        for (GameObject* body : bodies) game->getThreadSpecificMethod()->sendKillMessage(nullptr, body);
        for (int f = 0; f < 3; ++f) step();
        for (const std::vector<char>& r : records) {
            ulk::bbuffer in;
            in.bytes() = r;
            clearLinkageQueue();
            GameObject* o = DeserializeObject(in);
            game->addObject(o);
            // Links are resolved last, once the object is in the match.
            o->reconstructLinkage();
        }
    }
    // The wait matters: update leaves asynchronous work running, and a snapshot or a change to the
    // match must not meet it halfway.
    void step() {
        game->update();
        game->waitForAsyncUpdate();
    }
    std::vector<char> snapshot() {
        ulk::bbuffer out;
        game->serialize(out);
        return out.bytes();
    }
    // The old match and its input client are dropped before the new one is read, so two matches
    // never exist side by side. The bytes are the caller's own copy and outlive the match they
    // came from.
    boost::intrusive_ptr<Game> restore(const std::vector<char>& bytes) {
        game.reset();
        resetInputClient();
        Deserializer in;
        in.bytes() = bytes;
        return createGameFromStream(in);
    }

    gametest::TestFactory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    std::vector<std::vector<char>> records;
    boost::intrusive_ptr<Game> game;
};

TEST_F(FallBlocksSnapshot, RoundTripGivesTheSameBytes) {
    // Lets the falling bodies move first, so the snapshot holds more than the values just loaded.
    for (int f = 0; f < 10; ++f) step();
    const std::vector<char> first = snapshot();
    game = restore(first);
    int found[4] = {0, 0, 0, 0};
    for (GameObject* o : game->getObjects()) {
        // dynamic_cast also accepts derived classes, so a count of exactly one shows that none of
        // the four passes for another.
        found[0] += dynamic_cast<DynamicBlock*>(o) != nullptr;
        found[1] += dynamic_cast<PillerBlock*>(o) != nullptr;
        found[2] += dynamic_cast<StaticGround*>(o) != nullptr;
        found[3] += dynamic_cast<DynamicGround*>(o) != nullptr;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(found[i], 1) << kNames[i];
    // Compared before any step, since a single update would already change the bytes.
    EXPECT_TRUE(first == snapshot()) << "the restored match writes other bytes";
}

TEST_F(FallBlocksSnapshot, ASnapshotCutInsideARecordIsRefused) {
    const std::vector<char> whole = snapshot();
    for (const char* name : kNames) {
        const std::string n(name);
        // Finds the first place where the name is written; the body of that record follows
        // directly.
        const auto at = std::search(whole.begin(), whole.end(), n.begin(), n.end());
        // Without the name the cut position below would lie past the end of the snapshot.
        ASSERT_NE(at, whole.end()) << name;
        // Inside the name, and inside the body just past it.
        for (size_t extra : {size_t(3), n.size() + 9}) {
            // For DynamicBlock, whose name has 26 characters, the cuts keep 3 characters of the
            // name, or the whole name and 9 bytes of the body (26 + 9 = 35).
            const std::vector<char> cut(whole.begin(), at + static_cast<std::ptrdiff_t>(extra));
            // The first pass releases the fixture's match, so the null check below can fail only
            // through what the refused restore leaves behind.
            game.reset();
            resetInputClient();
            Deserializer in;
            in.bytes() = cut;
            EXPECT_THROW(createGameFromStream(in), Error) << name << " cut " << extra;
            // A refused snapshot must not leave a half-built match as the current one.
            EXPECT_EQ(getCurrentGame(), nullptr);
        }
    }
}

}  // namespace
