/*
 * Reads the CPU mask on first use, or again on request, and maps processor indices to CPU numbers
 * for pinning. The functions share the one CpuSet behind original(), so the first call has to come
 * before any pinning; a thread already pinned would record its own narrow mask. Restoring applies
 * the saved mask as it was read.
 */
#include "platform/Cpu.h"

#include <sched.h>

#include <cerrno>

namespace platform {
namespace {

struct CpuSet {
    cpu_set_t* set = nullptr;
    size_t bytes = 0;
    std::vector<int> cpus;

    CpuSet() { read(); }
    ~CpuSet() {
        if (set) CPU_FREE(set);
    }
    void read() {
        // The kernel refuses a mask smaller than its own: grow until it fits.
        for (int n = CPU_SETSIZE; n <= (1 << 20); n *= 2) {
            cpu_set_t* s = CPU_ALLOC(n);
            if (!s) return;
            size_t size = CPU_ALLOC_SIZE(n);
            CPU_ZERO_S(size, s);
            if (sched_getaffinity(0, size, s) == 0) {
                set = s;
                bytes = size;
                for (int cpu = 0; cpu < n; ++cpu)
                    if (CPU_ISSET_S(cpu, size, s)) cpus.push_back(cpu);
                return;
            }
            CPU_FREE(s);
            if (errno != EINVAL) return;
        }
    }
    void reread() {
        if (set) CPU_FREE(set);
        set = nullptr;
        bytes = 0;
        // read() appends, so the old entries must go first; if it fails, the list stays empty.
        cpus.clear();
        read();
    }
};

CpuSet& original() {
    static CpuSet set;
    return set;
}

}  // namespace

int cpuCount() {
    const std::vector<int>& cpus = original().cpus;
    return cpus.empty() ? 1 : static_cast<int>(cpus.size());
}

const std::vector<int>& cpuList() { return original().cpus; }

void pinThread(pthread_t thread, int processor) {
    const CpuSet& o = original();
    if (processor < 0 || processor >= static_cast<int>(o.cpus.size())) return;
    // Sized like the saved mask, so that every CPU number in cpus fits.
    int n = static_cast<int>(o.bytes * 8);
    cpu_set_t* s = CPU_ALLOC(n);
    if (!s) return;
    CPU_ZERO_S(o.bytes, s);
    // With CPUs 2 and 5 allowed, processor 1 means CPU 5.
    CPU_SET_S(o.cpus[processor], o.bytes, s);
    pthread_setaffinity_np(thread, o.bytes, s);
    CPU_FREE(s);
}

void pinCurrentThread(int processor) { pinThread(pthread_self(), processor); }

void rereadCpuSet() { original().reread(); }

void restoreThreadAffinity() {
    const CpuSet& o = original();
    if (o.set) pthread_setaffinity_np(pthread_self(), o.bytes, o.set);
}

}  // namespace platform
