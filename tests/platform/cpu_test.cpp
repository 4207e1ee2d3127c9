#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "fixtures/CpuShare.h"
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

// The shares of the processes a test starts: disjoint blocks that cover
// the set when it has enough CPUs, one CPU each spread round it when not.
TEST(Cpu, SharesAreDisjointWhereThereAreEnoughCpus) {
    struct Case {
        std::vector<int> cpus;
        int count;
        std::vector<std::vector<int>> shares;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7}, 3, {{0, 1, 2}, {3, 4, 5}, {6, 7}}},
        {{2, 3, 5, 8}, 4, {{2}, {3}, {5}, {8}}},
        {{0, 1, 2}, 8, {{0}, {1}, {2}, {0}, {1}, {2}, {0}, {1}}},
        {{4}, 2, {{4}, {4}}},
        {{0, 1, 2, 3}, 1, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(c.shares[static_cast<size_t>(i)], fixtures::cpuShare(c.cpus, i, c.count))
                << "process " << i << " of " << c.count;
}

// A forked process given a share of its own takes it as its set: its
// processor 0 is the share's first CPU, not the test's.
TEST(Cpu, ForkedProcessTakesItsShareAsItsSet) {
    const std::vector<int> all = platform::cpuList();
    if (all.size() < 2) GTEST_SKIP() << "one CPU only";
    const int count = 2;
    const std::vector<int> share = fixtures::cpuShare(all, 1, count);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        fixtures::takeCpuShare(1, count);
        bool ok = platform::cpuList() == share && platform::cpuCount() == static_cast<int>(share.size());
        std::thread t([&] {
            platform::pinCurrentThread(0);
            ok = ok && currentAffinity() == std::vector<int>{share.front()};
            platform::restoreThreadAffinity();
            ok = ok && currentAffinity() == share;
        });
        t.join();
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(all, platform::cpuList());
}

}  // namespace
