/*
 * Ties the terrain base class IGround to its type name string.
 */
#include "zorvan/core/IGround.h"

#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(IGround, "class zorvan::IGround");

}  // namespace zorvan
