/*
 * Runs the frame loop and the player bookkeeping behind the rule tests. A joining player is
 * listed, shown to the rule and then given a ship. Ships enter the current game's object list,
 * which step() walks after the participants, so a respawn time set by the rule in one frame starts
 * to count down in the next.
 */
#include "zorvan/rule/support/RuleKit.h"

#include <algorithm>

#include "zorvan/core/IRule.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/rule/RuleServices.h"

// The core tests' stand-in match is the base of this one.
#include "zorvan/core/support/FakeGame.cpp"

namespace zorvan {
namespace ruletest {

Ship::Ship(int32_t sid, const ulk::vector4& position) : sid_(sid), position_(position) {
    getCurrentGame()->addObject(this);
}

IPlayer* Player::respawn() {
    if (!ship) {
        ship = new Ship(sid_, position);
        ++respawns;
    }
    return ship;
}

Match::Match() {
    rule::setServerRegistration([this](const std::string& s) { comments.push_back(s); });
    rule::setChatLog([this](const std::string& s) { chat.push_back(s); });
}

Match::~Match() {
    // Both callbacks hold a pointer to this match and would dangle if left set.
    rule::setServerRegistration(nullptr);
    rule::setChatLog(nullptr);
}

PlayerInfoRef Match::getPlayerBySID(int32_t sid) {
    for (const PlayerRef& p : players)
        if (p->getSID() == sid) return p;
    return nullptr;
}

PlayerRef Match::join(int32_t sid, const std::string& name) {
    PlayerRef p(new Player(sid, name));
    players.push_back(p);
    // The rule comes first because its addPlayer may set the position at which respawn() then
    // makes the ship.
    if (rule) rule->addPlayer(p);
    p->respawn();
    return p;
}

void Match::leave(int32_t sid) {
    for (size_t i = 0; i < players.size(); ++i) {
        if (players[i]->getSID() != sid) continue;
        PlayerRef p = players[i];
        if (p->ship) killShip(*p);
        players.erase(players.begin() + static_cast<long>(i));
        if (rule) rule->removePlayer(p);
        return;
    }
}

void Match::killShip(Player& p) {
    if (!p.ship) return;
    sync().sendKillMessage(nullptr, p.ship);
    p.ship->processMessages();
    p.ship = nullptr;
}

void Match::step() {
    ++frame;
    for (const PlayerRef& p : players) {
        if (p->ship && p->ship->isDead()) p->ship = nullptr;
        if (p->ship) {
            p->position = p->ship->getPosition();
        } else if (p->respawnTime > 0) {
            // A time of 1 falls to 0 and respawns in this frame; a time already at 0 starts
            // nothing.
            if (--p->respawnTime == 0) p->respawn();
        }
    }
    if (rule && rule->isDead()) rule = nullptr;
    std::vector<GameObject*>& objects = getObjects();
    // Walked by index because a step may append objects, which are then reached in the same frame.
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (o->isDead()) continue;
        sync().sendUpdateMessage(nullptr, o);
        o->step();
    }
}

std::vector<char> bodyOf(const GameObject& object) { return test::serialized(object); }

}  // namespace ruletest
}  // namespace zorvan
