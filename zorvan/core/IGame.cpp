#include "zorvan/core/IGame.h"

namespace zorvan {

namespace {
IGame* currentGame = nullptr;
}

IGame* getCurrentGame() { return currentGame; }
void setCurrentGame(IGame* game) { currentGame = game; }

}  // namespace zorvan
