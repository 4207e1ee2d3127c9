/*
 * Keeps the one current match pointer, held without ownership, and IGame's base lookups: player
 * queries answer null, while a player's input is found through the current input client's session
 * for that SID.
 */
#include "zorvan/core/IGame.h"

#include "zorvan/core/IInputClient.h"
#include "zorvan/core/IPlayerInfo.h"

namespace zorvan {

namespace {
IGame* currentGame = nullptr;
}

boost::intrusive_ptr<IPlayerInfo> IGame::getPlayer(uint32_t) { return nullptr; }
boost::intrusive_ptr<IPlayerInfo> IGame::getPlayerBySID(int32_t) { return nullptr; }

boost::intrusive_ptr<IInputStream> IGame::getPlayerInput(int32_t sid) {
    SessionRef session = getSession(sid);
    return session ? session->getInput() : nullptr;
}

IGame* getCurrentGame() { return currentGame; }
void setCurrentGame(IGame* game) { currentGame = game; }

}  // namespace zorvan
