/*
 * Registers DynamicGround under the class name used in object streams.
 */
#include "zorvan/actors/DynamicGround.h"

#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(DynamicGround, "class zorvan::DynamicGround");

}  // namespace zorvan
