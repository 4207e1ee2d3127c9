#pragma once
#include <string>

namespace ovo {

// Narrow text in the user's character set to wide text; text that does not
// convert gives an empty string. Only LC_CTYPE follows the environment.
std::wstring toWString(const std::string& narrow);

}  // namespace ovo
