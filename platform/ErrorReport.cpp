/*
 * Flushes pending standard output first, so that the error line comes out after it.
 */
#include "platform/ErrorReport.h"

#include <cstdio>

namespace platform {

void reportError(const std::string& text) {
    std::string line = "error: " + text + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
