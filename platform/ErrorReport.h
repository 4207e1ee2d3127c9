#pragma once
#include <string>

namespace platform {

// Shows an error that ends the program: writes "error: <text>" and a line
// end to standard error. The text goes out as bytes, nothing interprets it.
void reportError(const std::string& text);

}  // namespace platform
