#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-fs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void touch(const std::string& name) { std::ofstream(root + name) << "x"; }

    std::string root;
};

TEST_F(FileSystemTest, KindsOfPath) {
    touch("file");
    ASSERT_EQ(symlink((root + "file").c_str(), (root + "link").c_str()), 0);
    ASSERT_EQ(symlink((root + "missing").c_str(), (root + "dangling").c_str()), 0);
    struct Case {
        std::string name;
        bool directory, file;
    } cases[] = {
        {"", true, false},         // the root itself
        {"file", false, true},
        {"link", false, true},     // links are followed
        {"dangling", false, false},
        {"missing", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isDirectory(root + c.name), c.directory) << c.name;
        EXPECT_EQ(platform::isFile(root + c.name), c.file) << c.name;
    }
    EXPECT_FALSE(platform::isDirectory(""));
    EXPECT_FALSE(platform::isFile(""));
}

TEST_F(FileSystemTest, CreateAndRemove) {
    EXPECT_TRUE(platform::createDirectory(root + "d"));
    EXPECT_FALSE(platform::createDirectory(root + "d"));  // already there
    EXPECT_FALSE(platform::createDirectory(root + "no/such/parent"));

    touch("d/inner");
    EXPECT_FALSE(platform::removeDirectory(root + "d"));  // not empty
    EXPECT_TRUE(platform::isFile(root + "d/inner"));
    EXPECT_FALSE(platform::removeFile(root + "d"));       // never a directory
    EXPECT_TRUE(platform::removeFile(root + "d/inner"));
    EXPECT_FALSE(platform::removeFile(root + "d/inner"));
    EXPECT_TRUE(platform::removeDirectory(root + "d"));
    EXPECT_FALSE(platform::isDirectory(root + "d"));
}

TEST_F(FileSystemTest, ListingPutsDotEntriesFirst) {
    touch("a");
    touch(".hidden");
    ASSERT_TRUE(platform::createDirectory(root + "sub"));
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(platform::listDirectory(root, names));
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    std::vector<std::string> rest(names.begin() + 2, names.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{".hidden", "a", "sub"}));
}

TEST_F(FileSystemTest, ListingOfWhatIsNoDirectoryIsEmpty) {
    touch("file");
    for (const std::string& path : {root + "missing", root + "file", std::string()}) {
        std::vector<std::string> names{"stale"};
        EXPECT_FALSE(platform::listDirectory(path, names)) << path;
        EXPECT_TRUE(names.empty()) << path;
    }
}

}  // namespace
