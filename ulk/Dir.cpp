/*
 * Lists a directory into names; the empty-path check must stay ahead of path.back(), which is
 * undefined on an empty string.
 */
#include "ulk/Dir.h"

#include "platform/FileSystem.h"

namespace ulk {

Dir::Dir(const std::string& path) { open(path); }

bool Dir::open(const std::string& newPath) {
    names.clear();
    path = newPath;
    if (path.empty()) return false;
    if (path.back() != '/') path += '/';
    return platform::listDirectory(path, names);
}

}  // namespace ulk
