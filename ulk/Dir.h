#pragma once
#include <string>
#include <vector>

#include "ulk/Object.h"

namespace ulk {

// The entry names of one directory, "." and ".." and hidden names included.
// The owner reads path and names directly.
class Dir : public Object {
public:
    explicit Dir(const std::string& path);

    // Lists the directory anew. The stored path always ends in '/'. A
    // directory that cannot be read gives false and an empty list.
    bool open(const std::string& path);

    std::string path;
    std::vector<std::string> names;
};

}  // namespace ulk
