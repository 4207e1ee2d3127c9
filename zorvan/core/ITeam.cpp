/*
 * Ties the team interface ITeam to its type name string.
 */
#include "zorvan/core/ITeam.h"

#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(ITeam, "class zorvan::ITeam");

}  // namespace zorvan
