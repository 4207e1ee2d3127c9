#include "ulk/text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace ulk {

namespace {

// Only the character set follows the environment: a decimal-comma
// LC_NUMERIC would break every "%f" written and every float parsed.
void initLocale() {
    static const std::string locale = [] {
        const char* name = std::setlocale(LC_CTYPE, "");
        return std::string(name ? name : "");
    }();
    (void)locale;
}

}  // namespace

std::wstring toWideString(const std::string& narrow) {
    initLocale();
    size_t n = std::mbstowcs(nullptr, narrow.c_str(), 0);
    if (n == static_cast<size_t>(-1)) return std::wstring();
    std::vector<wchar_t> buffer(n + 1);
    std::mbstowcs(buffer.data(), narrow.c_str(), n + 1);
    return std::wstring(buffer.data(), n);
}

std::wstring toWideStringReplacing(const std::string& narrow, wchar_t replacement) {
    initLocale();
    std::wstring result;
    std::mbstate_t state{};
    size_t at = 0;
    while (at < narrow.size()) {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, narrow.data() + at, narrow.size() - at, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            // A bad or cut-off sequence: one byte goes, the next starts afresh.
            result.push_back(replacement);
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        // A zero byte converts to L'\0' and counts as one byte.
        result.push_back(c);
        at += n == 0 ? 1 : n;
    }
    return result;
}

std::string toNarrowString(const std::wstring& wide) {
    initLocale();
    size_t n = std::wcstombs(nullptr, wide.c_str(), 0);
    if (n == static_cast<size_t>(-1)) return std::string();
    std::vector<char> buffer(n + 1);
    std::wcstombs(buffer.data(), wide.c_str(), n + 1);
    return std::string(buffer.data(), n);
}

std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    std::string result;
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
        result.assign(buffer, static_cast<size_t>(n));
    } else if (n >= 0) {
        // Too long for the buffer: format again into one of the full size.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), pattern, again);
        result.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return result;
}

}  // namespace ulk
