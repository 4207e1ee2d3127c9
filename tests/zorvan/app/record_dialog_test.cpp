/*
 * Tests the replay browser against real files: each browsing test writes replay heads with
 * writeRecord into a record folder, opens the dialog through the fixture, then checks the rows,
 * their texts, or what the play and delete buttons do. All paths are relative to the working
 * directory, so the fixture has to set up the folder before a test writes. The files must be in
 * place before open(), since the tests read the list right after it. The first test checks only
 * how plainName cuts a path down to its last component.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/ScopedLocale.h"
#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/Event.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "ulk/text.h"
#include "zorvan/app/Fade.h"
#include "zorvan/app/PlainName.h"
#include "zorvan/app/RecordDialog.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameSettings.h"

using namespace zorvan;
using apptest::ScreenTest;

namespace {

// The head of a replay file as the browser reads it.
void writeRecord(const std::string& name, int32_t version, int32_t level, int32_t mode, int32_t fps,
                 const std::string& player, int32_t frames) {
    // The order of the writes is the file format: version, settings, frame rate, session count,
    // then the first session's name and frame count. No input data follows the count, so the file
    // serves for listing but holds no match to play.
    ulk::gzbstream out("record/" + name, "wb");
    ulk::writeValue(out, version);
    GameSettings settings;
    settings.level = level;
    settings.mode = mode;
    GameSettings::write(settings, out);
    ulk::writeValue(out, fps);
    ulk::writeValue(out, int32_t(1));  // sessions
    ulk::writeString(out, player);
    ulk::writeValue(out, frames);
}

// Gives each test a fresh, empty record folder and short ways to open the dialog and reach its
// buttons.
class RecordTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        folder.reset(new apptest::GameFolder("record"));
        std::filesystem::create_directory("record");
    }
    void TearDown() override {
        // The base class is torn down while the folder still exists; the folder goes last.
        ScreenTest::TearDown();
        folder.reset();
    }
    // Opens the dialog the way the program does, runs the queued events, and returns null if the
    // slot holds no RecordDialog, so callers assert on the result.
    RecordDialog* open() {
        openRecordDialog();
        dispatch();
        return dynamic_cast<RecordDialog*>(getScreens().recordDialog);
    }
    // The buttons may sit inside a child of the dialog, so the id is looked up in each child's own
    // subtree. Null if none has it.
    ovo::Window* button(RecordDialog* dialog, int id) {
        for (ovo::Window* child : dialog->getChildren())
            if (ovo::Window* b = child->findChild(id)) return b;
        return nullptr;
    }
    std::unique_ptr<apptest::GameFolder> folder;
};

// Both slash and backslash separate components. A last component that is empty, "." or ".." gives
// an empty name, so the result never leads out of a folder.
TEST_F(RecordTest, PlainNamesKeepOnlyTheLastComponent) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"1.dat", "1.dat"}, {"../config", "config"}, {"/etc/passwd", "passwd"},
                 {"a\\..\\b.dat", "b.dat"}, {"..", ""}, {".", ""}, {"x/", ""}};
    for (const auto& c : cases) EXPECT_EQ(c.out, plainName(c.in)) << c.in;
}

TEST_F(RecordTest, ListsReadableReplaysOnly) {
    writeRecord("1.dat", 101, 1, 2, 58, "alice", 7230);
    writeRecord("2.dat", 105, 9, 7, 60, "bob", 60);
    writeRecord("3.dat", 102, 0, 0, 60, "eve", 60);
    // Five files, two rows: version 102, text that is no replay, and a file that ends right after
    // its version are left out without an error.
    std::ofstream("record/junk.dat") << "not a replay";
    { ulk::gzbstream cut("record/cut.dat", "wb"); ulk::writeValue(cut, int32_t(101)); }

    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    // One browser at a time: making a second while the first is open throws.
    EXPECT_THROW(new RecordDialog(), Error);
    ovo::List* list = dialog->getList();
    ASSERT_EQ(2u, list->getItemCount());
    // The rows are told apart by player name, so this test does not depend on their order. Two
    // rows of the same player would leave one pointer null and fail the assertion below.
    RecordItem* alice = nullptr;
    RecordItem* bob = nullptr;
    for (size_t i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<RecordItem*>(list->getItem(i));
        ASSERT_NE(nullptr, item);
        (item->playerName == "alice" ? alice : bob) = item;
    }
    ASSERT_TRUE(alice && bob);
    // The row gives the name, then level 1 as "normal" and mode 2 as "team fortress". The time
    // counts 60 frames a second whatever rate is stored: 7230 / 58 would give 2m04s.
    EXPECT_EQ(L"alice normal team fortress", alice->getText());
    // 7230 frames: 2 minutes, and the 30 frames left make 0 seconds.
    EXPECT_EQ(L"name: alice\nmode: normal\nstage: team fortress\ntime: 2m00s\navg fps:58", alice->getToolTipText());
    // Level 9 is held to the last level, as the replay would play it; the
    // mode has no name.
    EXPECT_EQ(L"bob future ?", bob->getText());
}

// A name that is no valid UTF-8 loses only its bad bytes: the row and the
// tool tip still show the rest, and good characters stay.
TEST_F(RecordTest, BadBytesInAPlayerNameDoNotBlankTheRow) {
    fixtures::ScopedLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // 0xFF is never valid and becomes one question mark; C3 A9 is a whole é and stays; E3 81
    // begins a three-byte character that lacks its last byte, so each of the two becomes a
    // question mark.
    writeRecord("1.dat", 101, 1, 2, 58, "al\xFF" "ice\xC3\xA9\xE3\x81", 60);
    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(1u, dialog->getList()->getItemCount());
    auto* item = dynamic_cast<RecordItem*>(dialog->getList()->getItem(0));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(L"al?ice\u00E9?? normal team fortress", item->getText());
    // Position 0 means the tool tip starts with this text; what follows is not compared.
    EXPECT_EQ(0u, item->getToolTipText().find(L"name: al?ice\u00E9??\nmode: normal"));
}

// Only finished replays are listed: not the new file of a save that is
// under way or was cut short, and nothing that is not a regular file. A
// FIFO named like a replay is never opened, so the browser does not wait
// for a writer; the browser opens in a child that an alarm ends, so a wait
// fails the test instead of hanging it.
TEST_F(RecordTest, ListsFinishedReplaysOnlyAndWaitsOnNoFifo) {
    writeRecord("5.dat", 101, 0, 0, 60, "alice", 60);
    // Neither this name nor the next ends in .dat, though both contain it. One carries the id of a
    // running process, this one, the other a fixed number.
    writeRecord("6.dat.tmp" + std::to_string(::getpid()) + ".0", 101, 0, 0, 60, "bob", 60);
    writeRecord("7.dat.tmp1.3", 101, 0, 0, 60, "carol", 60);
    ASSERT_EQ(0, ::mkfifo("record/8.dat", 0600));
    // Only its type tells this folder from a replay, as the name fits.
    std::filesystem::create_directory("record/9.dat");
    // The child's list lives in its own copy of memory, so the names come back through a pipe.
    int capture[2];
    ASSERT_EQ(0, ::pipe(capture));
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(capture[0]);
        std::signal(SIGALRM, SIG_DFL);  // the toolkit's timers may catch it
        ::alarm(10);
        std::string names;
        if (RecordDialog* dialog = open())
            for (size_t i = 0; i < dialog->getList()->getItemCount(); ++i)
                names += dynamic_cast<RecordItem*>(dialog->getList()->getItem(i))->fileName + " ";
        // With no dialog the names are empty and the write of 0 bytes still succeeds; the
        // comparison of the list then fails instead. _exit keeps the child from running the rest
        // of the test or the exit handlers.
        const bool written = ::write(capture[1], names.data(), names.size()) == static_cast<ssize_t>(names.size());
        ::_exit(written ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    ::close(capture[1]);
    int status = 0;
    bool ended = false;
    // The limit of 15 seconds lies above the child's alarm of 10, so a blocked child normally ends
    // by SIGALRM and the kill below is a last resort.
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::fcntl(capture[0], F_SETFL, O_NONBLOCK);
    std::string listed;
    char buffer[256];
    // The pipe no longer blocks, so the loop ends at end of file or when nothing is left to read.
    for (ssize_t n; (n = ::read(capture[0], buffer, sizeof buffer)) > 0;) listed.append(buffer, size_t(n));
    ::close(capture[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Each listed name is followed by a space, so this also proves that there is just one.
    EXPECT_EQ("5.dat ", listed);
}

TEST_F(RecordTest, RecordsComeOldestFirst) {
    // Replays are named by their time: written in a scrambled order, listed
    // in byte order whatever order the file system keeps.
    const std::vector<std::string> times = {"1700000500", "1700000100", "1700000600", "1699999999",
                                            "1700000300", "1700000200", "1700000400"};
    // The names have ten digits each, so byte order is also time order: 1699999999 comes before
    // 1700000100.
    for (const std::string& t : times) writeRecord(t + ".dat", 101, 0, 0, 60, "p" + t, 60);
    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    std::vector<std::string> listed;
    for (size_t i = 0; i < dialog->getList()->getItemCount(); ++i)
        listed.push_back(dynamic_cast<RecordItem*>(dialog->getList()->getItem(i))->fileName);
    std::vector<std::string> expected;
    for (const char* t : {"1699999999", "1700000100", "1700000200", "1700000300", "1700000400", "1700000500",
                          "1700000600"})
        expected.push_back(std::string(t) + ".dat");
    EXPECT_EQ(expected, listed);
}

TEST_F(RecordTest, EmptyOrMissingFolderGivesEmptyList) {
    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(0u, dialog->getList()->getItemCount());
    // The slot must be empty before the dialog can be opened again; the queued events are run
    // first to let the close take effect.
    dialog->close();
    dispatch();
    EXPECT_EQ(nullptr, getScreens().recordDialog);
    std::filesystem::remove("record");
    dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(0u, dialog->getList()->getItemCount());
}

TEST_F(RecordTest, PlayNeedsASelectionAndFadesIntoTheReplay) {
    openTitlePanel();
    step();
    writeRecord("7.dat", 101, 2, 0, 60, "alice", 600);
    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    ovo::Window* play = button(dialog, RecordDialog::kPlayId);
    ASSERT_NE(nullptr, play);
    // Without a selection the click must start no fade; after selectItem the same button does.
    click(play);
    EXPECT_EQ(nullptr, getScreens().fade);

    dialog->getList()->selectItem(dialog->getList()->getItem(0));
    click(play);
    auto* fade = dynamic_cast<FadeToGameWindow*>(getScreens().fade);
    ASSERT_NE(nullptr, fade);
    // The fade carries the path with its folder, not the bare name of the row.
    EXPECT_EQ("record/7.dat", fade->getSettings().file);
}

TEST_F(RecordTest, DeleteAsksAndOnlyOkRemovesFileAndRow) {
    writeRecord("1.dat", 101, 0, 0, 60, "alice", 60);
    RecordDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    ovo::List* list = dialog->getList();
    ovo::Window* del = button(dialog, RecordDialog::kDeleteId);
    ASSERT_NE(nullptr, del);
    click(del);  // nothing selected: no question
    for (ovo::Window* w : getScreens().topLayer->getChildren()) EXPECT_EQ(nullptr, dynamic_cast<ovo::ConfirmDialog*>(w));

    list->selectItem(list->getItem(0));
    // Cancel comes first so that one file serves both rounds. The row is not selected again, so
    // the selection has to outlast a cancelled question.
    for (bool ok : {false, true}) {
        click(del);
        ovo::ConfirmDialog* confirm = nullptr;
        for (ovo::Window* w : getScreens().topLayer->getChildren())
            if (auto* c = dynamic_cast<ovo::ConfirmDialog*>(w)) confirm = c;
        ASSERT_NE(nullptr, confirm);
        EXPECT_EQ(RecordDialog::kConfirmId, confirm->getId());
        click(ok ? confirm->getOkButton() : confirm->getCancelButton());
        dispatch();
        // After Cancel the file exists and one row is left; after OK both are gone.
        EXPECT_EQ(!ok, std::filesystem::exists("record/1.dat"));
        EXPECT_EQ(ok ? 0u : 1u, list->getItemCount());
    }
}

}  // namespace
