#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <thread>
#include <vector>

#include "platform/Cpu.h"

namespace {

std::vector<int> currentAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

TEST(Cpu, ListIsTheSetTheProcessStartedWith) {
    std::vector<int> before = currentAffinity();
    EXPECT_EQ(platform::cpuList(), before);
    EXPECT_EQ(platform::cpuCount(), static_cast<int>(before.size()));
}

// Runs on a thread of its own so the test program's main thread stays free.
TEST(Cpu, PinAndRestore) {
    const std::vector<int> all = platform::cpuList();
    std::vector<std::vector<int>> seen;
    std::thread t([&] {
        const int last = platform::cpuCount() - 1;
        platform::pinCurrentThread(last);
        seen.push_back(currentAffinity());
        platform::pinCurrentThread(platform::cpuCount());  // out of range: no change
        platform::pinCurrentThread(-1);
        seen.push_back(currentAffinity());
        platform::restoreThreadAffinity();
        seen.push_back(currentAffinity());
    });
    t.join();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::vector<int>{all.back()});
    EXPECT_EQ(seen[1], std::vector<int>{all.back()});
    EXPECT_EQ(seen[2], all);
}

}  // namespace
