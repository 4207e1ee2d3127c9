/*
 * Throws Error from a plain function that never returns.
 */
#include "zorvan/core/Error.h"

namespace zorvan {

void throwError(const std::string& text) { throw Error(text); }

}  // namespace zorvan
