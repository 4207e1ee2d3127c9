#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>

#include "platform/Process.h"

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Our own executable's file name is longer than the 15 bytes the kernel
// keeps as command name, so it is found through /proc/<pid>/exe.
TEST(ProcessList, FindsOwnExecutable) {
    std::string self = program_invocation_short_name;
    ASSERT_GT(self.size(), 15u);
    EXPECT_TRUE(platform::isProcessRunning(self));
    EXPECT_TRUE(platform::isProcessRunning(upper(self)));
    EXPECT_FALSE(platform::isProcessRunning(self + "x"));
    EXPECT_FALSE(platform::isProcessRunning(self.substr(1)));
}

// A program run through a loader shows its own name only as command name.
class CommandName : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(prctl(PR_GET_NAME, saved, 0, 0, 0), 0); }
    void TearDown() override { prctl(PR_SET_NAME, saved, 0, 0, 0); }
    char saved[17] = {};
};

TEST_F(CommandName, FoundWithoutRegardToCase) {
    ASSERT_EQ(prctl(PR_SET_NAME, "Updater.exe", 0, 0, 0), 0);
    EXPECT_TRUE(platform::isProcessRunning("updater.exe"));
    EXPECT_TRUE(platform::isProcessRunning("UPDATER.EXE"));
    EXPECT_FALSE(platform::isProcessRunning("updater"));
    EXPECT_FALSE(platform::isProcessRunning("updater.exe.tmp"));
}

TEST(ProcessList, UnknownEmptyOrNoProcDirectory) {
    EXPECT_FALSE(platform::isProcessRunning("zorvan_no_such_program.exe"));
    EXPECT_FALSE(platform::isProcessRunning(""));
    EXPECT_FALSE(platform::isProcessRunning(program_invocation_short_name, "/nonexistent-proc"));
}

// A program's start is known while it runs, and after it ended there is
// none.
TEST(ProcessStart, KnownWhileTheProcessRuns) {
    int64_t started = -1;
    ASSERT_TRUE(platform::getProcessStartTime(getpid(), started));
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_LE(started, now);
    EXPECT_GT(started, now - 86400);  // this test did not run for a day
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int64_t childStarted = -1;
    EXPECT_TRUE(platform::getProcessStartTime(child, childStarted));
    EXPECT_GE(childStarted, started);
    kill(child, SIGKILL);
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    EXPECT_FALSE(platform::getProcessStartTime(child, childStarted));
    EXPECT_FALSE(platform::getProcessStartTime(0, childStarted));
    EXPECT_FALSE(platform::getProcessStartTime(-1, childStarted));
}

}  // namespace
