/*
 * Checks how a team keeps a record for each player added, counts kills and deaths, sorts,
 * describes itself and travels through the object stream. The fixture's game holds three players
 * with SIDs 1 to 3, and the team looks players up in that game, so a test can change the match and
 * see how the team's answers follow. Teams made in a test are found again through the shared team
 * list. The stream tests write a team, then either release it, read it back and relink it, or
 * damage the written bytes and expect an error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Team.h"
#include "zorvan/core/support/FakeGame.h"
#include "zorvan/core/support/GameFixtures.h"

using namespace zorvan;

namespace {

// A participant reduced to an SID, a name and a ship pointer; its respawn time reads as 0 whatever
// is set.
class NamedPlayer : public IPlayerInfo {
public:
    NamedPlayer(int32_t sid, const std::string& name) : sid_(sid), name_(name) {}
    void serialize(ulk::bostream&) const override {}
    void reconstructLinkage() override {}
    int32_t getSID() const override { return sid_; }
    std::string getName() const override { return name_; }
    IPlayer* getShip() const override { return ship; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    const ulk::vector4& getPosition() const override { return position_; }
    int32_t getRespawnTime() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setRespawnTime(int32_t) override {}
    IPlayer* respawn() override { return ship; }
    // A plain pointer that the player never deletes; null stands for a player without a ship.
    IPlayer* ship = nullptr;

private:
    int32_t sid_;
    std::string name_;
    ulk::vector4 position_;
};

// The stand-in match with participants to look up.
class TeamGame : public test::FakeGame {
public:
    // An unknown SID gives null rather than an error, which is what makes addPlayer(9) below a
    // no-op.
    PlayerInfoRef getPlayerBySID(int32_t sid) override {
        for (const auto& p : players)
            if (p->getSID() == sid) return p;
        return nullptr;
    }
    int32_t getLocalPlayerSID() override { return local; }
    std::vector<boost::intrusive_ptr<NamedPlayer>> players;
    // 0 is the SID of none of the fixture's players, so a test sets a real one before it asks for
    // the local team.
    int32_t local = 0;
};

class TeamTest : public ::testing::Test {
protected:
    // SID n ends up at players[n - 1]; the ship test relies on this when it reaches a player by
    // index.
    TeamTest() {
        game.players.push_back(new NamedPlayer(1, "ann"));
        game.players.push_back(new NamedPlayer(2, "bo"));
        game.players.push_back(new NamedPlayer(3, "cy"));
    }
    // The stream holds plain char, while the expected bytes are unsigned char, and vectors of
    // different element types cannot be compared.
    std::vector<unsigned char> bytes(const ulk::bbuffer& b) {
        return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end());
    }
    TeamGame game;
};

TEST_F(TeamTest, CreateTeamMakesARegisteredTeam) {
    // Only the growth counts, so the test does not depend on what the game already holds; new
    // teams must be appended in order of creation.
    const size_t before = game.getObjects().size();
    Team* a = createTeam();
    Team* b = createTeam();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    ASSERT_EQ(game.getObjects().size(), before + 2);
    EXPECT_EQ(game.getObjects()[before], a);
    EXPECT_EQ(a->getRecordCount(), 0u);
    a->addPlayer(2);
    EXPECT_EQ(findTeamBySID(2), a);
}

TEST_F(TeamTest, AddPlayerNeedsAKnownPlayerAndDoesNotDeduplicate) {
    Team* team = new Team;
    team->addPlayer(9);
    EXPECT_EQ(0u, team->getRecordCount());
    // The same SID twice gives two records, and removePlayer(2) then takes away just one of them,
    // leaving a count of 1.
    team->addPlayer(2);
    team->addPlayer(2);
    ASSERT_EQ(2u, team->getRecordCount());
    EXPECT_EQ(2u, team->getPlayerCount());
    EXPECT_EQ("bo", team->getRecord(0)->getName());
    EXPECT_EQ(2, team->getRecord(1)->getSID());
    // One past the last record gives an empty result instead of an error.
    EXPECT_FALSE(team->getRecord(2));
    team->removePlayer(2);
    EXPECT_EQ(1u, team->getRecordCount());
    team->removePlayer(7);  // nothing to remove
    EXPECT_EQ(1u, team->getRecordCount());
}

TEST_F(TeamTest, CountersSumsAndSorts) {
    Team* team = new Team;
    team->addPlayer(1);
    team->addPlayer(2);
    team->addPlayer(3);
    team->addFractionKill(2);
    team->addFractionKill(2);
    team->addFractionKill(3);
    team->addPlayerKill(3);
    team->addDeath(1);
    team->addFractionKill(42);  // no record: nothing, no throw
    // The team totals are sums over the records: SID 2 has two fraction kills and SID 3 has one,
    // which makes 3.
    EXPECT_EQ(3, team->getFractionKill());
    EXPECT_EQ(1, team->getPlayerKill());
    EXPECT_EQ(1, team->getDeath());

    // Sorting is descending: the fraction kills are 0, 2 and 1 for SIDs 1, 2 and 3, so the order
    // becomes 2, 3, 1. By player kills SID 3 then leads with its single one.
    team->sortByFractionKill();
    EXPECT_EQ(2, team->getRecord(0)->getSID());
    EXPECT_EQ(3, team->getRecord(1)->getSID());
    EXPECT_EQ(2, team->getRecord(0)->getFractionKill());
    team->sortByPlayerKill();
    EXPECT_EQ(3, team->getRecord(0)->getSID());
    EXPECT_EQ(3, team->getFractionKill());  // sorting leaves the counters
}

TEST_F(TeamTest, RecordBySIDRaisesTheStandardError) {
    Team* team = new Team;
    team->addPlayer(1);
    EXPECT_EQ("ann", team->getRecordBySID(1)->getName());
    EXPECT_TRUE(team->hasRecord(1));
    EXPECT_FALSE(team->hasRecord(2));
    // Handlers are tried in order, so Error is caught first and the standard handler below is
    // reached only by an exception that is not an Error.
    try {
        team->getRecordBySID(2);
        FAIL() << "no error";
    } catch (const Error&) {
        FAIL() << "the game's own error type";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Team::getRecordBySID()", e.what());
    }
}

TEST_F(TeamTest, Describe) {
    Team* empty = new Team;
    const std::string head = "class zorvan::Team\n" + formatText("  id: %d\n", static_cast<int>(empty->getId())) +
                             "  pos: 0.00, 0.00, 0.00\n";
    // The players line keeps its trailing space even when no name or SID follows it.
    EXPECT_EQ(head + "  players: \n  player_kill: 0\n  fraction_kill: 0\n  death: 0\n", empty->describe());

    Team* team = new Team;
    team->addPlayer(3);
    team->addPlayer(1);
    team->addPlayerKill(3);
    team->addPlayerKill(1);
    team->addDeath(1);
    const std::string text = team->describe();
    // SIDs are listed in the order they were added, not sorted, each followed by a space; the two
    // player kills come from two different records.
    EXPECT_NE(std::string::npos, text.find("  players: 3 1 \n  player_kill: 2\n  fraction_kill: 0\n  death: 1\n"))
        << text;
}

TEST_F(TeamTest, StreamFormRoundTrip) {
    Team* team = new Team;
    team->addPlayer(1);
    team->addPlayer(3);
    team->addFractionKill(1);
    team->addPlayerKill(3);
    team->addPlayerKill(3);
    team->addDeath(3);
    ulk::bbuffer out;
    SerializeObject(out, *team);
    const std::vector<unsigned char> all = bytes(out);
    const std::vector<unsigned char> records = {
        0x02, 0x00, 0x00, 0x00,                          // record count
        0x01, 0x00, 0x00, 0x00,                          // SID 1
        0x03, 0x00, 0x00, 0x00, 'a', 'n', 'n',           // name
        0x01, 0x00, 0x00, 0x00,                          // fraction kills 1
        0x00, 0x00, 0x00, 0x00,                          // player kills 0
        0x00, 0x00, 0x00, 0x00,                          // deaths 0
        0x03, 0x00, 0x00, 0x00,                          // SID 3
        0x02, 0x00, 0x00, 0x00, 'c', 'y',                // name
        0x00, 0x00, 0x00, 0x00,                          // fraction kills 0
        0x02, 0x00, 0x00, 0x00,                          // player kills 2
        0x01, 0x00, 0x00, 0x00,                          // deaths 1
    };
    // Without this check the subtraction below could step in front of the first byte. The expected
    // tail is 49 bytes: 4 for the count, 23 for ann's record and 22 for cy's.
    ASSERT_GT(all.size(), records.size());
    EXPECT_EQ(records, std::vector<unsigned char>(all.end() - records.size(), all.end()));
    // The record starts with the class name.
    const std::string name = "class zorvan::Team";
    // The text of the name starts after the first four bytes of the stream.
    EXPECT_EQ(name, std::string(all.begin() + 4, all.begin() + 4 + name.size()));

    // Read back (in place of the one written, whose id it keeps) it counts
    // as a team again.
    game.releaseObject(team);
    // Counted after the release, so the one extra team below can only be the one read back.
    const size_t before = getTeamList().size();
    clearLinkageQueue();
    GameObject* back = DeserializeObject(out);
    game.adopt(back);
    // The list is compared only after this call, since a team read from a stream has to be linked
    // before the test counts on it being there.
    back->reconstructLinkage();
    ASSERT_EQ(before + 1, getTeamList().size());
    Team* copy = dynamic_cast<Team*>(back);
    ASSERT_TRUE(copy);
    EXPECT_EQ(2, copy->getPlayerKill());
    ulk::bbuffer again;
    // Writing the copy again must give the same bytes, which covers the fields the checks above
    // leave out, such as names and deaths.
    SerializeObject(again, *copy);
    EXPECT_EQ(test::hex(out.bytes()), test::hex(again.bytes()));
}

TEST_F(TeamTest, HostileRecordsRaiseAndJoinNoList) {
    Team* team = new Team;
    team->addPlayer(1);
    ulk::bbuffer out;
    SerializeObject(out, *team);
    const std::vector<char> good = out.bytes();
    // Finds the record count from the end, because what precedes it is not fixed here: 4 bytes of
    // count, 4 of SID, 7 of name (length 4 plus "ann") and 12 for three counters make 27.
    const size_t countAt = good.size() - (4 + 4 + 7 + 12);
    // This includes the team above, which stays alive; a failed read must leave the number
    // unchanged.
    const size_t teams = getTeamList().size();

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // Five bytes less removes the whole death counter and the last byte of the player kills.
    std::vector<char> truncated(good.begin(), good.end() - 5);
    std::vector<char> oversized = good;
    oversized[countAt + 3] = 0x10;  // count 0x10000001 records in a few bytes
    std::vector<char> longName = good;
    // The name length follows the count and the SID, 8 bytes on. Setting its third byte turns 3
    // into 0x7F0003, or 8323075 characters.
    longName[countAt + 8 + 2] = 0x7F;  // name length far past the end
    const Case cases[] = {{"truncated", truncated}, {"oversized count", oversized}, {"long name", longName}};
    for (const Case& c : cases) {
        ulk::bbuffer in;
        in.bytes() = c.bytes;
        EXPECT_THROW(DeserializeObject(in), Error) << c.what;
        EXPECT_EQ(teams, getTeamList().size()) << c.what;
    }
}

TEST_F(TeamTest, TeamListLookups) {
    Team* first = new Team;
    Team* second = new Team;
    first->addPlayer(1);
    second->addPlayer(2);
    second->addPlayer(3);
    const auto& list = getTeamList();
    // Exactly two also requires that no team from an earlier test is still listed.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(first, getTeam(0));
    EXPECT_EQ(second, getTeam(1));
    EXPECT_EQ(nullptr, getTeam(2));
    // The cast gives 4294967295, an index that would wrap around if the bounds check added to it.
    EXPECT_EQ(nullptr, getTeam(static_cast<uint32_t>(-1)));
    // SIDs 0 and 4 belong to no team, so both lookups must also agree on null.
    for (int32_t sid = 0; sid <= 4; ++sid) EXPECT_EQ(findTeamBySID(sid), getTeamBySID(sid)) << sid;
    EXPECT_EQ(second, findTeamBySID(3));
    EXPECT_EQ(nullptr, findTeamBySID(4));
    game.local = 2;
    EXPECT_EQ(second, getLocalTeam());

    // Releasing a team closes the gap in the list, so an index is no lasting handle: the second
    // team moves from 1 to 0.
    game.releaseObject(first);
    EXPECT_EQ(second, getTeam(0));
    EXPECT_EQ(1u, getTeamList().size());
}

TEST_F(TeamTest, PlayerShipFollowsThePlayer) {
    gametest::TestShip* ship = new gametest::TestShip(ulk::vector4(0, 0, 0, 1), nullptr);
    game.players[0]->ship = ship;
    Team* team = new Team;
    team->addPlayer(1);
    team->addPlayer(2);
    EXPECT_EQ(ship, team->getPlayerShip(0));
    EXPECT_EQ(nullptr, team->getPlayerShip(1));  // no ship now
    EXPECT_EQ(nullptr, team->getPlayerShip(5));
    // Only the match forgets the player; the team still has its record. The ship is therefore
    // looked up through the game on each call and not kept in the record.
    game.players.erase(game.players.begin());  // the player left the match
    EXPECT_EQ(nullptr, team->getPlayerShip(0));
}

}  // namespace
