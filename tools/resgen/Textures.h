#pragma once
#include <string>
#include <vector>

#include "tools/resgen/Image.h"

namespace resgen {

// Every texture of the game, in the resource manager's preload order. The
// font is needed for the lettering of "title.png" and "warning.png".
std::vector<Picture> makeTextures(const std::string& fontPath);

}  // namespace resgen
