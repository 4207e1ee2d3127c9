#pragma once
#include <string>

namespace ulk {

// Conversions between narrow text in the user's character set (LC_CTYPE from
// the environment, set on first use) and wide text. A text that does not
// convert gives an empty result.
std::wstring toWideString(const std::string& narrow);
std::string toNarrowString(const std::wstring& wide);
// The same conversion for text from outside (names from peers and replays,
// chat lines, server list rows, error texts): each byte that does not
// convert becomes the replacement, the rest stays.
std::wstring toWideStringReplacing(const std::string& narrow, wchar_t replacement = L'?');

// printf-style formatting into a string. The whole text is returned however
// long it is; a pattern that fails to format gives an empty string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ulk
