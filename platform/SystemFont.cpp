/*
 * Returns an empty path on every call, touching no file.
 */
#include "platform/SystemFont.h"

namespace platform {

std::string systemFontPath() { return std::string(); }

}  // namespace platform
