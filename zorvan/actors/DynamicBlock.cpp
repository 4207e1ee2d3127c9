/*
 * Registers DynamicBlock under the class name used in object streams.
 */
#include "zorvan/actors/DynamicBlock.h"

#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(DynamicBlock, "class zorvan::DynamicBlock");

}  // namespace zorvan
