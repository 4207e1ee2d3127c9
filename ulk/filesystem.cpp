/*
 * Forwards directory queries and changes to the platform layer and returns its results unchanged;
 * removal of a general path first tests for a directory.
 */
#include "ulk/filesystem.h"

#include "platform/FileSystem.h"

namespace ulk {

bool isDirectory(const std::string& path) { return platform::isDirectory(path); }

bool createDirectory(const std::string& path) { return platform::createDirectory(path); }

bool removeDirectory(const std::string& path) { return platform::removeDirectory(path); }

bool removePath(const std::string& path) {
    if (isDirectory(path)) return removeDirectory(path);
    return platform::removeFile(path);
}

}  // namespace ulk
