#pragma once
#include <pthread.h>

#include <vector>

// Processor count and thread affinity over the CPUs this process may use.
// "Processor i" is the i-th CPU of the process's original affinity set, taken
// the first time any of these functions runs (before anything is pinned).
namespace platform {

// Number of CPUs in the original set; at least 1.
int cpuCount();

// The CPU numbers of the original set, ascending (empty if the set could not
// be read).
const std::vector<int>& cpuList();

// Pins a thread to processor i of the original set. Out-of-range indices and
// failures of the system call are ignored: pinning only helps speed.
void pinThread(pthread_t thread, int processor);
void pinCurrentThread(int processor);

// Takes the calling thread's present CPU set as the original set from now
// on. For tests: a forked process given a set of its own calls it before
// any thread is started or pinned.
void rereadCpuSet();

// Gives the calling thread the process's original CPU set again. Linux threads
// inherit their creator's affinity, and the main thread is pinned to one CPU
// once the scheduler exists, so every thread that is not a scheduler worker
// calls this first thing.
void restoreThreadAffinity();

}  // namespace platform
