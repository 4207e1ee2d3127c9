#pragma once
#include <any>

#include "ulk/bstream.h"

namespace zorvan {

// Value of a named call on a stream: the type name (a string from the
// closed set below), then the value. Only these types can travel:
// char, unsigned char, short, unsigned short, int, unsigned int, float,
// double, bool, wchar_t (2 bytes), narrow and wide strings, ulk::vector2/3/4,
// ulk::matrix22/33/44. An empty value is named "void" and cannot be written.
void serialize_any(ulk::bostream& out, const std::any& value);
// Replaces value with one of the type named; on any error value keeps its
// former content.
void deserialize_any(ulk::bistream& in, std::any& value);

}  // namespace zorvan
