#pragma once
#include <string>

namespace apptest {

// A fresh folder under the system's temporary folder holding a link to the
// build's generated resource/ folder, made the working directory while the
// object lives.
class GameFolder {
public:
    explicit GameFolder(const std::string& tag);
    ~GameFolder();
    const std::string& path() const { return path_; }
    // The build folder (the tests' working directory at start).
    const std::string& buildDir() const { return build_; }

private:
    std::string path_;
    std::string build_;
};

}  // namespace apptest
