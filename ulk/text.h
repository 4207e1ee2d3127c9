#pragma once
#include <string>

namespace ulk {

// Conversions between narrow text in the user's character set (LC_CTYPE from
// the environment, set on first use) and wide text. A text that does not
// convert gives an empty result.
std::wstring toWideString(const std::string& narrow);
std::string toNarrowString(const std::wstring& wide);

// printf-style formatting into a string. The whole text is returned however
// long it is; a pattern that fails to format gives an empty string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ulk
