/*
 * Drives the title, match, pause and fade screens with keys, clicks and single updates, then
 * checks which panels the getScreens() slots hold and which messages the input client was given.
 * step() advances the screens by one update and dispatch() delivers posted events, so a check
 * comes after whichever of them its change needs. A fade does its work on the sixty-first update,
 * which is why tests run 61 of them before they look at the outcome. TitleTest starts with the
 * title open, MatchTest with a game panel. The tests of bad replays write their own files to the
 * temporary folder and play them through the same fade.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <SDL.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ovo/App.h"
#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Label.h"
#include "fixtures/GzipFile.h"
#include "ovo/text.h"
#include "zorvan/app/Fade.h"
#include "zorvan/app/Panels.h"
#include "zorvan/app/PausePanels.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/StartDialog.h"
#include "zorvan/app/support/ListServer.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/net/InputServer.h"

using namespace zorvan;
using apptest::ScreenTest;

namespace {

// Searches depth first and returns the first button whose text matches exactly, or null. Many
// callers hand the result straight to click(), so a changed label shows up there.
ovo::Window* findButton(ovo::Window* in, const std::wstring& text) {
    for (ovo::Window* child : in->getChildren()) {
        if (dynamic_cast<ovo::Button*>(child) && child->getText() == text) return child;
        if (ovo::Window* found = findButton(child, text)) return found;
    }
    return nullptr;
}

// The same walk by type instead of text: classes derived from T match too, and the starting window
// itself is not considered.
template <typename T>
T* findChildOf(ovo::Window* in) {
    for (ovo::Window* child : in->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) return t;
        if (T* found = findChildOf<T>(child)) return found;
    }
    return nullptr;
}

// Opens the title and runs one update, so each test begins with the title on screen and no fade.
class TitleTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        openTitlePanel();
        step();
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) step();
    }
};

TEST_F(TitleTest, MenuButtonsLieInTheTopLayerAndGoWithIt) {
    TitlePanel* title = getTitlePanel();
    ASSERT_NE(nullptr, title);
    ovo::Window* top = getScreens().topLayer;
    for (const wchar_t* text : {L"start", L"record", L"config", L"exit"}) EXPECT_NE(nullptr, findButton(top, text));
    EXPECT_EQ(L"version 1.04 zorvan developers", title->getVersionLabel()->getText());
    // A second title must throw while the first is open. The inner try checks the message and
    // rethrows, since EXPECT_THROW has to see the exception itself to pass.
    EXPECT_THROW(
        {
            try {
                new TitlePanel(getScreens().bottomLayer);
            } catch (const Error& e) {
                EXPECT_STREQ("TitlePanel::TitlePanel()", e.what());
                throw;
            }
        },
        Error);

    title->close();
    dispatch();
    EXPECT_EQ(nullptr, getTitlePanel());
    ASSERT_NE(nullptr, getScreens().topLayer);
    // Closing the title replaces the top layer with a new, empty one. The old pointer is only
    // compared, never followed, because its window may be gone.
    EXPECT_NE(top, getScreens().topLayer);
    EXPECT_TRUE(getScreens().topLayer->getChildren().empty());
}

TEST_F(TitleTest, EscapeFadesOutAndQuitsOnTheSixtyFirstUpdate) {
    key(ovo::EVENT_KEY_DOWN, SDLK_ESCAPE);
    FadeoutWindow* fade = getScreens().fade;
    ASSERT_NE(nullptr, fade);
    EXPECT_NE(nullptr, dynamic_cast<FadeToExitPanel*>(fade));
    // A second Escape during the fade starts nothing.
    key(ovo::EVENT_KEY_DOWN, SDLK_ESCAPE);
    EXPECT_EQ(fade, getScreens().fade);
    // The opacity reaches 1 on update 60, so after 59 it is still below. The program quits one
    // update later, which lets the fully covered frame come first.
    updates(59);
    EXPECT_LT(fade->getBackgroundColor().w, 1.0f);
    updates(1);
    EXPECT_FLOAT_EQ(1.0f, fade->getBackgroundColor().w);
    EXPECT_FALSE(app->isQuitting());
    updates(1);
    EXPECT_TRUE(app->isQuitting());
}

TEST_F(TitleTest, ExitButtonStartsTheSameFade) {
    click(findButton(getScreens().topLayer, L"exit"));
    EXPECT_NE(nullptr, dynamic_cast<FadeToExitPanel*>(getScreens().fade));
}

TEST_F(TitleTest, OnlyOneFadeAtATime) {
    openFadeToExit();
    ASSERT_NE(nullptr, getScreens().fade);
    try {
        // The constructor throws if a fade is running, while openFadeToGame below returns quietly.
        // In both cases the first fade stays in its slot.
        new FadeToExitPanel(getTitlePanel());
        FAIL() << "a second fade was made";
    } catch (const Error& e) {
        EXPECT_STREQ("FadeWindow::FadeWindow()", e.what());
    }
    GameSettings settings;
    openFadeToGame(settings);  // ignored
    EXPECT_NE(nullptr, dynamic_cast<FadeToExitPanel*>(getScreens().fade));
}

TEST_F(TitleTest, StartOpensTheStartDialogOnce) {
    // The dialog hosts when it opens: on a port nobody holds.
    config.port = apptest::findFreePort();
    click(findButton(getScreens().topLayer, L"start"));
    ovo::Window* dialog = getScreens().startDialog;
    ASSERT_NE(nullptr, dynamic_cast<StartDialog*>(dialog));
    EXPECT_EQ(nullptr, getScreens().fade);
    // Opening it again keeps the same dialog, which the equal pointers show.
    openStartDialog();
    EXPECT_EQ(dialog, getScreens().startDialog);
    // Opening the dialog brought up hosting, and the server and client are reached through free
    // functions, so they are dropped here rather than left for the next test.
    resetInputServer();
    resetInputClient();
}

// The parameter picks the file: 0 plays one that does not exist, any other value is written as the
// version number of a bad one.
class ReplayErrorTest : public TitleTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReplayErrorTest, BadReplayLeavesTheTitleWithAnErrorDialog) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zorvan_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    GameSettings settings;
    settings.file = (dir / "missing.dat").string();
    std::string expected = "リプレイデータを開けませんでした。";
    if (GetParam() != 0) {
        // A replay of another format number, or one cut inside its settings.
        settings.file = (dir / "bad.dat").string();
        gzFile f = gzopen(settings.file.c_str(), "wb");
        int32_t version = GetParam();
        gzwrite(f, &version, 4);
        // Version 101 is the accepted one, so this file must fail later: after the version comes a
        // four-byte name length, of which only three bytes are there.
        if (version == 101) gzwrite(f, "\x05\x00\x00", 3);
        gzclose(f);
        expected = "不正な形式のリプレイデータです。";
    }
    // The fade starts even for a file that cannot be played; the error is looked for only after
    // the fade has run out.
    openFadeToGame(settings);
    ASSERT_NE(nullptr, dynamic_cast<FadeToGameWindow*>(getScreens().fade));
    updates(61);
    dispatch();
    EXPECT_EQ(nullptr, getScreens().fade);
    EXPECT_NE(nullptr, getTitlePanel());
    EXPECT_EQ(nullptr, getGamePanel());
    auto* dialog = findChildOf<ovo::MessageDialog>(getScreens().topLayer);
    ASSERT_NE(nullptr, dialog);
    bool shown = false;
    // The message is the text of one of the dialog's children, so a match in any of them will do.
    for (ovo::Window* child : dialog->getChildren()) shown |= child->getText() == ovo::toWString(expected);
    EXPECT_TRUE(shown);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayErrorTest, ::testing::Values(0, 105, 101));

// A replay file's head, as the game writes it, then the session count.
void replayHead(fixtures::GzipFile& gz, uint32_t sessions) {
    // The accepted version number, so that a refusal is due to what follows the head.
    gz.value(int32_t{101});
    gz.value(uint32_t{0});  // no file name
    for (int32_t v : {2, 0, 7, 1, 3}) gz.value(v);  // level, mode, seed, wave, minutes
    gz.value(1.0f);
    gz.value(int32_t{61});  // frame rate
    gz.value(sessions);
}

// One session in replay form: name, words (all zero), colour, SID, start,
// join and leave frames.
void replaySession(fixtures::GzipFile& gz, int32_t sid, uint32_t words) {
    gz.value(uint32_t{0});
    gz.value(words);
    // A word takes two bytes. Zeros pack very tightly, which keeps a session of 32 M words, 64 MB
    // when unpacked, small on disk.
    gz.zeros(size_t{words} * 2);
    for (float c : {0.5f, 0.5f, 0.5f, 1.0f}) gz.value(c);
    // With no words a session is 40 bytes: 4 for the name length, 4 for the word count, 16 for the
    // colour and 16 for these four numbers.
    for (int32_t v : {sid, 0, 0, -1}) gz.value(v);
}

// Replay files of a few megabytes or kilobytes that say more than a match
// holds: each is played in a child of its own, whose address space may
// grow by 1 GB at most, and must end in the format error over the title
// within seconds and with its resident set well under a gigabyte.
TEST_F(TitleTest, ReplayBombsAreRefusedQuicklyAndInBoundedMemory) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zorvan_bombs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The cases strain different things: the first unpacks to 40 x 64 MB, about 2.5 GB; the second
    // has 1677721 x 40 bytes, just under 64 MB, all in session records; the third is only 2.4 MB
    // but has far too many players.
    struct Bomb {
        const char* what;
        uint32_t sessions;
        uint32_t words;  // of each
    } bombs[] = {
        {"40 sessions of 32 M words", 40, 32u << 20},
        {"1.68 M sessions without words", 1677721, 0},  // as many as fit the old 64 MB bound
        {"60,000 participants", 60000, 0},
    };
    for (const Bomb& b : bombs) {
        SCOPED_TRACE(b.what);
        const fs::path file = dir / "bomb.dat";
        {
            // The block releases the builder's memory before the fork, so that it does not count
            // towards the child's size.
            fixtures::GzipFile gz;
            replayHead(gz, b.sessions);
            // The session ids run from 1 and do not repeat, so a doubled id cannot be the reason
            // for the refusal.
            for (uint32_t i = 0; i < b.sessions; ++i) replaySession(gz, static_cast<int32_t>(i + 1), b.words);
            ASSERT_TRUE(gz.save(file.string()));
        }
        // Text still in the buffer would be copied into the child and could be printed twice.
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            struct rlimit r;
            ::getrlimit(RLIMIT_AS, &r);
            long pages = 0;
            // The limit covers the whole address space, including what the child got from its
            // parent, so the present size is read first; the first number in statm is the total in
            // pages.
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            // Present size plus 1 GB. If statm could not be read, pages is 0 and the limit is 1 GB
            // in all. Only the soft limit changes, and only in this child, so the next case starts
            // afresh.
            r.rlim_cur = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t{1} << 30);
            ::setrlimit(RLIMIT_AS, &r);
            ::alarm(60);
            bool shown = false;
            // An allocation beyond the limit throws. Exit code 2 tells an escaped exception from a
            // missing or wrong dialog, which gives 1.
            try {
                GameSettings settings;
                settings.file = file.string();
                openFadeToGame(settings);
                updates(61);
                dispatch();
                if (auto* dialog = findChildOf<ovo::MessageDialog>(getScreens().topLayer))
                    for (ovo::Window* child : dialog->getChildren())
                        shown |= child->getText() == ovo::toWString("不正な形式のリプレイデータです。");
                // The message alone is not enough: the title must still be there and no match may
                // have been opened.
                shown = shown && !getGamePanel() && getTitlePanel();
            } catch (...) {
                ::_exit(2);  // what would have ended the program
            }
            ::_exit(shown ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        struct rusage usage {};
        // wait4 reports the usage of this one child, so each case is measured by itself and a
        // large one does not hide the next.
        ASSERT_EQ(pid, ::wait4(pid, &status, 0, &usage));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Linux gives the peak in units of 1024 bytes.
        const long peak = usage.ru_maxrss * 1024L;
        std::printf("%s: refused in %.2f s, peak resident %ld MB\n", b.what, seconds, peak >> 20);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                    : "exit status " + std::to_string(WEXITSTATUS(status)));
        // Far below the child's alarm of 60 seconds, so a slow refusal is reported with its time,
        // and only a real hang ends by signal.
        EXPECT_LT(seconds, 10.0);
        EXPECT_LT(peak, 512L << 20);
    }
    fs::remove_all(dir);
}

// Opens a match without a title. The assertion in SetUp is fatal, so test bodies can use panel
// without checking it.
class MatchTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        openGamePanel(nullptr);
        step();
        panel = getGamePanel();
        ASSERT_NE(nullptr, panel);
    }
    GamePanel* panel = nullptr;
};

// Both events only ask for a pause: two PAUSE messages go to the input client and no panel opens
// by itself.
TEST_F(MatchTest, EscapeAndLostActivityPauseThroughTheInputClient) {
    key(ovo::EVENT_KEY_DOWN, SDLK_ESCAPE);
    app->getDispatcher()->post(new ovo::Event(ovo::EVENT_APP_DEACTIVATED, nullptr, nullptr));
    dispatch();
    EXPECT_EQ((std::vector<uint32_t>{NMessage::PAUSE, NMessage::PAUSE}), client->sentTypes());
    EXPECT_EQ(nullptr, getScreens().pausePanel);
}

// Unlike Escape, this button opens the panel directly and sends nothing. The button number comes
// from the configuration, and it is the release that counts.
TEST_F(MatchTest, JoystickPauseButtonOpensThePanelHereOnly) {
    app->getDispatcher()->post(new ovo::JoyEvent(ovo::EVENT_JOY_BUTTON_UP, nullptr, 0, config.pad[6], 0, 0));
    dispatch();
    EXPECT_NE(nullptr, getScreens().pausePanel);
    EXPECT_TRUE(client->sent.empty());
}

TEST_F(MatchTest, PausePanelMenuSendsResumeAndEnd) {
    openPausePanel();
    step();
    PausePanel* pause = getScreens().pausePanel;
    ASSERT_NE(nullptr, pause);
    // Asking for the panel while it is open keeps the one there is.
    openPausePanel();
    EXPECT_EQ(pause, getScreens().pausePanel);

    key(ovo::EVENT_KEY_DOWN, SDLK_ESCAPE);  // resumes, does not pause again
    click(findButton(pause->getMenu(), L"resume"));
    // Escape, the menu entry and this joystick button each send one RESUME, hence three. Sending
    // does not close the panel, so pause can still be used below.
    app->getDispatcher()->post(new ovo::JoyEvent(ovo::EVENT_JOY_BUTTON_UP, nullptr, 0, 9, 0, 0));
    dispatch();
    EXPECT_EQ((std::vector<uint32_t>{NMessage::RESUME, NMessage::RESUME, NMessage::RESUME}), client->sentTypes());

    click(findButton(pause->getMenu(), L"exit"));
    auto* confirm = findChildOf<ovo::ConfirmDialog>(getScreens().topLayer);
    ASSERT_NE(nullptr, confirm);
    click(confirm->getOkButton());
    step();
    // The exit entry sends nothing until OK is clicked; END is then the fourth message, after the
    // three RESUMEs.
    ASSERT_EQ(4u, client->sent.size());
    EXPECT_EQ(NMessage::END, client->sent.back().getType());
}

TEST_F(MatchTest, ExitAsksOneQuestionAtATime) {
    openPausePanel();
    step();
    PausePanel* pause = getScreens().pausePanel;
    ASSERT_NE(nullptr, pause);
    // Counts the open questions among the direct children of the top layer.
    auto confirmations = [] {
        int n = 0;
        for (ovo::Window* child : getScreens().topLayer->getChildren())
            n += dynamic_cast<ovo::ConfirmDialog*>(child) != nullptr;
        return n;
    };
    ovo::Window* exit = findButton(pause->getMenu(), L"exit");
    click(exit);
    // The second click comes while the question is open and must not stack another on top.
    click(exit);
    step();
    EXPECT_EQ(1, confirmations());

    // Cancel closes it; the match goes on and a new click asks again.
    auto* confirm = findChildOf<ovo::ConfirmDialog>(getScreens().topLayer);
    ASSERT_NE(nullptr, confirm);
    click(confirm->getCancelButton());
    step();
    EXPECT_EQ(0, confirmations());
    // Cancel sends neither END nor RESUME, so the match stays paused as it was.
    EXPECT_TRUE(client->sent.empty());
    click(exit);
    step();
    EXPECT_EQ(1, confirmations());
}

TEST_F(MatchTest, PauseOverlayFadesInAndOutWithinPointFour) {
    openPausePanel();
    PausePanel* pause = getScreens().pausePanel;
    ASSERT_NE(nullptr, pause);
    // alphaAt takes the time as an argument, so most of the fade is checked without waiting. The
    // small margin below allows for rounding.
    const uint32_t t0 = SDL_GetTicks();
    for (uint32_t t = t0; t < t0 + 200; t += 5) EXPECT_LE(pause->alphaAt(t), 0.4f + 1e-6f);
    EXPECT_FLOAT_EQ(0.4f, pause->alphaAt(t0 + 1000));
    // Hiding takes 50 ms from the given time: after 25 ms half of 0.4 is left, 0.2, and at 60 ms
    // it is 0 and does not go below.
    pause->startHiding(t0 + 1000);
    EXPECT_NEAR(0.2f, pause->alphaAt(t0 + 1025), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, pause->alphaAt(t0 + 1060));

    restartPauseTimer();
    // This part runs on the real clock: the delay outlasts the 50 ms, and the update after it
    // removes the panel.
    SDL_Delay(60);
    step();
    EXPECT_EQ(nullptr, getScreens().pausePanel);
    // RESUME without a pause panel changes nothing.
    restartPauseTimer();
    EXPECT_EQ(nullptr, getScreens().pausePanel);
}

TEST_F(MatchTest, WaitingPanelStaysUntilEveryJoinerRestored) {
    // The first joiner opens the panel and later ones join it. Joiner 2 is added twice but counted
    // once, so the size is 2 and a single removal is enough for it.
    addWaitingPlayer(1);
    addWaitingPlayer(2);
    addWaitingPlayer(2);
    WaitForNewPlayerPanel* waiting = getScreens().waitingPanel;
    ASSERT_NE(nullptr, waiting);
    EXPECT_EQ(2u, waiting->getWaiting().size());
    removeWaitingPlayer(1);
    EXPECT_EQ(waiting, getScreens().waitingPanel);
    removeWaitingPlayer(7);  // a joiner that was never waited for
    EXPECT_EQ(waiting, getScreens().waitingPanel);
    removeWaitingPlayer(2);
    EXPECT_EQ(nullptr, getScreens().waitingPanel);
    try {
        // The slot is empty again, so the first one can be made; the second must throw.
        new WaitForNewPlayerPanel(panel);
        new WaitForNewPlayerPanel(panel);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ("WaitForNewPlayerPanel::WaitForNewPlayerPanel()", e.what());
    }
}

// Uses the bare fixture, where no game panel exists: each call must return without opening
// anything or throwing.
TEST_F(ScreenTest, WithoutAGamePanelTheMatchOperationsDoNothing) {
    openPausePanel();
    addWaitingPlayer(3);
    openFadeToTitle();
    EXPECT_EQ(nullptr, getScreens().pausePanel);
    EXPECT_EQ(nullptr, getScreens().waitingPanel);
    EXPECT_EQ(nullptr, getScreens().fade);
}

TEST_F(MatchTest, FadeToTitleClosesTheMatchAndOpensTheTitle) {
    openFadeToTitle();
    ASSERT_NE(nullptr, dynamic_cast<FadeToTitleWindow*>(getScreens().fade));
    // The change of screens comes with the sixty-first update, as with the other fades.
    for (int i = 0; i < 61; ++i) step();
    EXPECT_EQ(nullptr, getGamePanel());
    EXPECT_NE(nullptr, getTitlePanel());
    // Releasing the match drops the input client.
    EXPECT_EQ(nullptr, getInputClient());
}

}  // namespace
