#pragma once
#include <string>

namespace zorvan {

// What a name from outside (a directory entry, a typed or received name)
// may name inside one folder: its last path component, or "" when nothing
// usable is left ("", ".", "..").
std::string plainName(const std::string& name);

}  // namespace zorvan
