#pragma once
#include <string>

#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

// One draw from the match's generator through the current game. Every
// participant draws the same number in the same order, so each draw is a
// statement of its own at the caller.
inline float drawMatchRandom(const char* who) {
    IGame* game = getCurrentGame();
    if (!game) throw Error(std::string(who) + " : no current game");
    return game->getRandom();
}

}  // namespace zorvan
