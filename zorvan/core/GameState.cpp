// The match snapshot (written for a joining peer, read back by it) and the
// replay file.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <iostream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/FileSystem.h"
#include "ulk/bbuffer.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameTasks.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/InputStateSender.h"
#include "zorvan/core/IRule.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/PlayerInfo.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

namespace {

constexpr int32_t kRecordFormat = 101;
// Smallest object record: an empty class name and an id.
constexpr int64_t kMinObjectRecord = 4 + 4;
// Smallest player record: ship id, SID, empty name, position, countdown.
constexpr int64_t kMinPlayerRecord = 4 + 4 + 4 + 16 + 4;

const char* const kReadState = "Game::readState()";

void checkState(ulk::bistream& in) { checkRead(in, kReadState); }

uint32_t readCount(ulk::bistream& in, int64_t elementSize) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkState(in);
    if (!ulk::checkCount(in, count, elementSize)) throw Error(std::string(kReadState) + " : count out of range");
    return count;
}

[[noreturn]] void rejectId(const char* list, uint32_t id, const char* why) {
    throw Error(formatText("%s : %s id %u %s", kReadState, list, static_cast<unsigned>(id), why));
}

bool isGridSolidKind(uint16_t kind) { return (kind & kKindSolid) && !(kind & kKindFraction); }

void writeIdList(ulk::bostream& out, const std::vector<GameObject*>& list) {
    ulk::writeInt32(out, static_cast<uint32_t>(list.size()));
    for (const GameObject* o : list) ulk::writeInt32(out, getObjectId(o));
}

// Strictly ascending ids: the bisection of getObject relies on it, and two
// objects with one id would make every reference ambiguous.
void checkAscending(const std::vector<GameObject*>& list, const char* what) {
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i - 1]->getId() >= list[i]->getId()) rejectId(what, list[i]->getId(), "out of order");
}

// The object of the object list with that id (the list is ascending), or
// null. The died list is released at the next step, before anything
// leaves the grid or the debris index again, so those name only objects of
// the object list.
GameObject* findListed(const std::vector<GameObject*>& objects, uint32_t id) {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const GameObject* o, uint32_t v) { return o->getId() < v; });
    return it != objects.end() && (*it)->getId() == id ? *it : nullptr;
}

GameObject* findListed(const std::vector<GameObject*>& objects, const char* list, uint32_t id, IGame& game) {
    GameObject* o = findListed(objects, id);
    if (!o) rejectId(list, id, game.getObject(id) ? "names a died object" : "names no object");
    return o;
}

// A solid leaves the grid by erasing itself from the cells its box covers,
// once each; in any other cell, or twice in one, it would stay behind after
// its release.
void checkGridCells(const CollisionGrid& grid) {
    std::vector<const GameObject*> sorted;
    for (size_t cell = 0; cell < grid.getCellCount(); ++cell) {
        const CollisionGrid::Cell& c = grid.getCell(cell);
        for (GameObject* o : c) {
            ulk::ICollision* shape = static_cast<Solid*>(o)->getCollision();
            if (!shape || !grid.covers(shape->getBoundingBox(), cell))
                rejectId("grid", o->getId(), "lies in a cell its box does not cover");
        }
        if (c.size() < 2) continue;
        sorted.assign(c.begin(), c.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const GameObject* a, const GameObject* b) { return a->getId() < b->getId(); });
        auto twice = std::adjacent_find(sorted.begin(), sorted.end());
        if (twice != sorted.end()) rejectId("grid", (*twice)->getId(), "lies twice in one cell");
    }
}

// Whatever still points at a died object after the next step must be
// released with it or drop the pointer first (the match, the player records
// and live children drop theirs when they see it dead). So the died list
// holds only objects that have died, and a child of the object list hangs
// from none of them: its kill may be waiting, and a kill drops the update
// in which it would have let go.
void checkDiedObjects(const std::vector<GameObject*>& objects, const std::vector<GameObject*>& died) {
    for (const GameObject* o : died)
        if (!o->isDead()) rejectId("died object", o->getId(), "has not died");
    for (const GameObject* o : objects) {
        const GameObject* parent = o->getParent();
        if (parent && findListed(objects, parent->getId()) != parent)
            rejectId("parent", parent->getId(), "died before its child");
    }
}

// An owner follows its parts until they are released with it. One that
// hangs from another object goes with that one; one claimed twice goes with
// one owner while the other holds it; one that is dead while its owner lives
// goes at the next step or the one after, which an owner that never checks
// its parts for death does not see coming. A live part hangs from its owner
// or from another part of the same owner (a part leaves its parent only by
// dying with it).
void checkPartClaims() {
    std::vector<PartClaim>& claims = getPartClaims();
    std::sort(claims.begin(), claims.end(),
              [](const PartClaim& x, const PartClaim& y) { return x.part->getId() < y.part->getId(); });
    auto twice = std::adjacent_find(claims.begin(), claims.end(),
                                    [](const PartClaim& x, const PartClaim& y) { return x.part == y.part; });
    if (twice != claims.end()) rejectId("part", twice->part->getId(), "is claimed twice");
    auto claimOf = [&claims](const GameObject* o) -> const PartClaim* {
        auto it = std::lower_bound(claims.begin(), claims.end(), o,
                                   [](const PartClaim& c, const GameObject* v) { return c.part->getId() < v->getId(); });
        return it != claims.end() && it->part == o ? &*it : nullptr;
    };
    for (const PartClaim& c : claims) {
        if (c.part->isDead()) {
            if (!c.dropsDead && !c.owner->isDead()) rejectId("part", c.part->getId(), "is dead while its owner lives");
            continue;
        }
        if (c.loose && !c.part->getParent()) continue;
        // Up the chain to the owner, through one of its other parts or, for
        // an owner that lets go of dead parts, live holders no owner claims
        // (a layer it turns its parts on): a part dying with such a holder
        // is seen dead before it goes.
        const GameObject* parent = c.part->getParent();
        while (parent && parent != c.owner) {
            const PartClaim* via = claimOf(parent);
            if (via && via->owner == c.owner)
                parent = c.owner;
            else if (via || !c.dropsDead || parent->isDead())
                break;
            else
                parent = parent->getParent();
        }
        if (parent != c.owner) rejectId("part", c.part->getId(), "does not hang from its owner");
    }
    claims.clear();
}

// Parent links that come back on themselves would make every walk up the
// chain endless: such a state is refused whole.
void checkParentChains(const std::vector<GameObject*>& objects, const std::vector<GameObject*>& died) {
    enum : uint8_t { kOnWalk = 1, kEnds = 2 };
    std::unordered_map<const GameObject*, uint8_t> state;  // looked up only, never iterated
    std::vector<const GameObject*> walk;
    auto check = [&](const GameObject* start) {
        walk.clear();
        for (const GameObject* o = start; o; o = o->getParent()) {
            auto it = state.find(o);
            if (it != state.end()) {
                if (it->second == kOnWalk) rejectId("parent", o->getId(), "is its own ancestor");
                break;
            }
            state.emplace(o, kOnWalk);
            walk.push_back(o);
        }
        for (const GameObject* o : walk) state[o] = kEnds;
    };
    for (const GameObject* o : objects) check(o);
    for (const GameObject* o : died) check(o);
}

}  // namespace

void Game::serialize(ulk::bostream& out) {
    waitForAsyncUpdate();
    std::shared_ptr<IInputClient> client = getInputClient();
    if (!client) throw Error("Game::serialize() : no input client");
    ulk::writeString(out, client->getStreamName());  // 1
    client->writeSessions(out);                     // 2
    ulk::writeMatrix44(out, billboard_);            // 3
    camera_.serialize(out);                         // 4
    light_.serialize(out);                          // 5
    ulk::writeRect(out, playerArea_);               // 6
    ulk::writeInt32(out, localSID_);                // 7
    ulk::writeInt32(out, frame_);
    ulk::writeInt32(out, fpsSum_);
    ulk::writeInt32(out, seconds_);
    ulk::writeBool(out, paused_);                   // 8
    ulk::writeBool(out, waiting_);
    ulk::writeBool(out, stepRequest_);
    random_.serialize(out);                         // 9
    GameSettings::write(settings_, out);            // 10
    ulk::writeInt32(out, getObjectId(rule_));       // 11
    ulk::writeInt32(out, static_cast<uint32_t>(players_.size()));  // 12
    for (const PlayerInfoRef& p : players_) p->serialize(out);
    ulk::writeInt32(out, static_cast<uint32_t>(objects_.size()));  // 13
    for (const GameObject* o : objects_) SerializeObject(out, *o);
    ulk::writeInt32(out, static_cast<uint32_t>(diedLastFrame_.size()));  // 14
    for (const GameObject* o : diedLastFrame_) SerializeObject(out, *o);
    writeIdList(out, drawList_);  // 15
    ulk::writeInt32(out, static_cast<uint32_t>(solids_.size()));  // 16
    for (const Solid* s : solids_) ulk::writeInt32(out, getObjectId(s));
    for (size_t i = 0; i < grid_.getCellCount(); ++i) writeIdList(out, grid_.getCell(i));  // 17
    fractions_.serialize(out);  // 18
    writeMusicState(out);       // 19
}

Game::Game(ulk::bistream& in)
    : updating_(true),
      scheduler_(nullptr),
      rule_(nullptr),
      frontCopyFrame_(0),
      backCopyFrame_(0),
      localSID_(0),
      frame_(0),
      fpsSum_(0),
      seconds_(0),
      paused_(false),
      waiting_(false),
      stepRequest_(false),
      mainThread_(std::this_thread::get_id()),
      waitingForWorkers_(false) {
    settings_.seed = static_cast<int32_t>(std::time(nullptr));
    // The one-match check comes before anything is read, so a refused read
    // leaves the current match and client alone.
    if (getCurrentGame()) throw Error("Game::Game()");
    std::shared_ptr<IInputClient> client;
    try {
        client = readInputClient(in);
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        throw Error(e.what());
    }
    construct();
    try {
        readState(in, *client);
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        discardRead();
        setCurrentGame(nullptr);
        throw Error(e.what());
    }
    // Only a whole read replaces the current client.
    if (client != getInputClient()) setInputClient(client);
    finishRead(*client);
}

std::shared_ptr<IInputClient> Game::readInputClient(ulk::bistream& in) {
    std::string name;
    ulk::readString(in, name);
    checkState(in);
    std::shared_ptr<IInputClient> client;
    std::shared_ptr<IInputClient> current = getInputClient();
    if (name == kInputClientReplayName || name == kInputClientLocalName) {
        client = createInputClient(name);
        if (!client) throw Error(std::string(kReadState) + " : no input client " + name);
    } else if (current && current->getStreamName() == name) {
        // A network client joining a running match keeps itself.
        client = current;
    } else {
        throw Error(std::string(kReadState) + " : input client not matched: " + name);
    }
    client->readSessions(in);
    return client;
}

void Game::readState(ulk::bistream& in, const IInputClient& client) {
    clearLinkageQueue();
    ulk::readMatrix44(in, billboard_);                    // 3
    if (!camera_.deserialize(in)) checkState(in);         // 4
    if (!light_.deserialize(in)) checkState(in);          // 5
    ulk::readRect(in, playerArea_);                       // 6
    ulk::readInt32(in, localSID_);                        // 7
    ulk::readInt32(in, frame_);
    ulk::readInt32(in, fpsSum_);
    ulk::readInt32(in, seconds_);
    ulk::readBool(in, paused_);                           // 8
    ulk::readBool(in, waiting_);
    ulk::readBool(in, stepRequest_);
    checkState(in);
    if (!random_.deserialize(in)) throw Error(std::string(kReadState) + " : random generator");  // 9
    const int32_t delay = settings_.delay;
    GameSettings::read(settings_, in);                    // 10
    settings_.delay = delay;
    uint32_t ruleId = 0;
    ulk::readInt32(in, ruleId);                           // 11
    checkState(in);
    pushLinkageId(ruleId);

    for (uint32_t n = readCount(in, kMinPlayerRecord); n > 0; --n)  // 12
        players_.push_back(new PlayerInfo(in, client));

    for (uint32_t n = readCount(in, kMinObjectRecord); n > 0; --n)  // 13
        objects_.push_back(DeserializeObject(in));
    for (uint32_t n = readCount(in, kMinObjectRecord); n > 0; --n)  // 14
        diedLastFrame_.push_back(DeserializeObject(in));
    checkAscending(objects_, "object");
    checkAscending(diedLastFrame_, "died object");

    for (uint32_t n = readCount(in, 4); n > 0; --n) {  // 15
        uint32_t id = 0;
        ulk::readInt32(in, id);
        GameObject* o = getObject(id);
        if (!o) rejectId("draw list", id, "names no object");
        drawList_.push_back(o);
    }
    for (uint32_t n = readCount(in, 4); n > 0; --n) {  // 16
        uint32_t id = 0;
        ulk::readInt32(in, id);
        GameObject* o = getObject(id);
        if (!o) rejectId("solid list", id, "names no object");
        if (!isGridSolidKind(o->getKind())) rejectId("solid list", id, "is no solid");
        solids_.push_back(static_cast<Solid*>(o));
    }
    for (size_t cell = 0; cell < grid_.getCellCount(); ++cell) {  // 17
        CollisionGrid::Cell& c = grid_.getCell(cell);
        for (uint32_t n = readCount(in, 4); n > 0; --n) {
            uint32_t id = 0;
            ulk::readInt32(in, id);
            GameObject* o = findListed(objects_, "grid", id, *this);
            if (!isGridSolidKind(o->getKind())) rejectId("grid", id, "is no solid");
            c.push_back(o);
        }
    }
    fractions_.deserialize(in, *this);  // 18
    for (const FractionIndex::Entry* e : fractions_.getEntries())
        if (findListed(objects_, e->id) != e->object) rejectId("debris", e->id, "names a died object");

    rule_ = ReconstructLinkage<IRule>();  // relink, in the order the ids were pushed
    for (const PlayerInfoRef& p : players_) p->reconstructLinkage();
    for (GameObject* o : objects_) o->reconstructLinkage();
    for (GameObject* o : diedLastFrame_) o->reconstructLinkage();
    checkParentChains(objects_, diedLastFrame_);
    checkDiedObjects(objects_, diedLastFrame_);
    checkPartClaims();
    checkGridCells(grid_);

    IShellServices* shell = getShellServices();  // 19
    if (IResource* resource = shell ? shell->getResource() : nullptr) {
        readMusicState(in, *resource);
    } else {
        // Nothing can play, but the state is checked like any other.
        std::string music;
        int32_t position = 0;
        ulk::readString(in, music);
        ulk::readInt32(in, position);
        checkState(in);
        if (music != "null" && musicFileName(music).empty())
            throw Error(std::string(kReadState) + " : music name outside resource/: " + music);
    }
    checkState(in);
}

void Game::finishRead(const IInputClient& client) {
    if (paused_) {
        if (IShellServices* shell = getShellServices()) shell->openPausePanel();
    }
    // The stored SID is the host's; a joining network client is itself.
    if (!isInputServerRunning() && client.getStreamName() == kInputClientIPName) localSID_ = client.getLocalSID();
}

void Game::discardRead() {
    // Nothing read was ever stepped, and its links may not be resolved: the
    // objects are released without being sent their kill.
    for (GameObject* o : objects_) o->release();
    for (GameObject* o : diedLastFrame_) o->release();
    objects_.clear();
    kinds_.clear();
    diedLastFrame_.clear();
    clear();
    clearLinkageQueue();
}

boost::intrusive_ptr<Game> createGameFromStream(ulk::bistream& in) {
    if (IShellServices* shell = getShellServices()) shell->applyRootViewport();
    return new Game(in);
}

void Game::writeRecord() {
    if (isReplay()) return;
    std::shared_ptr<IInputClient> client = getInputClient();
    if (!client) return;
    const std::string name = formatText("record/%d.dat", static_cast<int>(std::time(nullptr)));
    // Made whole in memory first: a replay that cannot be written leaves no
    // empty or cut file behind.
    ulk::bbuffer out;
    ulk::writeInt32(out, kRecordFormat);
    GameSettings::write(settings_, out);
    // Before a whole second was counted the quotient counts as 0.
    const int32_t fps = seconds_ > 0 ? static_cast<int32_t>(static_cast<double>(fpsSum_) / seconds_) : 0;
    ulk::writeInt32(out, fps + 1);
    client->writeReplay(out);
    std::vector<unsigned char> packed;
    std::string error = "out of memory";
    // A game folder without record/ still keeps its replays.
    std::error_code madeError;
    std::filesystem::create_directory("record", madeError);
    if (ulk::gzipBytes(out.bytes().data(), out.bytes().size(), packed) &&
        platform::replaceFile(name, packed.data(), packed.size(), error)) {
        std::error_code ec;
        const std::filesystem::path where = std::filesystem::absolute(name, ec);
        std::printf("replay saved: %s\n", ec ? name.c_str() : where.string().c_str());
        std::fflush(stdout);
        return;
    }
    std::fprintf(stderr, "error: the replay was not saved (%s)\n", error.c_str());
}

}  // namespace zorvan
