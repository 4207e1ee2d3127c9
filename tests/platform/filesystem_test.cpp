/*
 * Exercises the platform's file functions on real files, in a folder made afresh for each fixture
 * test. FileSystemTest makes that folder and removes it, and the listing and replacement fixtures
 * build on it, so no files pass from one test to the next. The replacement tests look at the
 * folder afterwards as well as at the file, because a save writes a temporary file whose name
 * carries its target and the writer's process id. The last tests cover that name and the removal
 * of such files once their writer is gone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/SizeLimit.h"
#include "platform/FileSystem.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-fs-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer,
        // and pattern then holds the real name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The closing slash lets tests append names directly; with an empty name the path is still
        // the folder.
        root = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the one byte is in the
    // file when touch returns.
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
    // A leftover entry shows that the listing replaces what the vector held and does not add to
    // it.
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

namespace {

class ListingOrderTest : public FileSystemTest {};

TEST_F(ListingOrderTest, NamesFollowTheDotEntriesInByteOrder) {
    // Made in a scrambled order: the file system's own order must not show.
    const std::vector<std::string> made = {"1700000300.dat", "b", "1700000100.dat", "\xc3\xa9t\xc3\xa9", "A",
                                           "1700000200.dat", "_x", "a", "Z", "1699999999.dat", ".z", "~"};
    for (const std::string& name : made) touch(name);
    std::vector<std::string> names;
    ASSERT_TRUE(platform::listDirectory(root, names));
    // The bytes rise from '.' (0x2e) through digits, capitals, '_' and small letters to '~'
    // (0x7e). They have to be compared as unsigned: as a signed char 0xc3 is negative and would
    // come first.
    const std::vector<std::string> expected = {".",  "..", ".z", "1699999999.dat", "1700000100.dat",
                                               "1700000200.dat", "1700000300.dat", "A", "Z", "_x", "a", "b",
                                               "~", "\xc3\xa9t\xc3\xa9"};  // bytes above 0x7f sort last
    EXPECT_EQ(names, expected);
}

class ReplaceFileTest : public FileSystemTest {
protected:
    // A missing file also reads as an empty string, so a test that expects one has to check
    // entries() too.
    std::string read(const std::string& name) {
        std::ifstream in(root + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Nothing but the expected names is left in the folder (no temporary).
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        platform::listDirectory(root, names);
        // Skips "." and "..", which the listing puts first; the rest is already in byte order, so
        // it can be compared directly.
        return std::vector<std::string>(names.begin() + 2, names.end());
    }
};

TEST_F(ReplaceFileTest, NewContentsReplaceTheOldAndKeepTheirMode) {
    std::string error;
    ASSERT_TRUE(platform::replaceFile(root + "f", "first", 5, error)) << error;
    EXPECT_EQ(read("f"), "first");
    // Drops the rights of group and others, which a newly created file would usually have, so a
    // lost mode shows below.
    ASSERT_EQ(chmod((root + "f").c_str(), 0600), 0);
    ASSERT_TRUE(platform::replaceFile(root + "f", "second!", 7, error)) << error;
    EXPECT_EQ(read("f"), "second!");
    struct stat st;
    ASSERT_EQ(stat((root + "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(platform::replaceFile(root + "f", "", 0, error)) << error;
    EXPECT_EQ(read("f"), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"f"});
}

TEST_F(ReplaceFileTest, ALinkIsFollowed) {
    touch("target");
    ASSERT_EQ(symlink((root + "target").c_str(), (root + "link").c_str()), 0);
    std::string error;
    ASSERT_TRUE(platform::replaceFile(root + "link", "new", 3, error)) << error;
    EXPECT_EQ(read("target"), "new");
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could not tell whether a file had
    // taken its place.
    ASSERT_EQ(lstat((root + "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
    touch("old");
    ASSERT_TRUE(platform::createDirectory(root + "dir"));
    struct Case {
        std::string path;
        std::string cause;
    } cases[] = {
        {root + "missing/f", "cannot create"},  // no such folder
        {root + "dir", "not a regular file"},
        {"/dev/null", "not a regular file"},    // a device is never replaced
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::replaceFile(c.path, "data", 4, error)) << c.path;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    EXPECT_EQ(read("old"), "x");
    EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "old"}));
}

TEST_F(ReplaceFileTest, AWriteCutShortByTheSizeLimitKeepsTheOldFile) {
    // 3000 bytes fit under the limit of 4096 and 10000 do not, so the second save fails partway
    // through its write.
    const std::string old(3000, 'o');
    std::string error;
    ASSERT_TRUE(platform::replaceFile(root + "f", old.data(), old.size(), error)) << error;
    const std::string big(10000, 'n');
    const fixtures::LimitedRun run = fixtures::runWithFileSizeLimit(4096, [&] {
        std::string e;
        // 1 means the save went through, 2 that it failed for another reason, and 0 that the write
        // itself failed as expected.
        if (platform::replaceFile(root + "f", big.data(), big.size(), e)) return 1;
        return e.find("write failed") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("f"), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"f"});
}

// The new file of a save is named after its target and its writer.
TEST(TemporaryFileName, OwnerAndTargetComeFromTheName) {
    // A valid name is target, ".tmp", process id, dot, number; owner 0 means it is not one. The
    // last ".tmp" counts, so "a.tmp1.tmp9.3" gives 9 and "a.tmp1". An empty target, an id of 0,
    // letters in the id or one too large for an int, such as 99999999999, are refused.
    const struct {
        const char* name;
        int owner;
        const char* target;
    } cases[] = {
        {"1700000000.dat.tmp4242.0", 4242, "1700000000.dat"},
        {"config.tmp17.305", 17, "config"},
        {"a.tmp1.tmp9.3", 9, "a.tmp1"},
        {"config", 0, ""},
        {"updater.exe.tmp", 0, ""},
        {"ranking.tmp", 0, ""},
        {"x.tmp12", 0, ""},
        {"x.tmp12.", 0, ""},
        {"x.tmp.3", 0, ""},
        {"x.tmp1a.3", 0, ""},
        {"x.tmp0.3", 0, ""},
        {".tmp5.1", 0, ""},
        {"x.tmp99999999999.1", 0, ""},
    };
    for (const auto& c : cases) {
        std::string target;
        EXPECT_EQ(c.owner, platform::temporaryFileOwner(c.name, &target)) << c.name;
        EXPECT_EQ(c.owner ? c.target : "", target) << c.name;
    }
}

// Left by a program that ended, or older than the program that now has
// the same id: removed. Being written by a running program: kept.
TEST_F(FileSystemTest, AbandonedTemporaryFilesAreRemoved) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still holds its process id as a zombie; after this
    // the id has no process behind it.
    ASSERT_EQ(ended, waitpid(ended, nullptr, 0));
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
        bool old;  // changed a day ago, before this program started
    } cases[] = {
        {"1.dat.tmp" + std::to_string(ended) + ".0", true, false},
        {"config.tmp" + self + ".3", false, false},
        {"config.tmp" + self + ".4", true, true},
        {"config.tmp1.0", false, false},  // init runs since the boot, before the file
        {"config", false, true},
    };
    for (const Case& c : cases) {
        touch(c.name);
        // Two of the names carry the id of this running program, but the one a day old predates
        // its start and so must come from an earlier process with that id.
        if (c.old) {
            struct timeval times[2];
            gettimeofday(&times[0], nullptr);
            times[0].tv_sec -= 86400;
            times[1] = times[0];
            ASSERT_EQ(0, utimes((root + c.name).c_str(), times));
        }
        EXPECT_EQ(c.removed, platform::removeAbandonedTemporaryFile(root + c.name)) << c.name;
        EXPECT_EQ(!c.removed, platform::isFile(root + c.name)) << c.name;
    }
    // Only a regular file goes.
    const std::string dir = root + "2.dat.tmp" + std::to_string(ended) + ".1";
    // The name alone would qualify, with an ended writer, so only being a directory keeps it.
    ASSERT_TRUE(platform::createDirectory(dir));
    EXPECT_FALSE(platform::removeAbandonedTemporaryFile(dir));
    EXPECT_TRUE(platform::isDirectory(dir));
}

}  // namespace
