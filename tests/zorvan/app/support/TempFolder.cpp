/*
 * Creates the temporary working folder and leaves it again before deleting it; the deletion
 * removes the resource link, not its target.
 */
#include "zorvan/app/support/TempFolder.h"

#include <unistd.h>

#include <filesystem>

namespace apptest {

namespace fs = std::filesystem;

GameFolder::GameFolder(const std::string& tag) {
    // Read before the working directory changes, as both link and destructor need it.
    build_ = fs::current_path().string();
    fs::path p = fs::temp_directory_path() / ("zorvan_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    fs::create_directory_symlink(fs::path(build_) / "resource", p / "resource");
    path_ = p.string();
    fs::current_path(p);
}

GameFolder::~GameFolder() {
    fs::current_path(build_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace apptest
