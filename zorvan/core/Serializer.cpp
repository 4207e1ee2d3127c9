/*
 * Makes each of the two memory streams one-way by throwing from the opposite operation.
 */
#include "zorvan/core/Serializer.h"

#include "zorvan/core/Error.h"

namespace zorvan {

bool Serializer::read(void*, int32_t) { throw Error("Serializer::read()"); }

void Deserializer::write(const void*, int32_t) { throw Error("Deserializer::write()"); }

}  // namespace zorvan
