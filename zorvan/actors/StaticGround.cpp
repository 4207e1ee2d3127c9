/*
 * Registers StaticGround under the name its records carry in streams.
 */
#include "zorvan/actors/StaticGround.h"

#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(StaticGround, "class zorvan::StaticGround");

}  // namespace zorvan
