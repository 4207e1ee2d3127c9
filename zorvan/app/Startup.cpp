/*
 * Readies the folder and the process before main creates the game. main waits for the sibling
 * programs first, so the updater has ended before installNewUpdater replaces its file. Abandoned
 * saves are picked by the name each temporary file was meant to get, with a separate filter for
 * the folder itself and for "record".
 */
#include "zorvan/app/Startup.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Sleep.h"

namespace zorvan {

void waitForSiblingPrograms() {
    while (platform::isProcessRunning("updater.exe")) platform::sleepMilliseconds(100);
    while (platform::isProcessRunning("zorvan_config.exe")) platform::sleepMilliseconds(100);
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

namespace {

bool endsWith(const std::string& s, const std::string& end) {
    // The strict size test keeps the subtraction from wrapping and refuses a bare ending: "a.png"
    // passes for ".png", ".png" itself does not.
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void removeAbandoned(const std::string& folder, bool (*savedHere)(const std::string&)) {
    std::vector<std::string> names;
    platform::listDirectory(folder, names);
    for (const std::string& name : names) {
        std::string target;
        if (platform::temporaryFileOwner(name, &target) && savedHere(target))
            platform::removeAbandonedTemporaryFile(folder + "/" + name);
    }
}

}  // namespace

void removeAbandonedSaves(const std::string& folder) {
    const std::string base = folder.empty() ? std::string(".") : folder;
    removeAbandoned(base, [](const std::string& target) { return target == "config" || endsWith(target, ".png"); });
    removeAbandoned(base + "/record", [](const std::string& target) { return endsWith(target, ".dat"); });
}

void installNewUpdater(const std::string& folder) {
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    const std::string fresh = prefix + "updater.exe.tmp";
    const std::string current = prefix + "updater.exe";
    if (!platform::isFile(fresh)) return;
    // Renaming onto an existing file fails on Windows, so the old one goes first.
    if (platform::isFile(current)) platform::removeFile(current);
    std::rename(fresh.c_str(), current.c_str());
}

}  // namespace zorvan
