/*
 * Hands the conversion to ulk, whose header stays out of ovo/text.h.
 */
#include "ovo/text.h"

#include "ulk/text.h"

namespace ovo {

std::wstring toWString(const std::string& narrow) { return ulk::toWideString(narrow); }

}  // namespace ovo
