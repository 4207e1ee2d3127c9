#pragma once
#include <cstdint>

namespace zorvan {

class GameObject;
class IPlayer;
class IRule;
class ISession;
class Team;

// Makes the objects of classes that live outside the game core: the rules,
// the ship, debris, the bloom effect. The application
// installs the one that builds the real classes; tests install their own.
class IGameFactory {
public:
    virtual ~IGameFactory() {}

    virtual IRule* createHordeRule(int32_t startWave) = 0;
    virtual IRule* createDeathmatchRule(int32_t minutes) = 0;
    virtual IRule* createTeamFortressRule(float strength) = 0;
    // Registers itself with the current match.
    virtual GameObject* createBloom() = 0;
    // A ship steered by a new controller reading the session's input.
    virtual IPlayer* createPlayer(ISession& session) = 0;
    // A debris piece from its pool.
    virtual GameObject* createFraction() = 0;
    // The configuration's flag: textures whose sides are not powers of two
    // may be used.
    virtual bool isNonPowerOfTwoUsable() = 0;
};

// Null until the application (or a test) installs one; not owned.
IGameFactory* getGameFactory();
void setGameFactory(IGameFactory* factory);

// A new team, registered with the current match; the rules make theirs
// here rather than building a Team themselves.
Team* createTeam();

// Each forwards to the installed factory and gives null without one.
IRule* createHordeRule(int32_t startWave);
IRule* createDeathmatchRule(int32_t minutes);
IRule* createTeamFortressRule(float strength);
GameObject* createBloom();
IPlayer* createPlayer(ISession& session);
GameObject* createFraction();

}  // namespace zorvan
