#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool isPidName(const char* s) {
    if (*s == '\0') return false;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9') return false;
    }
    return true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// The command name without its line end; empty when it cannot be read.
std::string readCommandName(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    char buffer[256];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return std::string();
    std::string name(buffer, static_cast<size_t>(n));
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// The whole of a small /proc file; empty when it cannot be read.
std::string readSmallFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > (1u << 16)) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// The last path component of the executable link; empty when unreadable.
std::string readExecutableName(const std::string& link) {
    char buffer[4096];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool isProcessRunning(const std::string& executableName, const std::string& procRoot) {
    if (executableName.empty()) return false;
    DIR* dir = ::opendir(procRoot.c_str());
    if (!dir) return false;
    bool found = false;
    // Processes may end while we look; whatever cannot be read is skipped.
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (!isPidName(entry->d_name)) continue;
        std::string base = procRoot + "/" + entry->d_name + "/";
        found = equalsIgnoringCase(readCommandName(base + "comm"), executableName) ||
                equalsIgnoringCase(readExecutableName(base + "exe"), executableName);
    }
    ::closedir(dir);
    return found;
}

bool getProcessStartTime(int pid, int64_t& seconds) {
    seconds = 0;
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    // Field 22 of the process's stat line, in clock ticks after the boot;
    // the command name before it (field 2, in parentheses) may hold spaces.
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return true;
    const char* p = stat.c_str() + close + 1;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(p, &end, 10);
    if (end == p) return true;
    const std::string boot = readSmallFile("/proc/stat");
    const size_t at = boot.find("\nbtime ");
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (at == std::string::npos || hz <= 0) return true;
    seconds = std::atoll(boot.c_str() + at + 7) + static_cast<int64_t>(ticks / static_cast<unsigned long long>(hz));
    return true;
}

}  // namespace platform
