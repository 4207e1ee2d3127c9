#pragma once
#include <cstdint>
#include <string>

namespace platform {

// True when a running process is named executableName, compared without
// regard to ASCII case against each process's command name (/proc/<pid>/comm,
// which the kernel cuts to 15 bytes) and the file name of its executable
// (/proc/<pid>/exe, readable for one's own processes). Without a readable
// process directory the answer is false. The name is only compared, never
// run or passed on.
bool isProcessRunning(const std::string& executableName, const std::string& procRoot = "/proc");

// When the process with that id started, in seconds since the epoch
// (/proc/<pid>/stat and the boot time of /proc/stat); false when no such
// process runs. A process whose start cannot be read counts as started at
// the epoch.
bool getProcessStartTime(int pid, int64_t& seconds);

}  // namespace platform
