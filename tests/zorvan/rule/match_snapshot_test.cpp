// Snapshots of real matches of the three modes: each reads back into a match
// that writes the same bytes and steps on. With ZORVAN_WRITE_SNAPSHOT_CORPUS
// naming a folder, the snapshots are written there as fuzz seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/LargeCarrier.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/rule/Fortress.h"
#include "zorvan/rule/support/RealMatch.h"

namespace zorvan {
namespace {

void seed(const std::string& name, const std::vector<char>& bytes) {
    const char* dir = std::getenv("ZORVAN_WRITE_SNAPSHOT_CORPUS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    std::ofstream out(std::filesystem::path(dir) / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MatchSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler.reset(new ulk::Scheduler(4)); }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        resetInputClient();
    }
    GameSettings settings(int32_t mode) {
        GameSettings s;
        s.mode = mode;
        s.level = 3;
        s.seed = 777;
        s.startWave = 5;
        s.minutes = 5;
        s.strength = 2.0f;
        return s;
    }
    // Writes the seed, reads the snapshot back in place of the match and
    // checks that the copy writes the same bytes and steps on.
    void roundTrip(const std::string& name) {
        const std::vector<char> bytes = realmatch::snapshot(*game);
        const std::vector<char> masked = realmatch::masked(*game);
        seed(name, bytes);
        const size_t objects = game->getObjects().size();
        game.reset();
        resetInputClient();
        Deserializer in;
        in.bytes() = bytes;
        game = createGameFromStream(in);
        EXPECT_EQ(objects, game->getObjects().size());
        EXPECT_TRUE(masked == realmatch::masked(*game)) << name << ": the copy writes other bytes";
        realmatch::step(*game, 30);
    }

    realmatch::Factory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(MatchSnapshotTest, HordeAtWaveFiveWithCarriersAndHatches) {
    // Flying without firing: few explosions, so that every light of the
    // match holds one of the eight GL lights, before and after the read.
    factory.devices.words = [](int32_t frame) { return static_cast<uint16_t>(realmatch::pilotWord(frame) & 0x0F); };
    game = realmatch::start(settings(0));
    realmatch::step(*game, 120);
    spawnLargeCarrierGenFighter(ulk::vector4(300, -500, 0, 1), ulk::vector4(0, 1, 0, 0));
    spawnLargeCarrierGenFighter(ulk::vector4(-300, -500, 0, 1), ulk::vector4(0, 1, 0, 0));
    spawnMiniMineHatches(ulk::vector4(600, 100, 0, 1), ulk::vector4(-1.3f, 0.2f, 0, 1), 0.5f);
    spawnRushFighterHatches(ulk::vector4(-600, 0, 0, 1), ulk::vector4(1.2f, 0.1f, 0, 1), 0.4f);
    realmatch::step(*game, 150);
    EXPECT_FALSE(realmatch::all<LargeCarrier>(*game).empty());
    EXPECT_FALSE(realmatch::all<HatchBase>(*game).empty());
    EXPECT_GT(game->getFractionIndex().size(), 0u);
    roundTrip("horde-wave5");
}

TEST_F(MatchSnapshotTest, Deathmatch) {
    game = realmatch::start(settings(1));
    realmatch::step(*game, 240);
    EXPECT_FALSE(realmatch::all<Player>(*game).empty());
    roundTrip("deathmatch");
}

TEST_F(MatchSnapshotTest, TeamFortress) {
    game = realmatch::start(settings(2));
    realmatch::step(*game, 240);
    EXPECT_EQ(2u, realmatch::all<rule::team_fortress::Fortress>(*game).size());
    roundTrip("team-fortress");
}

}  // namespace
}  // namespace zorvan
