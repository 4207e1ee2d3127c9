#pragma once
#include <string>

namespace ulk {

// A missing path and a plain file both give false.
bool isDirectory(const std::string& path);
// True only when the directory was made now; an existing one gives false,
// which callers that only need it to exist ignore.
bool createDirectory(const std::string& path);
// Only empty directories can be removed.
bool removeDirectory(const std::string& path);
// A directory through removeDirectory, anything else as a file.
bool removePath(const std::string& path);

}  // namespace ulk
