/*
 * Keeps each team's roster and scores as a list of player records, plus a process-wide list of the
 * existing teams. Score calls look a record up by SID and raise its counter; team totals are
 * summed from the records on every request, so no stored total can drift from them. Both
 * constructors put the team on the process-wide list and the destructor takes it off. Names and
 * ships come from the current Game's player info.
 */
#include "zorvan/core/Team.h"

#include <algorithm>
#include <stdexcept>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Team, "class zorvan::Team");

namespace {
// Holds plain pointers, so being listed does not keep a team alive; the destructor must remove its
// own entry.
std::vector<Team*>& teams() {
    static std::vector<Team*> list;
    return list;
}

// SID, empty name, three counters.
constexpr int64_t kMinRecordBytes = 4 + 4 + 4 + 4 + 4;
}  // namespace

Team::PlayerRecord::PlayerRecord(int32_t sid, const std::string& name)
    : sid_(sid), name_(name), fractionKill_(0), playerKill_(0), death_(0) {}

void Team::PlayerRecord::serialize(ulk::bostream& out) const {
    ulk::writeInt32(out, sid_);
    ulk::writeString(out, name_);
    ulk::writeInt32(out, fractionKill_);
    ulk::writeInt32(out, playerKill_);
    ulk::writeInt32(out, death_);
}

Team::PlayerRecord::PlayerRecord(ulk::bistream& in) : sid_(0), fractionKill_(0), playerKill_(0), death_(0) {
    ulk::readInt32(in, sid_);
    ulk::readString(in, name_);
    ulk::readInt32(in, fractionKill_);
    ulk::readInt32(in, playerKill_);
    ulk::readInt32(in, death_);
    checkRead(in, "Team::PlayerRecord::PlayerRecord()");
}

Team::Team() {
    IGame* game = getCurrentGame();
    // Thrown before either registration, so a failed construction leaves no pointer to this team
    // behind.
    if (!game) throw Error("Team::Team() : no current game");
    game->addObject(this);
    teams().push_back(this);
}

Team::~Team() {
    auto& list = teams();
    // The remaining teams keep their order but move down: once the first of three is gone,
    // getTeam(0) returns the former second.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Team::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, static_cast<uint32_t>(records_.size()));
    // The downcast holds because records_ is filled only by addPlayer and the stream constructor,
    // and both create PlayerRecord objects.
    for (const RecordRef& r : records_) static_cast<const PlayerRecord&>(*r).serialize(out);
}

Team::Team(ulk::bistream& in) : Base(in) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "Team::Team()");
    // A record takes at least 20 bytes, so 5 records need 100. The count is tested against the
    // stream before reserve allocates for it.
    if (!ulk::checkCount(in, count, kMinRecordBytes)) checkRead(in, "Team::Team()");
    records_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) records_.push_back(new PlayerRecord(in));
    // Joins last: when a constructor throws, ~Team does not run, so an entry made before a failed
    // read would be left dangling. Unlike the default constructor, this one does not call
    // addObject.
    teams().push_back(this);
}

std::string Team::describe() const {
    std::string text = Base::describe() + "  players: ";
    for (const RecordRef& r : records_) text += formatText("%d ", static_cast<int>(r->getSID()));
    text += "\n";
    text += formatText("  player_kill: %d\n  fraction_kill: %d\n  death: %d\n", static_cast<int>(getPlayerKill()),
                       static_cast<int>(getFractionKill()), static_cast<int>(getDeath()));
    return text;
}

void Team::addPlayer(int32_t sid) {
    IGame* game = getCurrentGame();
    if (!game) return;
    PlayerInfoRef player = game->getPlayerBySID(sid);
    if (!player) return;
    // The name is stored in the record, so it can still be read after the Game no longer knows the
    // player.
    records_.push_back(new PlayerRecord(sid, player->getName()));
}

void Team::removePlayer(int32_t sid) {
    auto it = std::find_if(records_.begin(), records_.end(), [sid](const RecordRef& r) { return r->getSID() == sid; });
    if (it != records_.end()) records_.erase(it);
}

void Team::sortByPlayerKill() {
    // Kills of 2, 5 and 3 end up as 5, 3, 2. Ties come out in no particular order, and indexes
    // given to getRecord or getPlayerShip earlier may now mean other players.
    std::sort(records_.begin(), records_.end(),
              [](const RecordRef& a, const RecordRef& b) { return a->getPlayerKill() > b->getPlayerKill(); });
}

void Team::sortByFractionKill() {
    std::sort(records_.begin(), records_.end(),
              [](const RecordRef& a, const RecordRef& b) { return a->getFractionKill() > b->getFractionKill(); });
}

ITeam::RecordRef Team::getRecord(uint32_t index) const {
    return index < records_.size() ? records_[index] : RecordRef();
}

Team::IPlayerRecord* Team::findRecord(int32_t sid) const {
    // The first match wins. The pointer is borrowed from records_, so callers that keep it need a
    // RecordRef, as getRecordBySID returns.
    for (const RecordRef& r : records_)
        if (r->getSID() == sid) return r.get();
    return nullptr;
}

ITeam::RecordRef Team::getRecordBySID(int32_t sid) const {
    IPlayerRecord* r = findRecord(sid);
    if (!r) throw std::runtime_error("Team::getRecordBySID()");
    return r;
}

bool Team::hasRecord(int32_t sid) const { return findRecord(sid) != nullptr; }

IPlayer* Team::getPlayerShip(uint32_t index) const {
    IGame* game = getCurrentGame();
    if (index >= records_.size() || !game) return nullptr;
    // The ship is looked up anew on each call; a player the Game no longer knows gives null,
    // though the record remains.
    PlayerInfoRef player = game->getPlayerBySID(records_[index]->getSID());
    return player ? player->getShip() : nullptr;
}

int32_t Team::getFractionKill() const {
    int32_t sum = 0;
    for (const RecordRef& r : records_) sum += r->getFractionKill();
    return sum;
}

int32_t Team::getPlayerKill() const {
    int32_t sum = 0;
    for (const RecordRef& r : records_) sum += r->getPlayerKill();
    return sum;
}

int32_t Team::getDeath() const {
    int32_t sum = 0;
    for (const RecordRef& r : records_) sum += r->getDeath();
    return sum;
}

void Team::addFractionKill(int32_t sid) {
    // A SID without a record is ignored, so a kill may be reported to a team the player is not in.
    if (IPlayerRecord* r = findRecord(sid)) r->addFractionKill();
}

void Team::addPlayerKill(int32_t sid) {
    if (IPlayerRecord* r = findRecord(sid)) r->addPlayerKill();
}

void Team::addDeath(int32_t sid) {
    if (IPlayerRecord* r = findRecord(sid)) r->addDeath();
}

const std::vector<Team*>& getTeamList() { return teams(); }

Team* findTeamBySID(int32_t sid) {
    for (Team* t : teams())
        if (t->hasRecord(sid)) return t;
    return nullptr;
}

Team* getTeamBySID(int32_t sid) { return findTeamBySID(sid); }

Team* getLocalTeam() {
    IGame* game = getCurrentGame();
    return game ? findTeamBySID(game->getLocalPlayerSID()) : nullptr;
}

Team* getTeam(uint32_t index) { return index < teams().size() ? teams()[index] : nullptr; }

}  // namespace zorvan
