/*
 * Runs the archive reader over archives from two sources: some the packer writes to a real file,
 * others joined byte by byte from a header and entries whose names and sizes can be anything. The
 * bytes reach ulk::QRBExtracter through a memory buffer or a file stream, and the tests then look
 * at its index, at the bytes get delivers and at what extraction leaves on disk. Tests that need
 * files share a fixture with a scratch directory, cleared before and after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ulk/QRBExtracter.h"
#include "ulk/QRBPacker.h"
#include "ulk/bbuffer.h"
#include "ulk/biostream.h"
#include "ulk/streamio.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string zlibOf(const std::string& s) {
    // compressBound gives the worst-case size, and compress then overwrites n with the length it
    // really wrote. Without the final resize the string would keep trailing zero bytes and
    // goodEntry would store too large a compressed size.
    uLongf n = compressBound(static_cast<uLong>(s.size()));
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(s.data()),
             static_cast<uLong>(s.size()));
    out.resize(n);
    return out;
}

// Archive bytes by hand, so that sizes can lie.
std::string header(const std::string& text = "QRB 1") {
    std::string h = text;
    // The header is a fixed 10 bytes. Shorter text is padded with zero bytes and longer text is
    // cut, so "QRB 1" becomes five characters and five zeros.
    h.resize(10, '\0');
    return h;
}
std::string int32le(int32_t v) {
    std::string s(4, '\0');
    // The unsigned cast makes the shifts bring in zero bits for negative values too: -4 comes out
    // as fc ff ff ff, and 11 as 0b 00 00 00.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
}
// Only the name length is derived from the arguments. The two sizes are written as given, between
// name and data, and need not agree with data.
std::string entry(const std::string& name, int32_t uncompressed, int32_t compressed, const std::string& data) {
    return int32le(static_cast<int32_t>(name.size())) + name + int32le(uncompressed) + int32le(compressed) + data;
}
std::string goodEntry(const std::string& name, const std::string& contents) {
    const std::string z = zlibOf(contents);
    return entry(name, static_cast<int32_t>(contents.size()), static_cast<int32_t>(z.size()), z);
}

ulk::bbuffer bufferOf(const std::string& bytes) {
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

std::string contents(const ulk::bbuffer& b) { return std::string(b.bytes().begin(), b.bytes().end()); }

class ArchiveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qrb_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A directory argument as the extracter takes it: a prefix ending in '/'.
    std::string prefix(const std::string& sub) const {
        fs::create_directories(dir_ / sub);
        return (dir_ / sub).string() + "/";
    }
    // extractAll writes relative to the working directory: run it in sub.
    int32_t extractAllIn(ulk::QRBExtracter& qrb, const std::string& sub) {
        // The working directory belongs to the whole process, so it is saved and put back.
        // Otherwise later tests would run inside a directory that TearDown has removed.
        const fs::path here = fs::current_path();
        fs::current_path(prefix(sub));
        const int32_t n = qrb.extractAll();
        fs::current_path(here);
        return n;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(ArchiveFiles, PacksAndReadsBackAFolderTree) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"b.txt", "second"},
        {"a/b.txt", "first"},
        {"a/c/d.bin", binary + binary},
        {"empty.txt", ""},
    };
    for (const auto& f : files) writeFile(dir_ / "src" / f.first, f.second);

    // Packed into a file inside the folder it packs: the archive leaves itself out.
    const fs::path archive = dir_ / "src" / "resource.qrb";
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // opened again for reading.
        std::fstream file(archive, std::ios::out | std::ios::binary | std::ios::trunc);
        ulk::biostream out(file);
        // The list names files to leave out. The archive already exists in the folder at this
        // point, so without it a fifth file would be counted.
        ASSERT_EQ(ulk::packQRBFolder((dir_ / "src").string(), out, {archive.string()}), 4);
    }

    std::fstream file(archive, std::ios::in | std::ios::binary);
    ulk::biostream in(file);
    ulk::QRBExtracter qrb(in);
    ASSERT_EQ(qrb.getCount(), 4);
    EXPECT_EQ(qrb.getName(0), "a/b.txt");
    EXPECT_EQ(qrb.getName(1), "a/c/d.bin");
    EXPECT_EQ(qrb.getName(2), "b.txt");
    EXPECT_EQ(qrb.getName(3), "empty.txt");  // the last entry ends exactly at the end of the file
    EXPECT_EQ(qrb.getName(4), "");
    EXPECT_EQ(qrb.getName(-1), "");
    EXPECT_FALSE(qrb.exists("resource.qrb"));

    for (const auto& f : files) {
        ulk::bbuffer b;
        ASSERT_TRUE(qrb.get(f.first, b)) << f.first;
        EXPECT_EQ(contents(b), f.second) << f.first;
    }
    const std::string out = prefix("out");
    for (const auto& f : files) ASSERT_TRUE(qrb.extract(f.first, out)) << f.first;
    for (const auto& f : files) EXPECT_EQ(readFile(dir_ / "out" / f.first), f.second) << f.first;

    EXPECT_EQ(extractAllIn(qrb, "all"), 4);
    EXPECT_EQ(readFile(dir_ / "all" / "a" / "c" / "d.bin"), binary + binary);
}

TEST_F(ArchiveFiles, SingleEntryEndingAtEndOfFileExtractsIntoNestedFolder) {
    writeFile(dir_ / "one.qrb", header() + goodEntry("a/b.txt", "hello"));
    std::fstream file(dir_ / "one.qrb", std::ios::in | std::ios::binary);
    ulk::biostream in(file);
    ulk::QRBExtracter qrb(in);
    ASSERT_EQ(qrb.getCount(), 1);
    EXPECT_TRUE(qrb.exists("a/b.txt"));
    const std::string resource = prefix("resource");
    ASSERT_TRUE(qrb.extract("a/b.txt", resource));
    EXPECT_TRUE(fs::is_directory(dir_ / "resource" / "a"));
    EXPECT_EQ(readFile(dir_ / "resource" / "a" / "b.txt"), "hello");
    // Extracting again truncates and rewrites.
    ASSERT_TRUE(qrb.extract("a/b.txt", resource));
    EXPECT_EQ(readFile(dir_ / "resource" / "a" / "b.txt"), "hello");
    EXPECT_FALSE(qrb.extract("missing.png", resource));
    // Nothing creates not-a-dir.txt, so this prefix names a missing directory. extract makes
    // folders that are part of the entry name, but fails here.
    EXPECT_FALSE(qrb.extract("a/b.txt", (dir_ / "not-a-dir.txt").string() + "/"));
}

TEST(QRBExtracter, NamesSortedWhateverTheFileOrder) {
    ulk::bbuffer archive = bufferOf(header() + goodEntry("zeta", "z") + goodEntry("mid", "m") + goodEntry("alpha", "a"));
    ulk::QRBExtracter qrb(archive);
    ASSERT_EQ(qrb.getCount(), 3);
    EXPECT_EQ(qrb.getName(0), "alpha");
    EXPECT_EQ(qrb.getName(2), "zeta");

    // get replaces the bytes and leaves the target's positions alone.
    ulk::bbuffer target = bufferOf("previous contents");
    target.seekRead(3);
    ASSERT_TRUE(qrb.get("mid", target));
    EXPECT_EQ(contents(target), "m");
    // The new contents are one byte long, yet the read position stays at 3 and the write position
    // at 17, the length of "previous contents". Reading the result from its start takes a seek.
    EXPECT_EQ(target.tellRead(), 3);
    EXPECT_EQ(target.tellWrite(), 17);
}

TEST(QRBExtracter, HeaderMustMatch) {
    // The two cases with a valid entry behind a wrong header show that the header alone stops the
    // reading. The others fall short of 10 bytes: 0, 5 and 9.
    for (const std::string& bytes : {std::string(), std::string("QRB 1"), header("QRA 1") + goodEntry("a", "a"),
                                     header("QRB x") + goodEntry("a", "a"), std::string(9, 'Q')}) {
        ulk::bbuffer archive = bufferOf(bytes);
        ulk::QRBExtracter qrb(archive);
        EXPECT_EQ(qrb.getCount(), 0);
        ulk::bbuffer b;
        EXPECT_FALSE(qrb.get("a", b));
    }
    ulk::bbuffer onlyHeader = bufferOf(header("QRB 7 rest"));
    EXPECT_EQ(ulk::QRBExtracter(onlyHeader).getCount(), 0);
}

TEST(QRBExtracter, MissingArchiveFileIsEmpty) {
    std::fstream file("/nonexistent/resource.qrb", std::ios::in | std::ios::binary);
    ulk::biostream in(file);
    ulk::QRBExtracter qrb(in);
    EXPECT_EQ(qrb.getCount(), 0);
    EXPECT_FALSE(qrb.exists("flare.png"));
}

TEST(QRBExtracter, BackslashesSeparateFolders) {
    ulk::bbuffer archive = bufferOf(header() + goodEntry("tex\\sub\\flare.png", "png"));
    ulk::QRBExtracter qrb(archive);
    // Names are indexed with forward slashes, and the lookup does not convert its argument, so the
    // spelling stored in the archive is not found.
    EXPECT_TRUE(qrb.exists("tex/sub/flare.png"));
    EXPECT_FALSE(qrb.exists("tex\\sub\\flare.png"));
}

TEST(QRBExtracter, SafeNames) {
    // A refused name comes back as an empty string. Dots matter only when ".." is a whole path
    // component, so a..b/..c passes, while a/.. is refused although it would not leave the root.
    const struct {
        const char* raw;
        const char* safe;
    } cases[] = {
        {"flare.png", "flare.png"},   {"a\\b\\c.txt", "a/b/c.txt"}, {"a..b/..c", "a..b/..c"},
        {"../evil", ""},              {"a/../../evil", ""},         {"a\\..\\..\\evil", ""},
        {"..", ""},                   {"a/..", ""},                 {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ulk::QRBExtracter::safeName(c.raw), c.safe) << c.raw;
    // The explicit length 7 carries the zero byte into the string. Built from the literal alone,
    // it would end after "a" and be an ordinary name.
    EXPECT_EQ(ulk::QRBExtracter::safeName(std::string("a\0/../x", 7)), "");
}

// --- Hostile archives -----------------------------------------------------------

TEST_F(ArchiveFiles, HostileArchivesFailAndWriteNothing) {
    const std::string z = zlibOf("hello world");
    std::string corrupt = z;
    // Both changed bytes lie behind the two-byte zlib header, so the stream still starts like
    // valid zlib and the damage is in what follows.
    corrupt[corrupt.size() / 2] ^= 0x5a;
    corrupt[2] ^= 0x33;
    // The valid stream holds 11 bytes, so 10 and 12 are the nearest wrong sizes. Bad sizes or data
    // leave the entry indexed and make get fail later. An unreadable or refused name never enters
    // the index, such as one with length 5 and only two bytes left.
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
        bool indexed;  // entry stays indexed; get still refuses it
    } cases[] = {
        {"compressed size past the end", header() + entry("f", 11, int32_t(z.size()) + 1, z), "f", true},
        {"truncated data", header() + entry("f", 11, int32_t(z.size()), z.substr(0, z.size() - 3)), "f", true},
        {"negative compressed size", header() + entry("f", 11, -4, z), "f", true},
        {"negative uncompressed size", header() + entry("f", -11, int32_t(z.size()), z), "f", true},
        {"uncompressed size larger than the stream", header() + entry("f", 12, int32_t(z.size()), z), "f", true},
        {"uncompressed size smaller than the stream", header() + entry("f", 10, int32_t(z.size()), z), "f", true},
        {"uncompressed size beyond what deflate can hold", header() + entry("f", INT32_MAX, int32_t(z.size()), z),
         "f", true},
        {"corrupt zlib stream", header() + entry("f", 11, int32_t(corrupt.size()), corrupt), "f", true},
        {"zero compressed bytes", header() + entry("f", 11, 0, "") + goodEntry("g", "g"), "f", true},
        {"sizes cut off", header() + int32le(1) + "f" + int32le(11), "f", true},
        {"name cut off", header() + int32le(5) + "ab", "ab", false},
        {"negative name length", header() + int32le(-1) + "f" + int32le(11), "f", false},
        {"huge name length", header() + int32le(INT32_MAX) + "f", "f", false},
        {"climbing name", header() + goodEntry("../escape.txt", "x"), "../escape.txt", false},
        {"climbing backslashes", header() + goodEntry("a\\..\\..\\escape.txt", "x"), "../escape.txt", false},
        {"absolute name", header() + goodEntry("/tmp/escape.txt", "x"), "/tmp/escape.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ulk::bbuffer memory = bufferOf(c.bytes);
        writeFile(dir_ / "hostile.qrb", c.bytes);
        std::fstream file(dir_ / "hostile.qrb", std::ios::in | std::ios::binary);
        ulk::biostream disk(file);
        for (ulk::bistream* stream : {static_cast<ulk::bistream*>(&memory), static_cast<ulk::bistream*>(&disk)}) {
            ulk::QRBExtracter qrb(*stream);
            EXPECT_EQ(qrb.exists(c.name), c.indexed);
            ulk::bbuffer target = bufferOf("keep");
            EXPECT_FALSE(qrb.get(c.name, target));
            EXPECT_EQ(contents(target), "keep");
            const std::string out = prefix("out");
            EXPECT_FALSE(qrb.extract(c.name, out));
            EXPECT_TRUE(fs::is_empty(dir_ / "out"));
            fs::remove_all(dir_ / "all");
            // One archive also carries a good entry, g, behind the broken one. It must still come
            // out, so a failing entry does not stop extractAll. Once g is removed, the folder has
            // to be empty.
            EXPECT_EQ(extractAllIn(qrb, "all"), qrb.exists("g") ? 1 : 0);
            fs::remove(dir_ / "all" / "g");
            EXPECT_TRUE(fs::is_empty(dir_ / "all"));
        }
        // Both output folders sit directly in dir_, so a name that climbed one level out of either
        // would land here.
        EXPECT_FALSE(fs::exists(dir_ / "escape.txt"));
        EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
    }
}

TEST_F(ArchiveFiles, BadTrailingEntryKeepsEarlierOnesReadable) {
    // The reader stops at the bad entry without failing the stream, so later
    // seeks to the good entries still work on a file stream.
    const std::string bytes = header() + goodEntry("good.txt", "fine") + goodEntry("../bad", "x") +
                              goodEntry("also.txt", "ok") + int32le(40) + "cut";
    writeFile(dir_ / "a.qrb", bytes);
    std::fstream file(dir_ / "a.qrb", std::ios::in | std::ios::binary);
    ulk::biostream in(file);
    ulk::QRBExtracter qrb(in);
    // Two of the four entries count. ../bad is passed over and reading goes on behind its data,
    // while the last one claims a 40-byte name with three bytes left and ends the index.
    ASSERT_EQ(qrb.getCount(), 2);
    ulk::bbuffer b;
    ASSERT_TRUE(qrb.get("good.txt", b));
    EXPECT_EQ(contents(b), "fine");
    ASSERT_TRUE(qrb.get("also.txt", b));
    EXPECT_EQ(contents(b), "ok");
}
