/*
 * Checks what a program start and a failed save leave on disk. Each test on the fixture works in
 * an emptied temporary folder, and the write and read helpers take names relative to it. The
 * updater tests call the installer directly, while the start tests run the built zorvan binary
 * through the shell and therefore need the build folder as working directory. The file-size test
 * forks, because the limit and the signal act on a whole process and would otherwise hit the test
 * program itself.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zorvan/app/Startup.h"
#include "zorvan/core/Config.h"

namespace fs = std::filesystem;

namespace {

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process share the name, so the folder is emptied both before and after each of them.
        dir = fs::temp_directory_path() / ("zorvan_updater_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call looks at it. Folders in the name must already exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // A missing file reads as an empty string, so comparing with "new" or "old" also fails when
    // the file is gone.
    std::string read(const std::string& name) {
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST_F(UpdaterTest, NewUpdaterReplacesTheOld) {
    write("updater.exe", "old");
    write("updater.exe.tmp", "new");
    zorvan::installNewUpdater(dir.string());
    EXPECT_EQ("new", read("updater.exe"));
    EXPECT_FALSE(fs::exists(dir / "updater.exe.tmp"));
}

TEST_F(UpdaterTest, LeftoverWithoutAnOldOneTakesTheName) {
    write("updater.exe.tmp", "new");
    zorvan::installNewUpdater(dir.string());
    EXPECT_EQ("new", read("updater.exe"));
}

TEST_F(UpdaterTest, ADirectoryOfThatNameIsLeftAlone) {
    fs::create_directory(dir / "updater.exe.tmp");
    write("updater.exe", "old");
    zorvan::installNewUpdater(dir.string());
    EXPECT_TRUE(fs::is_directory(dir / "updater.exe.tmp"));
    EXPECT_EQ("old", read("updater.exe"));
}

TEST_F(UpdaterTest, NothingToInstallChangesNothing) {
    write("updater.exe", "old");
    zorvan::installNewUpdater(dir.string());
    EXPECT_EQ("old", read("updater.exe"));
}

// The tests run in the build folder, which is laid out as the game's own.
TEST(BuildFolderTest, HoldsTheProgramAndTheRecordFolder) {
    EXPECT_TRUE(fs::is_regular_file("zorvan"));
    EXPECT_TRUE(fs::is_directory("resource"));
    EXPECT_TRUE(fs::is_directory("record"));  // the replays go there
}

TEST_F(UpdaterTest, AStartWithoutADisplayFailsWithAnError) {
    // Made absolute here because the command changes to the test folder before it runs the
    // program.
    const fs::path program = fs::absolute("zorvan");
    ASSERT_TRUE(fs::is_regular_file(program));
    // A display number that no server has.
    const std::string command = "cd '" + dir.string() + "' && DISPLAY=:4097 SDL_VIDEODRIVER=x11 "
                                "SDL_AUDIODRIVER=dummy '" + program.string() + "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(0, WEXITSTATUS(status));
    const std::string err = read("err.txt");
    // Position 0 means that the output begins with the report. A shell may turn a crash into an
    // ordinary nonzero exit status, so the status alone would not tell the two apart.
    EXPECT_EQ(0u, err.find("error: ")) << err;
    EXPECT_FALSE(fs::exists(dir / "config"));  // nothing was saved
}

// The new files of saves that their program did not finish go at the
// next start; one that a running program may still be writing stays, and
// so does every other file.
TEST_F(UpdaterTest, AStartRemovesTheFilesOfSavesCutShort) {
    // Yields a process id that has certainly ended. The waitpid matters: until it is reaped, an
    // exited child still occupies its id.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(ended, ::waitpid(ended, nullptr, 0));
    const std::string gone = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    fs::create_directory(dir / "record");
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"config.tmp" + gone + ".0", true},
        {"1700000000123.png.tmp" + gone + ".2", true},
        {"record/1700000000.dat.tmp" + gone + ".1", true},
        {"record/1700000001.dat.tmp" + self + ".0", false},  // this test still runs
        {"record/1700000002.dat", false},
        {"record/ranking.tmp", false},
        {"notes.txt.tmp" + gone + ".0", false},  // not a save of the game
    };
    for (const Case& c : cases) write(c.name, "partial");

    const fs::path program = fs::absolute("zorvan");
    ASSERT_TRUE(fs::is_regular_file(program));
    const std::string command = "cd '" + dir.string() + "' && DISPLAY=:4097 SDL_VIDEODRIVER=x11 "
                                "SDL_AUDIODRIVER=dummy '" + program.string() + "' >out.txt 2>err.txt";
    // The status is not looked at, since this start fails for lack of a display; the leftovers
    // must be gone even so.
    std::system(command.c_str());
    for (const Case& c : cases) EXPECT_EQ(c.removed, !fs::exists(dir / c.name)) << c.name;
}

// A save cut by the file-size limit fails as on a full disk and is
// reported, instead of the signal ending the program.
TEST_F(UpdaterTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    // The round without the call shows that the signal really does end the process, which gives
    // the other round its meaning.
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored);
        int capture[2];
        ASSERT_EQ(0, ::pipe(capture));
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(capture[0]);
            ::dup2(capture[1], 2);
            // An ignored signal stays ignored across fork, so the default is restored for both
            // rounds to begin alike.
            std::signal(SIGXFSZ, SIG_DFL);
            if (ignored) zorvan::ignoreFileSizeLimitSignal();
            struct rlimit r;
            // Sixteen bytes are too few for the settings. The limit applies to files and not to
            // pipes, so the error text still reaches the parent.
            r.rlim_cur = r.rlim_max = 16;
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
            zorvan::Config((dir / "config").string()).save();
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ::close(capture[1]);
        std::string told;
        char buffer[512];
        // Reading ends only once every write end is closed, hence the parent's close above.
        // Draining the pipe before waitpid keeps a talkative child from blocking on a full one.
        for (ssize_t n; (n = ::read(capture[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(n));
        ::close(capture[0]);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        if (ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_NE(std::string::npos, told.find("error: the settings were not saved")) << told;
        } else {
            // What the game did before: the signal ends it.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        }
        EXPECT_FALSE(fs::exists(dir / "config"));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
}

}  // namespace
