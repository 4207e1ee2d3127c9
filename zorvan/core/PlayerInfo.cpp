/*
 * Keeps the record of each participant in a match and the ship that belongs to it. Game adds and
 * removes the records by session id, tells the rule about both, and updates them through
 * updatePlayers. A record outlives its ship: it follows the ship's position, drops the pointer
 * when the ship dies, and creates a new ship at the last position when its countdown ends.
 */
#include "zorvan/core/PlayerInfo.h"

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IRule.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

Game::PlayerInfo::PlayerInfo(const ISession& session)
    : sid_(session.getSID()),
      name_(session.getName()),
      input_(session.getInput()),
      ship_(nullptr),
      position_(0, 0, 0, 1),
      respawnTime_(0) {}

void Game::PlayerInfo::serialize(ulk::bostream& out) const {
    ulk::writeInt32(out, getObjectId(ship_));
    ulk::writeInt32(out, sid_);
    ulk::writeString(out, name_);
    ulk::writeVector4(out, position_);
    ulk::writeInt32(out, respawnTime_);
}

// Reads the fields in the order serialize writes them. The input is not in the stream; it comes
// from the client's session, which must already exist for this id.
Game::PlayerInfo::PlayerInfo(ulk::bistream& in, const IInputClient& client)
    : sid_(0), ship_(nullptr), position_(0, 0, 0, 1), respawnTime_(0) {
    uint32_t shipId = 0;
    ulk::readInt32(in, shipId);
    ulk::readInt32(in, sid_);
    ulk::readString(in, name_);
    ulk::readVector4(in, position_);
    ulk::readInt32(in, respawnTime_);
    checkRead(in, "Game::PlayerInfo::PlayerInfo()");
    SessionRef session = client.getSession(sid_);
    if (!session) throw Error(formatText("Game::PlayerInfo::PlayerInfo() : no session %d", static_cast<int>(sid_)));
    input_ = session->getInput();
    // Handed over last, so a constructor that throws leaves no id behind. ship_ stays null until
    // reconstructLinkage resolves it.
    pushLinkageId(shipId);
}

void Game::PlayerInfo::reconstructLinkage() { ship_ = ReconstructLinkage<IPlayer>(); }

// A living ship is returned unchanged, so a repeated call makes no second one. The result is null
// when the session is gone or createPlayer gives nothing.
IPlayer* Game::PlayerInfo::respawn() {
    if (ship_) return ship_;
    SessionRef session = zorvan::getSession(sid_);
    if (!session) return nullptr;
    ship_ = createPlayer(*session);
    if (ship_) ship_->setPosition(position_);
    return ship_;
}

bool Game::PlayerInfo::update() {
    if (ship_) {
        // Taken before the death check, so the final position of a dead ship is kept for the
        // respawn.
        position_ = ship_->getPosition();
        if (ship_->isDead()) ship_ = nullptr;
        return false;
    }
    // A respawnTime_ of 3 goes to 2, then 1, and the third call respawns and returns true; at 0 no
    // countdown is running.
    if (respawnTime_ <= 0) return false;
    if (--respawnTime_ > 0) return false;
    respawn();
    return true;
}

}  // namespace zorvan

namespace zorvan {

void Game::addPlayer(int32_t sid) {
    // A second add for the same id does nothing, which keeps the ids unique in the list.
    if (getPlayerBySID(sid)) return;
    SessionRef session = zorvan::getSession(sid);
    // The callers guarantee the session; without one there is no one to add.
    if (!session) return;
    PlayerInfoRef player(new PlayerInfo(*session));
    players_.push_back(player);
    // The rule learns of the record before its ship is created.
    if (rule_) rule_->addPlayer(player);
    player->respawn();
}

void Game::removePlayer(int32_t sid) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if ((*it)->getSID() != sid) continue;
        // This reference keeps the record alive after the erase, since the rule still needs it.
        PlayerInfoRef player = *it;
        method_->sendKillMessage(nullptr, player->getShip());
        players_.erase(it);
        if (rule_) rule_->removePlayer(player);
        // The erase has invalidated the iterator, so the loop must end here.
        return;
    }
}

void Game::updatePlayers() {
    for (const PlayerInfoRef& p : players_) {
        // Records of other kinds (stand-ins) keep their own state.
        PlayerInfo* info = dynamic_cast<PlayerInfo*>(p.get());
        // Only a record whose countdown ended in this very call gets past this line.
        if (!info || !info->update()) continue;
        // The charge sound is the local participant's alone.
        if (p->getSID() != localSID_) continue;
        IShellServices* shell = getShellServices();
        // Shell, resource and sound may each be missing; the respawn then simply stays silent.
        if (IResource* resource = shell ? shell->getResource() : nullptr) {
            if (boost::intrusive_ptr<ISound> sound = resource->getSound("charge1.wav")) sound->play(6, 0);
        }
    }
}

}  // namespace zorvan
