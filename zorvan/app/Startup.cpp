#include "zorvan/app/Startup.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Sleep.h"

namespace zorvan {

void waitForSiblingPrograms() {
    while (platform::isProcessRunning("updater.exe")) platform::sleepMilliseconds(100);
    while (platform::isProcessRunning("zorvan_config.exe")) platform::sleepMilliseconds(100);
}

void installNewUpdater(const std::string& folder) {
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    const std::string fresh = prefix + "updater.exe.tmp";
    const std::string current = prefix + "updater.exe";
    if (!platform::isFile(fresh)) return;
    if (platform::isFile(current)) platform::removeFile(current);
    std::rename(fresh.c_str(), current.c_str());
}

}  // namespace zorvan
