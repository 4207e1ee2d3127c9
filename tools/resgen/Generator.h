#pragma once
#include <string>
#include <vector>

namespace resgen {

// Writes every generated texture, sound and music track into `folder`
// (created when missing) and returns the file names written, in the order
// written. The font is only read, for the lettering. Throws
// std::runtime_error when a file cannot be written.
std::vector<std::string> generateAll(const std::string& folder, const std::string& fontPath);

// The texture names, in the resource manager's preload order.
const std::vector<std::string>& textureNames();

// One PNG showing every texture of `folder` at a glance, additively over a
// dark grey grid; false when a texture cannot be read or the sheet written.
bool writeContactSheet(const std::string& folder, const std::string& outPath);

}  // namespace resgen
