/*
 * Exercises directory listing, creation and removal against real entries on disk. The fixture
 * gives each test its own scratch directory, whose stored path ends in a slash so that names can
 * be appended directly. Tests build what they need under it, call the library, then compare the
 * returned flags and lists with what the file system holds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ulk/Dir.h"
#include "ulk/filesystem.h"

namespace {

class DirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six trailing X characters in place, so it needs a writable
        // string; afterwards pattern holds the name of the directory it created.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-dir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the one-byte file is complete
    // when the call returns. The parent directory has to exist already.
    void touch(const std::string& name) { std::ofstream(root + name) << "x"; }
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string root;
};

TEST_F(DirTest, ListsDotEntriesAndFiles) {
    ASSERT_TRUE(ulk::createDirectory(root + "record"));
    std::ofstream(root + "record/a.rep") << "1";
    std::ofstream(root + "record/b.rep") << "2";

    ulk::Dir dir(root + "record");
    EXPECT_EQ(dir.path, root + "record/");
    ASSERT_EQ(dir.names.size(), 4u);
    EXPECT_EQ(dir.names[0], ".");
    EXPECT_EQ(dir.names[1], "..");
    EXPECT_EQ(sorted(dir.names), (std::vector<std::string>{".", "..", "a.rep", "b.rep"}));
}

TEST_F(DirTest, StoredPathEndsInOneSlash) {
    // Only the stored path is compared, so these directories need not exist. A backslash does not
    // count as a closing separator and still gets a slash after it.
    struct Case {
        std::string given, stored;
    } cases[] = {
        {"record", "record/"},
        {"record/", "record/"},
        {"record\\", "record\\/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ulk::Dir(c.given).path, c.stored) << c.given;
}

TEST_F(DirTest, MissingOrPlainFileListsNothing) {
    touch("file");
    ASSERT_TRUE(ulk::createDirectory(root + "full"));
    touch("full/x");
    ulk::Dir dir(root + "full");
    // The dot entries plus x; a filled list gives the failing opens below something to clear.
    ASSERT_EQ(dir.names.size(), 3u);

    // Opening again starts from an empty list.
    EXPECT_FALSE(dir.open(root + "missing"));
    EXPECT_TRUE(dir.names.empty());
    // The path is replaced even when opening fails.
    EXPECT_EQ(dir.path, root + "missing/");
    EXPECT_FALSE(dir.open(root + "file"));
    EXPECT_TRUE(dir.names.empty());
}

TEST_F(DirTest, IsDirectory) {
    touch("file");
    EXPECT_TRUE(ulk::isDirectory(root));
    EXPECT_FALSE(ulk::isDirectory(root + "file"));
    EXPECT_FALSE(ulk::isDirectory(root + "missing"));
}

TEST_F(DirTest, CreateAndRemoveDirectory) {
    EXPECT_TRUE(ulk::createDirectory(root + "d"));
    EXPECT_FALSE(ulk::createDirectory(root + "d"));
    EXPECT_TRUE(ulk::isDirectory(root + "d"));
    EXPECT_TRUE(ulk::removeDirectory(root + "d"));
    EXPECT_FALSE(ulk::removeDirectory(root + "d"));
}

TEST_F(DirTest, RemovePath) {
    touch("file");
    ASSERT_TRUE(ulk::createDirectory(root + "empty"));
    ASSERT_TRUE(ulk::createDirectory(root + "full"));
    touch("full/keep");

    EXPECT_TRUE(ulk::removePath(root + "file"));
    EXPECT_FALSE(std::filesystem::exists(root + "file"));
    EXPECT_TRUE(ulk::removePath(root + "empty"));
    EXPECT_FALSE(std::filesystem::exists(root + "empty"));
    EXPECT_FALSE(ulk::removePath(root + "missing"));

    // A directory with something in it stays whole.
    EXPECT_FALSE(ulk::removePath(root + "full"));
    EXPECT_TRUE(std::filesystem::exists(root + "full/keep"));
}

}  // namespace
