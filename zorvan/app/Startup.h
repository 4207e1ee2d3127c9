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
// A write past the file-size limit then fails (EFBIG), and every save
// reports it as it reports a full disk, instead of the signal ending the
// program halfway through.
void ignoreFileSizeLimitSignal();
// The new files of saves that their program did not live to finish (the
// settings file's, a screenshot's, a replay's in "record", named
// "<file>.tmp<pid>.<n>") are removed; those that a running program may
// still be writing stay. The folder is the working directory by default.
void removeAbandonedSaves(const std::string& folder = std::string());

}  // namespace zorvan
