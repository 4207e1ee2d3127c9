/*
 * Registers a default-made object with the current Game, or throws when there is none; one read
 * from a stream skips this.
 */
#include "zorvan/actors/Optional.h"

#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(Optional, "class zorvan::Optional");

Optional::Optional() {
    IGame* game = getCurrentGame();
    if (!game) throw Error("Optional::Optional() : no current game");
    game->addObject(this);
}

}  // namespace zorvan
