/*
 * Keeps a single process-wide pointer to the installed factory and forwards creation calls to it,
 * giving null while none is installed. Teams are the exception: they are built directly, so they
 * need no factory.
 */
#include "zorvan/core/GameFactory.h"

#include "zorvan/core/Team.h"

namespace zorvan {

namespace {
// Replacing the pointer deletes nothing, so whoever installs a factory must keep it alive until
// another one or null takes its place.
IGameFactory* installed = nullptr;
}

IGameFactory* getGameFactory() { return installed; }
void setGameFactory(IGameFactory* factory) { installed = factory; }

Team* createTeam() { return new Team(); }

IRule* createHordeRule(int32_t startWave) { return installed ? installed->createHordeRule(startWave) : nullptr; }
IRule* createDeathmatchRule(int32_t minutes) { return installed ? installed->createDeathmatchRule(minutes) : nullptr; }
IRule* createTeamFortressRule(float strength) {
    return installed ? installed->createTeamFortressRule(strength) : nullptr;
}
GameObject* createBloom() { return installed ? installed->createBloom() : nullptr; }
IPlayer* createPlayer(ISession& session) { return installed ? installed->createPlayer(session) : nullptr; }
GameObject* createFraction() { return installed ? installed->createFraction() : nullptr; }

}  // namespace zorvan
