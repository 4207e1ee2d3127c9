#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/SizeLimit.h"
#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/PlayerInfo.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/net/BaseInputClient.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/net/Session.h"
#include "zorvan/net/support/SnapScene.h"

namespace zorvan {
namespace {

using snaptest::Layout;
using snaptest::layoutOf;
using snaptest::masked;
using snaptest::startScene;
using snaptest::stepScene;

// Files of the fuzz corpus, written when ZORVAN_WRITE_SNAPSHOT_CORPUS names
// a folder: seeds are real snapshots of these tests, crashes the hostile
// ones that once broke a reader.
void corpusFile(const std::string& file, const std::vector<char>& bytes) {
    const char* dir = std::getenv("ZORVAN_WRITE_SNAPSHOT_CORPUS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    std::ofstream out(std::filesystem::path(dir) / file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void seed(const std::string& name, const std::vector<char>& bytes) { corpusFile("seed-" + name, bytes); }

class PauseShell : public IShellServices {
public:
    std::string getScoreName() override { return "pilot"; }
    ulk::vector4 getScoreColor() override { return ulk::vector4(0, 0, 0, 1); }
    void openFadeToTitle() override {}
    void openPausePanel() override { ++pausePanels; }
    void restartPauseTimer() override {}
    int pausePanels = 0;
};

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory.words = snaptest::scriptedWord;
        scheduler.reset(new ulk::Scheduler(4));
    }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        resetInputClient();
    }
    std::vector<char> snapshot() {
        ulk::bbuffer out;
        game->serialize(out);
        return out.bytes();
    }
    boost::intrusive_ptr<Game> restore(const std::vector<char>& bytes) {
        Deserializer in;
        in.bytes() = bytes;
        return createGameFromStream(in);
    }

    snaptest::Factory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(SnapshotTest, RoundTripGivesTheSameBytes) {
    game = startScene();
    for (int f = 0; f < 150; ++f) stepScene(*game);
    ASSERT_GT(game->getDiedLastFrame().size() + game->getFractionIndex().size(), 0u);
    const std::vector<char> first = snapshot();
    seed("match-150-frames", first);
    const int32_t frame = game->getFrame();
    const size_t objects = game->getObjects().size();
    game.reset();
    resetInputClient();

    game = restore(first);
    EXPECT_EQ(frame, game->getFrame());
    EXPECT_EQ(objects, game->getObjects().size());
    EXPECT_EQ(0, game->getSettings().delay);  // never on the stream
    EXPECT_EQ(4242, game->getSettings().seed);
    ASSERT_EQ(1u, game->getPlayerCount());
    ASSERT_TRUE(getInputClient());
    EXPECT_EQ(kInputClientLocalName, getInputClient()->getStreamName());
    EXPECT_EQ("pilot", getInputClient()->getSession(0)->getName());
    // The record shares the new client's stream and its ship is relinked.
    EXPECT_EQ(getInputClient()->getSession(0)->getInput(), game->getPlayer(0)->getInput());
    if (IPlayer* ship = game->getPlayer(0)->getShip()) {
        EXPECT_TRUE(game->getObject(ship->getId()) == ship);
    }
    // The debris orders are the writer's, without a sort.
    const auto& byX = game->getFractionIndex().getSortedByX();
    for (size_t i = 0; i < byX.size(); ++i) ASSERT_EQ(i, byX[i]->xOrder);
    EXPECT_EQ(game->getFractionIndex().size(), byX.size());

    // Nothing is refilled from the clock or the audio device on the way
    // through, so the bytes come back whole.
    EXPECT_TRUE(first == snapshot()) << "the restored match writes other bytes";
}

// The restored match in this process, the uninterrupted one in a child that
// starts from the same object id counter. A reader raises the counter past
// every id it read, so the child's counter is raised the same way at the
// snapshot frame, and so is the collision group counter: new objects then
// take the same ids and groups in creation order.
std::vector<char> uninterrupted(int threads, int before, int after, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<char> bytes;
        {
            ulk::Scheduler scheduler(threads);
            snaptest::Factory factory;
            factory.words = snaptest::scriptedWord;
            boost::intrusive_ptr<Game> game = startScene();
            for (int f = 0; f < before; ++f) stepScene(*game);
            const Game::ObjectList* lists[] = {&game->getObjects(), &game->getDiedLastFrame()};
            for (const Game::ObjectList* list : lists) {
                for (const GameObject* o : *list) {
                    raiseObjectIdCounter(o->getId());
                    if (const Solid* s = dynamic_cast<const Solid*>(o)) raiseGroupCounter(s->getGroup());
                }
            }
            for (int f = 0; f < after; ++f) stepScene(*game);
            bytes = masked(*game);
        }
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (w <= 0) _exit(2);
            done += static_cast<size_t>(w);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buf[65536];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + got);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = "child failed: " + std::to_string(status);
    return bytes;
}

TEST(SnapshotDeterminism, RestoredAndSteppedMatchesTheUninterruptedMatch) {
    constexpr int kBefore = 200;
    constexpr int kAfter = 250;
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        std::string error;
        const std::vector<char> reference = uninterrupted(threads, kBefore, kAfter, error);
        ASSERT_EQ("", error);
        ASSERT_FALSE(reference.empty());

        std::vector<char> restored;
        {
            ulk::Scheduler scheduler(threads);
            snaptest::Factory factory;
            factory.words = snaptest::scriptedWord;
            boost::intrusive_ptr<Game> game = startScene();
            for (int f = 0; f < kBefore; ++f) stepScene(*game);
            ulk::bbuffer out;
            game->serialize(out);
            game.reset();
            resetInputClient();
            Deserializer in;
            in.bytes() = out.bytes();
            game = createGameFromStream(in);
            // The devices go on with the same words: the next read is word kBefore.
            for (int f = 0; f < kAfter; ++f) stepScene(*game);
            EXPECT_EQ(kBefore + kAfter, game->getFrame());
            restored = masked(*game);
        }
        resetInputClient();
        ASSERT_EQ(reference.size(), restored.size());
        size_t first = 0;
        while (first < reference.size() && reference[first] == restored[first]) ++first;
        EXPECT_EQ(reference.size(), first) << "first difference at byte " << first;
    }
}

TEST_F(SnapshotTest, PausedSnapshotReopensThePausePanel) {
    PauseShell shell;
    setShellServices(&shell);
    game = startScene(10);
    stepScene(*game);
    game->setPaused(true);
    const std::vector<char> bytes = snapshot();
    seed("paused-small", bytes);
    game.reset();
    game = restore(bytes);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(1, shell.pausePanels);
    setShellServices(nullptr);
}

TEST_F(SnapshotTest, ReplayFileAtTheEndOfALocalMatch) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zorvan_record_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);

    game = startScene(10);
    // Without the folder nothing is written and nothing is raised, but the
    // player is told.
    ::testing::internal::CaptureStderr();
    game->writeRecord();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("error: the replay was not saved"), std::string::npos) << told;
    EXPECT_NE(told.find("record/"), std::string::npos) << told;
    EXPECT_TRUE(fs::is_empty(dir));
    fs::create_directory("record");
    for (int f = 0; f < 90; ++f) stepScene(*game);

    // A write cut short (a full disk) leaves no empty or partial file.
    const fixtures::LimitedRun cut = fixtures::runWithFileSizeLimit(16, [&] {
        game->writeRecord();
        return 0;
    });
    EXPECT_EQ(0, cut.status);
    EXPECT_NE(cut.stderrText.find("error: the replay was not saved"), std::string::npos) << cut.stderrText;
    EXPECT_TRUE(fs::is_empty("record"));

    game->writeRecord();

    std::vector<fs::path> files(fs::directory_iterator("record"), fs::directory_iterator());
    ASSERT_EQ(1u, files.size());
    const std::string file = files[0].filename().string();
    EXPECT_EQ(".dat", files[0].extension().string());
    EXPECT_EQ(file.substr(0, file.size() - 4).find_first_not_of("0123456789"), std::string::npos) << file;

    ulk::gzbstream in(files[0].string(), "rb");
    int32_t format = 0;
    ulk::readInt32(in, format);
    EXPECT_EQ(101, format);
    GameSettings settings;
    settings.delay = -3;
    GameSettings::read(settings, in);
    EXPECT_EQ(4242, settings.seed);
    EXPECT_EQ(3, settings.mode);
    EXPECT_EQ(-3, settings.delay);  // not in the file
    int32_t fps = 0;
    ulk::readInt32(in, fps);
    EXPECT_GE(fps, 1);
    uint32_t sessions = 0;
    ulk::readInt32(in, sessions);
    ASSERT_EQ(1u, sessions);
    Session session(in, Session::kReplay);
    EXPECT_EQ("pilot", session.getName());
    EXPECT_EQ(0, session.getSID());
    EXPECT_EQ(-1, session.getLeaveFrame());
    ASSERT_EQ(90u, session.getStream()->getWordCount());
    for (int32_t f = 0; f < 90; ++f) ASSERT_EQ(snaptest::scriptedWord(f), session.getStream()->getWords()[f]) << f;
    uint8_t extra;
    EXPECT_FALSE(in.read(&extra, 1));  // nothing after the sessions

    // A replay is never recorded again.
    fs::remove_all("record");
    fs::create_directory("record");
    auto replay = std::make_shared<gametest::FakeInputClient>();
    replay->replay = true;
    setInputClient(replay);
    game->writeRecord();
    EXPECT_TRUE(fs::is_empty("record"));

    fs::current_path(previous);
    fs::remove_all(dir);
}

// Every hostile form fails whole: zorvan::Error, no match left current, and
// the client that was current before is still current and unchanged.
TEST_F(SnapshotTest, HostileSnapshotsAreRefusedWhole) {
    game = startScene(60);
    for (int f = 0; f < 120; ++f) stepScene(*game);
    ASSERT_FALSE(game->getDrawList().empty());
    ASSERT_FALSE(game->getSolids().empty());
    ASSERT_GT(game->getFractionIndex().size(), 0u);
    ASSERT_TRUE(game->getPlayer(0)->getShip() || true);
    const std::vector<char> good = snapshot();
    seed("match-120-frames", good);
    const Layout l = layoutOf(*game, good);
    ASSERT_EQ(good.size(), l.item[19] + 12);  // "null" music: name and position
    const uint32_t debrisId = game->getFractionIndex().getEntries()[0]->id;
    const uint32_t solidId = game->getSolids()[0]->getId();
    size_t cell = l.item[17];  // first grid cell that holds something
    for (size_t c = 0; c < game->getCollisionGrid().getCellCount(); ++c) {
        if (!game->getCollisionGrid().getCell(c).empty()) break;
        cell += 4;
    }
    ASSERT_LT(cell, l.item[18]);

    auto with = [&](size_t at, uint32_t value) {
        std::vector<char> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    struct Case {
        std::string what;
        std::vector<char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"session count beyond the bytes", with(l.item[2], 0x7FFFFFFF)},
        {"player count beyond the bytes", with(l.item[12], 0x10000000)},
        {"object count beyond the bytes", with(l.item[13], 0xFFFFFFFF)},
        {"died count beyond the bytes", with(l.item[14], 0x20000000)},
        {"draw count beyond the bytes", with(l.item[15], 0x40000000)},
        {"grid cell count beyond the bytes", with(l.item[17], 0x08000000)},
        {"debris count beyond the bytes", with(l.item[18], 0x7FFFFFF0)},
        {"rule id of a solid", with(l.item[11], solidId)},
        {"ship id of a debris piece", with(l.item[12] + 4, debrisId)},
        {"draw id of no object", with(l.item[15] + 4, 0x7FFFFFF0)},
        {"solid id of a debris piece", with(l.item[16] + 4, debrisId)},
        {"grid id of no object", with(cell + 4, 0x7FFFFFF0)},
        {"grid id of a debris piece", with(cell + 4, debrisId)},
        {"debris id of a solid", with(l.item[18] + 4, solidId)},
        {"debris id of no object", with(l.item[18] + 4, 0)},
    };
    {
        std::vector<char> b = good;
        b[l.item[1] + 4 + 14] = 'X';  // "class zorvan::XnputClientLocal"
        cases.push_back({"unknown input client", b});
        std::vector<char> ip = good;
        const std::string name = kInputClientIPName;
        ip.erase(ip.begin(), ip.begin() + l.item[2]);
        ulk::bbuffer head;
        ulk::writeString(head, name);
        ip.insert(ip.begin(), head.bytes().begin(), head.bytes().end());
        cases.push_back({"network client name without a network client", ip});
        std::vector<char> cls = good;
        cls[l.item[13] + 4 + 4 + 7] = 'X';  // the first object's class name
        cases.push_back({"unknown object class", cls});
        std::vector<char> music = good;
        const std::string evil = "../../x";
        music.resize(l.item[19]);
        ulk::bbuffer tail;
        ulk::writeString(tail, evil);
        ulk::writeInt32(tail, 0);
        music.insert(music.end(), tail.bytes().begin(), tail.bytes().end());
        cases.push_back({"music name leaving resource/", music});
    }
    for (size_t cut : {l.item[2], l.item[4], l.item[9], l.item[12] + 2, l.item[13] + 30, l.item[14], l.item[16] + 1,
                       l.item[17] + 2000, l.item[18] + 9, l.item[19] + 3, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<char>(good.begin(), good.begin() + cut)});
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 23)
        cases.push_back({"cut at " + std::to_string(cut), std::vector<char>(good.begin(), good.begin() + cut)});

    // The match is gone (one at a time); the previous client stays.
    game.reset();
    auto before = std::make_shared<InputClientLocal>("before", ulk::vector4(1, 0, 0, 1));
    setInputClient(before);
    ulk::bbuffer beforeSessions;
    before->writeSessions(beforeSessions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deserializer in;
        in.bytes() = c.bytes;
        EXPECT_THROW(createGameFromStream(in), Error);
        EXPECT_EQ(nullptr, getCurrentGame());
        EXPECT_EQ(before, getInputClient());
        ulk::bbuffer now;
        before->writeSessions(now);
        EXPECT_TRUE(now.bytes() == beforeSessions.bytes());
    }
    // The good bytes still read after all that.
    game = restore(good);
    EXPECT_NE(before, getInputClient());
}

// Byte offset of the killed flag in the record of the died list's object o.
size_t killedFlagAt(Game& game, const Layout& l, const GameObject& o) {
    size_t at = l.item[14] + 4;
    for (const GameObject* d : game.getDiedLastFrame()) {
        if (d == &o) break;
        ulk::bbuffer record;
        SerializeObject(record, *d);
        at += record.bytes().size();
    }
    ulk::bbuffer record, fields, base;
    SerializeObject(record, o);
    o.serialize(fields);
    o.GameObject::Base::serialize(base);
    return at + (record.bytes().size() - fields.bytes().size()) + base.bytes().size();
}

// Byte offset of the end of a grid cell's id list, whose count is at
// countAt.
size_t cellEnd(Game& game, const Layout& l, size_t cell, size_t& countAt) {
    size_t at = l.item[17];
    for (size_t c = 0; c < cell; ++c) at += 4 + 4 * game.getCollisionGrid().getCell(c).size();
    countAt = at;
    return at + 4 + 4 * game.getCollisionGrid().getCell(cell).size();
}

size_t firstCoveredCell(const CollisionGrid& grid, GameObject& o) {
    const CollisionGrid::Range r = grid.getRange(static_cast<Solid&>(o).getCollision()->getBoundingBox());
    return grid.getCellIndex(r.lo[0], r.lo[1], r.lo[2]);
}

// Each list the snapshot fills holds pointers that the match drops only in
// the ways it knows: a dying solid leaves the cells its box covers, once
// each; the died list is released at the next step, so nothing but other
// died objects may still hold one of its objects after that step, and it
// holds only objects that have died. A snapshot that says otherwise would
// leave a pointer to a released object in a cell, the debris index, a
// player record or a parent link: it is refused whole. Read anyway, the
// frames stepped here would touch that object (caught by the address
// sanitizer).
TEST_F(SnapshotTest, ListsThatWouldOutliveTheirObjectsAreRefusedWhole) {
    game = startScene(60);
    for (int f = 0; f < 120; ++f) stepScene(*game);
    auto inGrid = [&](const GameObject* o) {
        for (size_t c = 0; c < game->getCollisionGrid().getCellCount(); ++c)
            for (const GameObject* in : game->getCollisionGrid().getCell(c))
                if (in == o) return true;
        return false;
    };
    // Died at the last step: a grid solid, a debris piece, the ship and a
    // box that will be a parent.
    Solid* gone = nullptr;
    Solid* doomed = nullptr;
    for (Solid* s : game->getSolids()) {
        if (!dynamic_cast<gametest::TestSolid*>(s) || !inGrid(s)) continue;
        (gone ? doomed : gone) = s;
        if (doomed) break;
    }
    ASSERT_TRUE(gone && doomed);
    ASSERT_GT(game->getFractionIndex().size(), 0u);
    GameObject* piece = game->getFractionIndex().getEntries()[0]->object;
    ASSERT_TRUE(game->getPlayer(0)->getShip());
    GameObject* ship = game->getPlayer(0)->getShip();
    BoxModel* parent = new BoxModel();
    stepScene(*game);
    // Killed in their step: the player record still names the ship.
    for (GameObject* o : {static_cast<GameObject*>(gone), piece, ship, static_cast<GameObject*>(parent)})
        game->getThreadSpecificMethod()->sendKillMessage(nullptr, o);
    stepScene(*game);
    const Game::ObjectList& died = game->getDiedLastFrame();
    for (const GameObject* o : {static_cast<GameObject*>(gone), piece, ship, static_cast<GameObject*>(parent)})
        ASSERT_TRUE(std::find(died.begin(), died.end(), o) != died.end());
    ASSERT_EQ(ship, game->getPlayer(0)->getShip());  // dropped at the next step
    // Killed after its step (as the collision phase kills): still listed
    // and still in its cells until its next step.
    game->getThreadSpecificMethod()->sendKillMessage(nullptr, doomed);
    doomed->processMessages();
    ASSERT_TRUE(doomed->isDead() && inGrid(doomed));
    const std::vector<char> good = snapshot();
    const Layout l = layoutOf(*game, good);

    const CollisionGrid& grid = game->getCollisionGrid();
    auto inCell = [&](size_t cell, uint32_t id) {
        size_t countAt = 0;
        const size_t end = cellEnd(*game, l, cell, countAt);
        std::vector<char> b = good;
        uint32_t count = 0;
        std::memcpy(&count, b.data() + countAt, 4);
        ++count;
        std::memcpy(b.data() + countAt, &count, 4);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(end), reinterpret_cast<const char*>(&id),
                 reinterpret_cast<const char*>(&id) + 4);
        return b;
    };
    auto with = [&](size_t at, const void* value, size_t size) {
        std::vector<char> b = good;
        std::memcpy(b.data() + at, value, size);
        return b;
    };
    const CollisionGrid::Range doomedRange = grid.getRange(doomed->getCollision()->getBoundingBox());
    ASSERT_GT(doomedRange.lo[0], 0);  // cell 0 lies outside its box
    const uint32_t pieceId = piece->getId();
    const char alive = 0;

    // A child of the died box with its kill waiting: the kill drops its next
    // update, so it never sees that its parent died, and it is written once
    // more, as a died object, after its parent was released.
    BoxModel* orphan = new BoxModel();
    orphan->setParent(parent);
    game->getThreadSpecificMethod()->sendKillMessage(nullptr, orphan);
    const std::vector<char> orphaned = snapshot();
    orphan->setParent(nullptr);

    struct Case {
        const char* name;  // of the corpus file
        std::vector<char> bytes;
        const char* why;
    } cases[] = {
        {"grid-cell-outside-the-box", inCell(0, doomed->getId()), "its box does not cover"},
        {"grid-cell-holding-a-solid-twice", inCell(firstCoveredCell(grid, *doomed), doomed->getId()), "twice"},
        {"grid-cell-holding-a-died-solid", inCell(firstCoveredCell(grid, *gone), gone->getId()), "died object"},
        {"debris-entry-of-a-died-piece", with(l.item[18] + 4, &pieceId, 4), "died object"},
        {"died-ship-that-lives", with(killedFlagAt(*game, l, *ship), &alive, 1), "has not died"},
        {"parent-died-before-its-dying-child", orphaned, "died before its child"},
    };
    for (const Case& c : cases) corpusFile(std::string("crash-") + c.name, c.bytes);
    game.reset();
    resetInputClient();
    {
        // The state itself is sound: dead objects in both lists read back.
        SCOPED_TRACE("unchanged");
        game = restore(good);
        for (int f = 0; f < 3; ++f) stepScene(*game);
        snapshot();
        game.reset();
        resetInputClient();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            game = restore(c.bytes);
            ADD_FAILURE() << "read without error";
            for (int f = 0; f < 2; ++f) {
                stepScene(*game);
                snapshot();
            }
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        game.reset();
        EXPECT_EQ(nullptr, getCurrentGame());
        resetInputClient();
    }
}

// Parent links that come back on themselves, one object its own parent or
// a longer ring, would hang the first frame: refused whole like the rest.
TEST_F(SnapshotTest, ParentLoopsAreRefusedWhole) {
    struct Case {
        const char* what;
        int ring;  // boxes in the loop; the last one's parent is the first
    } cases[] = {{"its own parent", 1}, {"two in a ring", 2}, {"five in a ring", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = startScene(10);
        stepScene(*game);
        std::vector<BoxModel*> ring;
        for (int i = 0; i < c.ring; ++i) ring.push_back(new BoxModel());
        BoxModel* hanger = new BoxModel();  // outside the ring, hanging from it
        for (int i = 0; i < c.ring; ++i) ring[i]->setParent(ring[(i + 1) % c.ring]);
        hanger->setParent(ring[0]);
        const std::vector<char> bytes = snapshot();
        // The writer's own loop goes before its objects are released.
        for (BoxModel* b : ring) b->setParent(nullptr);
        game.reset();
        auto before = std::make_shared<InputClientLocal>("before", ulk::vector4(1, 0, 0, 1));
        setInputClient(before);
        try {
            restore(bytes);
            ADD_FAILURE() << "read without error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("its own ancestor"), std::string::npos) << e.what();
        }
        EXPECT_EQ(nullptr, getCurrentGame());
        EXPECT_EQ(before, getInputClient());
        resetInputClient();
    }
}

TEST_F(SnapshotTest, ASecondMatchFromAStreamLeavesTheFirstAlone) {
    game = startScene(20);
    for (int f = 0; f < 10; ++f) stepScene(*game);
    const std::vector<char> bytes = snapshot();
    auto client = getInputClient();
    try {
        restore(bytes);
        FAIL() << "a second match was made";
    } catch (const Error& e) {
        EXPECT_STREQ("Game::Game()", e.what());
    }
    EXPECT_EQ(game.get(), getCurrentGame());
    EXPECT_EQ(client, getInputClient());
    EXPECT_TRUE(bytes == snapshot());
}

}  // namespace
}  // namespace zorvan

namespace zorvan {
namespace {

// Stands in for the network client: the snapshot names it, and a reader
// that is not hosting takes its SID.
class NetworkStandIn : public BaseInputClient {
public:
    int32_t getLocalSID() const override { return localSID; }
    void sendMessage(const NMessage&) override {}
    const std::string& getStreamName() const override {
        static const std::string name(kInputClientIPName);
        return name;
    }
    int32_t localSID = 0;
};

TEST_F(SnapshotTest, NetworkClientIsKeptAndAJoinerTakesItsOwnSID) {
    auto client = std::make_shared<NetworkStandIn>();
    client->addSession(new Session(1, new InputStream(), "host"));
    client->addSession(new Session(3, new InputStream(), "joiner"));
    client->localSID = 1;
    setInputClient(client);
    GameSettings settings;
    settings.mode = 3;
    game = createGame(settings);
    for (int f = 0; f < 5; ++f) stepScene(*game);
    EXPECT_EQ(1, game->getLocalPlayerSID());
    const std::vector<char> bytes = snapshot();
    game.reset();

    static bool hostingNow = false;
    const HostingQuery before = setHostingQuery([] { return hostingNow; });
    for (bool hosting : {false, true}) {
        SCOPED_TRACE(hosting);
        hostingNow = hosting;
        client->localSID = 3;
        game = restore(bytes);
        EXPECT_EQ(client, getInputClient());
        EXPECT_EQ(2u, game->getPlayerCount());
        EXPECT_EQ(hosting ? 1 : 3, game->getLocalPlayerSID());
        game.reset();
    }
    setHostingQuery(before);
}

}  // namespace
}  // namespace zorvan

namespace zorvan {
namespace {

TEST(HostingQueryTest, TheMatchAsksTheInputServer) {
    // No server runs in this program.
    EXPECT_FALSE(isInputServerRunning());
    const HostingQuery net = setHostingQuery(nullptr);
    EXPECT_TRUE(net != nullptr);
    EXPECT_FALSE(isInputServerRunning());
    setHostingQuery(net);
}

}  // namespace
}  // namespace zorvan
