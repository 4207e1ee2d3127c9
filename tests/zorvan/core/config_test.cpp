/*
 * Checks how a settings object turns a text file of name=value lines into fields and back again.
 * The fixture holds one scratch path, and its helpers write raw text there, load it through a
 * fresh Config and read back what a save left. With these the tests cover the exact default text,
 * the limits put on odd input, a save-load-save round trip and saves that cannot finish. Loaded
 * values are judged on the fields, saved ones mostly on the bytes in the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/SizeLimit.h"
#include "platform/FileSystem.h"
#include "zorvan/core/Config.h"

namespace {

class ConfigFile : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so TearDown has to remove the file before the next one starts.
    std::string path = std::string(::testing::TempDir()) + "/config." + std::to_string(::getpid());
    void TearDown() override { std::remove(path.c_str()); }
    void write(const std::string& text) {
        // Binary mode puts the text on disk byte for byte. The stream is a temporary that closes
        // at the end of this statement, so the data is there before a following load() opens the
        // file.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the whole file with text, so nothing from an earlier call in the same test is left
    // to be loaded. The result is built on the same path, and a later save() on it can be checked
    // with read().
    std::unique_ptr<zorvan::Config> loaded(const std::string& text) {
        write(text);
        auto c = std::make_unique<zorvan::Config>(path);
        c->load();
        return c;
    }
};

}  // namespace

TEST_F(ConfigFile, DefaultsAreWrittenAsAll47Lines) {
    zorvan::Config c(path);
    c.threadCount = 4;  // the default depends on the machine
    c.save();
    // Pins the order of the lines as well as the number formats: bloom has six decimals, each
    // colour component two. The sound lines say "on", so bgm=1 stands for bgmMute being false.
    const std::string expected =
        "resolution=640x480\n"
        "fullscreen=0\nvsync=0\nframeskip=1\nexlight=1\nshader=0\nvertex_buffer=0\nsimplebg=0\nnoblur=0\n30fps=0\n"
        "bloom=1.000000\n"
        "scorename=nullpo\n"
        "color=0.80,0.80,0.80\n"
        "show_fps=1\nshow_obj=1\nupdate=1\n"
        "thread=4\nport=10040\n"
        "bgm=1\nse=1\n"
        "bgm_volume=96\nse_volume=96\n"
        "key0=122\nkey1=120\nkey2=118\nkey3=99\nkey4=97\nkey5=115\nkey6=273\nkey7=274\nkey8=275\nkey9=276\n"
        "pad0=0\npad1=1\npad2=2\npad3=3\npad4=4\npad5=5\npad6=10\n"
        "controller=0\ndaxis1=0\ndaxis2=0\nthreshold1=15000\nthreshold2=15000\nhat=0\n"
        "last_server=192.168.0.2\nlast_port=10040\n";
    EXPECT_EQ(read(), expected);
    int lines = 0;
    for (char ch : expected) lines += ch == '\n';
    // Counts the literal, not the file; the comparison above ties the two together. Since newlines
    // are counted, the last line must end in one too.
    EXPECT_EQ(lines, 47);
}

TEST_F(ConfigFile, MissingFileKeepsDefaults) {
    zorvan::Config c(path + ".none");
    c.load();
    EXPECT_EQ(c.scoreName, "nullpo");
    EXPECT_EQ(c.width, 640);
    // Only the lower bound can be checked, because the default depends on the machine.
    EXPECT_GE(c.threadCount, 1);
}

TEST_F(ConfigFile, ValuesAreClampedCutAndSanitized) {
    struct Case {
        const char* line;
        std::function<void(const zorvan::Config&)> check;
    };
    // Each case loads into a new Config, so none depends on those before it. Thread counts are
    // held to 1..8, while ports wrap to 16 bits: 70000 gives 70000 - 65536 = 4464, and 65536 gives
    // 0. Names are cut to ten characters, a comma becomes a dot, and an empty name falls back to
    // the default.
    const Case cases[] = {
        {"thread=0\n", [](const zorvan::Config& c) { EXPECT_EQ(c.threadCount, 1); }},
        {"thread=-3\n", [](const zorvan::Config& c) { EXPECT_EQ(c.threadCount, 1); }},
        {"thread=12\n", [](const zorvan::Config& c) { EXPECT_EQ(c.threadCount, 8); }},
        {"port=70000\n", [](const zorvan::Config& c) { EXPECT_EQ(c.port, 70000 & 0xFFFF); }},
        {"last_port=65536\n", [](const zorvan::Config& c) { EXPECT_EQ(c.lastPort, 0); }},
        {"scorename=abcdefghijkl\n", [](const zorvan::Config& c) { EXPECT_EQ(c.scoreName, "abcdefghij"); }},
        {"scorename=a,b\n", [](const zorvan::Config& c) { EXPECT_EQ(c.scoreName, "a.b"); }},
        {"scorename=\n", [](const zorvan::Config& c) { EXPECT_EQ(c.scoreName, "nullpo"); }},
        {"color=0.5\n", [](const zorvan::Config& c) {
             // The two absent components come out as 0, not as the default 0.80. After an earlier
             // colour line they keep that line's values instead, as the next case shows.
             EXPECT_FLOAT_EQ(c.color.x, 0.5f);
             EXPECT_FLOAT_EQ(c.color.y, 0.0f);
             EXPECT_FLOAT_EQ(c.color.z, 0.0f);
             EXPECT_FLOAT_EQ(c.color.w, 1.0f);
         }},
        {"color=0.1,0.2,0.3\ncolor=0.9\n", [](const zorvan::Config& c) {
             EXPECT_FLOAT_EQ(c.color.x, 0.9f);
             EXPECT_FLOAT_EQ(c.color.y, 0.2f);  // kept from the earlier colour line
         }},
        {"resolution=800\n", [](const zorvan::Config& c) {
             // Without the x and a height the line changes nothing; not even the width becomes
             // 800.
             EXPECT_EQ(c.width, 640);
             EXPECT_EQ(c.height, 480);
         }},
        {"resolution=1024x768\n", [](const zorvan::Config& c) {
             EXPECT_EQ(c.width, 1024);
             EXPECT_EQ(c.height, 768);
         }},
        {"bloom=2.5\n", [](const zorvan::Config& c) { EXPECT_FLOAT_EQ(c.bloom, 2.5f); }},
        {"bgm=0\nse=5\n", [](const zorvan::Config& c) {
             // The file holds on/off and the field holds mute, so the sense flips: 0 mutes, and a
             // nonzero value such as 5 counts as on.
             EXPECT_TRUE(c.bgmMute);
             EXPECT_FALSE(c.seMute);
         }},
        {"bgm_volume=300\n", [](const zorvan::Config& c) { EXPECT_EQ(c.bgmVolume, 300); }},
        {"key9=32\npad6=3\nhat=1\n", [](const zorvan::Config& c) {
             EXPECT_EQ(c.key[9], 32);
             EXPECT_EQ(c.pad[6], 3);
             EXPECT_TRUE(c.hat);
         }},
        {"fullscreen=1\nfullscreen=0\n", [](const zorvan::Config& c) { EXPECT_FALSE(c.fullscreen); }},
        {"port=99999999999999999999\n", [](const zorvan::Config&) {}},  // no crash on overflow
        {"garbage\nshader=x\n", [](const zorvan::Config& c) { EXPECT_FALSE(c.shader); }},
        {"last_server=host.example:1\n", [](const zorvan::Config& c) { EXPECT_EQ(c.lastServer, "host.example:1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The loaded Config is a temporary that lives until the end of this statement, long enough
        // for the check to use it.
        c.check(*loaded(c.line));
    }
}

TEST_F(ConfigFile, RoundTripKeepsEveryStoredValueAndDropsRunTimeFlags) {
    zorvan::Config a(path);
    a.width = 1280;
    a.height = 720;
    a.vsync = true;
    a.fps30 = true;
    a.bloom = 0.25f;
    a.scoreName = "pilot";
    a.color = ulk::vector4(0.1f, 0.2f, 0.3f, 1.0f);
    a.bgmMute = true;
    a.key[0] = 13;
    a.threshold2 = 9000;
    a.lastServer = "10.0.0.7";
    a.lastPort = 12345;
    // These three flags are set to the opposite of what b is expected to hold, so one that slipped
    // into the file would show after the load.
    a.autoDelay = false;
    a.audio = true;
    a.nonPowerOfTwo = false;
    a.save();
    const std::string first = read();

    zorvan::Config b(path);
    b.load();
    EXPECT_EQ(b.width, 1280);
    EXPECT_TRUE(b.vsync);
    EXPECT_TRUE(b.fps30);
    EXPECT_FLOAT_EQ(b.bloom, 0.25f);
    EXPECT_EQ(b.scoreName, "pilot");
    EXPECT_TRUE(b.bgmMute);
    EXPECT_EQ(b.key[0], 13);
    EXPECT_EQ(b.threshold2, 9000);
    EXPECT_EQ(b.lastServer, "10.0.0.7");
    EXPECT_EQ(b.lastPort, 12345);
    EXPECT_TRUE(b.autoDelay);  // never stored
    EXPECT_FALSE(b.audio);
    EXPECT_TRUE(b.nonPowerOfTwo);
    b.save();
    // Comparing the whole text also covers the stored values not checked one by one above, such as
    // the height and the colour.
    EXPECT_EQ(read(), first);
}

TEST_F(ConfigFile, LongLinesAreReadInPieces) {
    // The 255-character piece is the bogus key; the rest is read as a line of its own.
    const std::string line = std::string(255, 'z') + "vsync=1\n";
    // Read as one line, the key would be the z run plus "vsync", and vsync would keep its default
    // of 0.
    EXPECT_TRUE(loaded(line)->vsync);
}

TEST(ConfigAccess, DefaultUntilInstalled) {
    zorvan::Config mine("unused");
    mine.scoreName = "mine";
    EXPECT_EQ(zorvan::getConfig().scoreName, "nullpo");
    zorvan::setConfig(&mine);
    EXPECT_EQ(zorvan::getConfig().scoreName, "mine");
    // Uninstalls mine before it goes out of scope, so that no later test runs with a local object
    // of this one installed.
    zorvan::setConfig(nullptr);
}

// The server list's host has no default: unset, it is not written and the
// list is not used; set, it is kept as read.
TEST_F(ConfigFile, ServerListHostIsWrittenOnlyWhenSet) {
    auto c = loaded("last_server=10.0.0.7\n");
    EXPECT_EQ(c->serverList, "");
    c->save();
    EXPECT_EQ(std::string::npos, read().find("server_list"));

    c = loaded("server_list=lists.example:8080\nlast_port=10041\n");
    EXPECT_EQ(c->serverList, "lists.example:8080");
    EXPECT_EQ(c->lastPort, 10041);
    c->save();
    const std::string text = read();
    // The leading newline makes last_port match only at the start of a line, and the pair fixes
    // server_list directly after it.
    EXPECT_NE(std::string::npos, text.find("\nlast_port=10041\nserver_list=lists.example:8080\n"));
    zorvan::Config again(path);
    again.load();
    EXPECT_EQ(again.serverList, "lists.example:8080");
}

TEST_F(ConfigFile, AFailedSaveKeepsTheOldFileWholeAndSaysSo) {
    zorvan::Config a(path);
    a.scoreName = "keepme";
    a.save();
    const std::string before = read();
    // Without this check a first save that wrote nothing would let the comparison below pass on
    // two empty strings.
    ASSERT_NE(before.find("scorename=keepme"), std::string::npos);

    // The new text is longer than the file may grow: the write fails part-way.
    const fixtures::LimitedRun run = fixtures::runWithFileSizeLimit(100, [&] {
        zorvan::Config b(path);
        b.scoreName = "lost";
        b.save();
        return 0;
    });
    // The callback got as far as its return, so a failed save reports on stderr and does not end
    // the process.
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(read(), before);
    EXPECT_NE(run.stderrText.find("error: the settings were not saved"), std::string::npos) << run.stderrText;

    // No temporary file is left beside it.
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string base = path.substr(path.rfind('/') + 1);
    std::vector<std::string> names;
    ASSERT_TRUE(platform::listDirectory(folder, names));
    // Searching backwards from position 0 can match only at the start of the name, so 0 means that
    // the name begins with the prefix.
    for (const std::string& name : names) EXPECT_NE(name.rfind(base + ".tmp", 0), 0u) << name;
}

TEST_F(ConfigFile, ASaveIntoAMissingFolderSaysSoAndMakesNothing) {
    zorvan::Config c(path + ".missing/config");
    ::testing::internal::CaptureStderr();
    c.save();
    const std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("error: the settings were not saved"), std::string::npos) << text;
    // The save must not create the parent folder to make room for its file.
    EXPECT_FALSE(platform::isDirectory(path + ".missing"));
}
