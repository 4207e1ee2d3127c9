/*
 * Registers the pillar under the name that streams use for it.
 */
#include "zorvan/actors/PillerBlock.h"

#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(PillerBlock, "class zorvan::PillerBlock");

}  // namespace zorvan
