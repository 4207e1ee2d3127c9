#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zorvan/app/Startup.h"

namespace fs = std::filesystem;

namespace {

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zorvan_updater_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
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
    const fs::path program = fs::absolute("zorvan");
    ASSERT_TRUE(fs::is_regular_file(program));
    // A display number that no server has.
    const std::string command = "cd '" + dir.string() + "' && DISPLAY=:4097 SDL_VIDEODRIVER=x11 "
                                "SDL_AUDIODRIVER=dummy '" + program.string() + "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(0, WEXITSTATUS(status));
    const std::string err = read("err.txt");
    EXPECT_EQ(0u, err.find("error: ")) << err;
    EXPECT_FALSE(fs::exists(dir / "config"));  // nothing was saved
}

}  // namespace
