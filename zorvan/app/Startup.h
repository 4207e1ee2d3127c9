#pragma once
#include <string>

namespace zorvan {

// Blocks while "updater.exe" runs, then while "zorvan_config.exe" runs,
// asking every 100 ms.
void waitForSiblingPrograms();
// A new updater left in the folder as "updater.exe.tmp" (a file) replaces
// "updater.exe"; failures are ignored. The folder is the working directory
// by default.
void installNewUpdater(const std::string& folder = std::string());

}  // namespace zorvan
