#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "zorvan/app/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits up to the limit; -1 while the child still runs.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// The built program starts on the title screen under the display and ends
// cleanly on SDL's quit event (sent by the window system, or by SIGTERM,
// which SDL turns into one), saving its settings on the way out.
TEST(SmokeTest, ProgramStartsAndQuitsCleanly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
    apptest::GameFolder folder("smoke");
    const std::string program = folder.buildDir() + "/zorvan";
    ASSERT_TRUE(fs::exists(program));
    for (int attempt = 0;; ++attempt) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            freopen("stdout.log", "w", stdout);
            freopen("stderr.log", "w", stderr);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const int early = waitFor(pid, std::chrono::milliseconds(3000));
        const std::string errors = readFile("stderr.log");
        if (early >= 0 && errors.find("X11 display") != std::string::npos && attempt < 10) {
            // Xvfb dropped the connection; another start gets through.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        ASSERT_EQ(-1, early) << "the program ended early: " << errors;
        kill(pid, SIGTERM);
        const int status = waitFor(pid, std::chrono::milliseconds(15000));
        if (status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(0, status) << readFile("stderr.log");
        EXPECT_TRUE(fs::exists("config"));
        EXPECT_NE(std::string::npos, readFile("stdout.log").find("joystick"));
        EXPECT_EQ(std::string::npos, readFile("stderr.log").find("error:"));
        break;
    }
}

}  // namespace
