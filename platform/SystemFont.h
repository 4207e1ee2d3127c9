#pragma once
#include <string>

namespace platform {

// The toolkit's initial font file. There is no system font folder to ask
// here, so it is empty; the game sets its own font before loading any.
std::string systemFontPath();

}  // namespace platform
