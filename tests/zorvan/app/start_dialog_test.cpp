// The start dialog's choices, its host and connect paths on 127.0.0.1 and
// the server-list browser against a small HTTP server of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/Dialog.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Panel.h"
#include "ovo/ToolTip.h"
#include "fixtures/ScopedLocale.h"
#include "ulk/HTTPRequest.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/ServerListItem.h"
#include "zorvan/app/StartDialog.h"
#include "zorvan/app/support/ListServer.h"
#include "zorvan/app/support/ScreenTest.h"
#include "fixtures/SilentHost.h"
#include "ovo/text.h"
#include "ulk/text.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/Thread.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"

using namespace zorvan;
using apptest::ScreenTest;

namespace {

// The settings the network side reads, without an application.
class TestNetServices : public INetServices {
public:
    // The callbacks do nothing, because these tests look at the dialog and the connection objects
    // and not at what an application would make of the events.
    void addWaitingPlayer(int32_t) override {}
    void removeWaitingPlayer(int32_t) override {}
    void addChatMessage(const std::string&) override {}
    void openFadeToGame(const GameSettings&) override {}
    void startGameFromStream(const std::shared_ptr<Deserializer>&) override {}
    void playSound(const std::string&, int) override {}
    int32_t getPort() override { return port; }
    bool isAutoDelay() override { return true; }
    std::string getServerListHost() override { return listHost; }
    // This is the mutex of the real configuration, so network code and dialog lock the same one.
    std::mutex& getConfigMutex() override { return getConfig().getMutex(); }

    // SetUp gives it a free port before a dialog opens, since opening hosts on it at once.
    int32_t port = 0;
    // While this is empty, choosing "client" sends no list request.
    std::string listHost;
};

// Walks the window tree depth first: a match comes before the matches below it, and siblings keep
// their child order. The window passed in is not itself tested.
template <typename T>
std::vector<T*> findAll(ovo::Window* in) {
    std::vector<T*> out;
    for (ovo::Window* child : in->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        auto below = findAll<T>(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// The message of the message dialog with this title, or "-" without one.
std::wstring messageOf(const std::wstring& title) {
    // The first label of the first dialog with the title is the answer, so a message left open
    // hides a later one of the same title. Tests that expect a second message close the first.
    for (ovo::MessageDialog* d : findAll<ovo::MessageDialog>(getScreens().topLayer))
        if (d->getText() == title)
            for (ovo::Label* l : findAll<ovo::Label>(d)) return l->getText();
    return L"-";
}

class StartDialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Port and services are in place before any test opens the dialog, which starts a server
        // straight away.
        services.port = apptest::findFreePort();
        setNetServices(&services);
    }
    void TearDown() override {
        // Server and client end while the screens and services still exist. The services pointer
        // is cleared last because it points into this fixture, which is about to be destroyed.
        resetInputServer();
        resetInputClient();
        ScreenTest::TearDown();
        setNetServices(nullptr);
    }
    StartDialog* open() {
        openStartDialog();
        // Queued events are delivered before the dialog is handed out, so a test sees it as it is
        // after opening.
        dispatch();
        return static_cast<StartDialog*>(getScreens().startDialog);
    }
    // Gives null for an id that is missing or not a button; on, flip and press use the result
    // unchecked.
    ovo::Button* widget(int id) { return dynamic_cast<ovo::Button*>(dialog->findWidget(id)); }
    bool on(int id) { return widget(id)->getState() == ovo::Button::PRESSED; }
    // The toggle's own click: on, or off when it was on.
    void flip(int id) {
        static_cast<ovo::ToggleButton*>(widget(id))->toggle();
        dispatch();
    }
    void press(int id) {
        widget(id)->click();
        dispatch();
    }
    // Updates (each also the lobby's flush) until the test passes.
    template <typename Test>
    bool until(Test done, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is looked at before the clock, so one that already holds returns without a
        // step, and one met during the last step still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The client is fetched anew in each round, as a connect finishing in the background
            // can replace it.
            if (auto client = getInputClient()) client->beginFrame();
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void chooseCombo(int id, size_t row) {
        static_cast<ovo::Combo*>(dialog->findWidget(id))->select(row);
        dispatch();
    }

    TestNetServices services;
    // Not owned. After the dialog closes this pointer is stale until a test assigns it again.
    StartDialog* dialog = nullptr;
};

TEST_F(StartDialogTest, OpeningHostsAtOnceAndConnectsItsOwnClient) {
    dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"start", dialog->getText());
    EXPECT_EQ(StartDialog::kDialogId, dialog->getId());
    EXPECT_TRUE(isHosting());
    EXPECT_EQ(services.port, getInputServer()->getPort());
    EXPECT_TRUE(on(StartDialog::kServer));
    EXPECT_FALSE(on(StartDialog::kClient));
    EXPECT_FALSE(on(StartDialog::kLocal));
    EXPECT_NE(nullptr, getScreens().chatWindow);
    EXPECT_EQ(L"connectiong. please wait...", dialog->getStatusLabel()->getText());
    // The dialog's own client connects in the background, so the test must keep stepping until the
    // session shows up; only then is the status text cleared and the connect thread gone.
    ASSERT_TRUE(until([] { return getInputClient() && getInputClient()->getSessionCount() == 1; }));
    EXPECT_EQ(L"", dialog->getStatusLabel()->getText());
    EXPECT_EQ(nullptr, dialog->getConnectThread());
    EXPECT_EQ(1, getInputClient()->getLocalSID());

    // Only one start dialog may exist at a time: the constructor throws while the first is open.
    try {
        new StartDialog();
        FAIL() << "a second start dialog was made";
    } catch (const Error& e) {
        EXPECT_STREQ("StartDialog::StartDialog()", e.what());
    }

    // Starting as host sends START with the client's delay to everyone.
    auto recorder = std::make_shared<apptest::RecordingClient>();
    // The recorder takes the real client's place, so what "start" sends can be read back instead
    // of going over the network.
    setInputClient(recorder);
    press(StartDialog::kStart);
    ASSERT_EQ(1u, recorder->sent.size());
    EXPECT_EQ(NMessage::START, recorder->sent[0].getType());
    GameSettings sent;
    recorder->sent[0].getSettings(sent);
    // The delay is filled in from the client at sending time; the dialog's own settings keep 0.
    EXPECT_EQ(recorder->delay, sent.delay);
    EXPECT_EQ(2, sent.level);

    // The close button ends hosting.
    dialog->onCloseButton();
    dispatch();
    EXPECT_FALSE(isHosting());
    EXPECT_EQ(nullptr, getInputClient());
    EXPECT_EQ(nullptr, getScreens().startDialog);
}

TEST_F(StartDialogTest, AlreadyHostingOrJoinedOpensWithoutANewServer) {
    // This server is set but never started. That it is the current one is enough for the dialog to
    // count as hosting and start no other.
    auto server = std::make_shared<InputServer>(0);
    setInputServer(server);
    dialog = open();
    EXPECT_TRUE(on(StartDialog::kServer));
    EXPECT_EQ(server, getInputServer());
    EXPECT_EQ(nullptr, dialog->getConnectThread());
    dialog->close();
    dispatch();
    EXPECT_EQ(server, getInputServer());  // only the close button stops it

    // With the server gone and a client set, the same opening must now take the joined path and
    // leave that client in place.
    resetInputServer();
    auto joined = std::make_shared<InputClientIP>();
    setInputClient(joined);
    dialog = open();
    EXPECT_TRUE(on(StartDialog::kClient));
    EXPECT_FALSE(on(StartDialog::kServer));
    EXPECT_FALSE(isHosting());
    EXPECT_TRUE(dialog->getClientPanel()->isVisible());
    EXPECT_FALSE(dialog->getSettingsPanel()->isVisible());
    EXPECT_EQ(joined, getInputClient());
}

TEST_F(StartDialogTest, LevelsMapsAndParametersSetTheMatchSettings) {
    dialog = open();
    // A reference, so every later check reads the settings as the dialog has them at that moment.
    const GameSettings& s = dialog->getSettings();
    EXPECT_EQ(2, s.level);
    EXPECT_EQ(0, s.mode);
    EXPECT_EQ(1, s.startWave);
    EXPECT_EQ(3, s.minutes);
    EXPECT_FLOAT_EQ(1.0f, s.strength);
    EXPECT_EQ(0, s.delay);
    EXPECT_TRUE(s.file.empty());
    EXPECT_TRUE(on(117));
    EXPECT_TRUE(on(StartDialog::kHorde));
    EXPECT_TRUE(dialog->getWavePanel()->isVisible());
    EXPECT_FALSE(dialog->getTimePanel()->isVisible());

    struct Level {
        int id, level;
    };
    // The level is the id less 115, so 118 gives 3. 117 is on at the start and therefore comes
    // last: each flip then really changes the choice, and the loop ends on the default.
    for (Level l : {Level{115, 0}, Level{116, 1}, Level{118, 3}, Level{119, 4}, Level{117, 2}}) {
        flip(l.id);
        EXPECT_EQ(l.level, s.level);
        // Exactly one level toggle may be on: choosing one has to switch the former one off.
        for (int id = 115; id <= 119; ++id) EXPECT_EQ(id == l.id, on(id)) << id;
    }
    // Clicking the selected toggle keeps it on.
    flip(117);
    EXPECT_TRUE(on(117));
    EXPECT_EQ(2, s.level);

    // Rows count from 0 and waves from 1, so row 11 is wave 12.
    chooseCombo(StartDialog::kWaveCombo, 11);
    EXPECT_EQ(12, s.startWave);

    flip(121);
    EXPECT_EQ(1, s.mode);
    EXPECT_FALSE(on(StartDialog::kHorde));
    EXPECT_FALSE(dialog->getWavePanel()->isVisible());
    EXPECT_TRUE(dialog->getTimePanel()->isVisible());
    // The row is an index into the offered times and not a number of minutes: row 2 stands for 8.
    chooseCombo(StartDialog::kTimeCombo, 2);
    EXPECT_EQ(8, s.minutes);

    flip(StartDialog::kTeamFortress);
    EXPECT_EQ(2, s.mode);
    EXPECT_TRUE(dialog->getCoreLifePanel()->isVisible());
    EXPECT_FALSE(dialog->getTimePanel()->isVisible());
    chooseCombo(StartDialog::kCoreCombo, 0);
    EXPECT_FLOAT_EQ(0.5f, s.strength);
    // The first and the fifth row are tried, giving the factors 0.5 and 5.0.
    chooseCombo(StartDialog::kCoreCombo, 4);
    EXPECT_FLOAT_EQ(5.0f, s.strength);
    EXPECT_EQ(8, s.minutes);  // the other parameters stay

    // Every level and map toggle carries its help.
    size_t tips = findAll<ovo::ToolTip>(dialog).size();
    // Five level toggles and three map toggles make eight.
    EXPECT_GE(tips, 8u);
}

TEST_F(StartDialogTest, NetworkTogglesSwitchBetweenHostingJoiningAndLocal) {
    dialog = open();
    // Opening has already started a server, so this flip must stop it as well as put the local
    // client in.
    flip(StartDialog::kLocal);
    EXPECT_FALSE(isHosting());
    ASSERT_NE(nullptr, getInputClient());
    EXPECT_EQ(kInputClientLocalName, getInputClient()->getStreamName());
    EXPECT_TRUE(dialog->getSettingsPanel()->isVisible());
    EXPECT_FALSE(dialog->getClientPanel()->isVisible());
    EXPECT_FALSE(on(StartDialog::kServer));

    flip(StartDialog::kClient);
    EXPECT_FALSE(isHosting());
    // Choosing "client" drops the local client but connects nowhere until a connect button is
    // pressed.
    EXPECT_EQ(nullptr, getInputClient());
    EXPECT_TRUE(dialog->getClientPanel()->isVisible());
    EXPECT_FALSE(dialog->getSettingsPanel()->isVisible());
    EXPECT_FALSE(on(StartDialog::kLocal));
    // Without a server-list host nothing is asked.
    EXPECT_EQ(nullptr, dialog->getListRequest());
    EXPECT_EQ(0u, dialog->getServerCombo()->getList()->getItemCount());

    // Going back to "server" has to host again on the port the first server gave up.
    flip(StartDialog::kServer);
    EXPECT_TRUE(isHosting());
    EXPECT_TRUE(on(StartDialog::kServer));
    EXPECT_FALSE(on(StartDialog::kClient));
}

TEST_F(StartDialogTest, TypedPortMustBeANumber) {
    dialog = open();
    flip(StartDialog::kClient);
    // The texts fail in different ways: digits followed by a letter, no digits, nothing at all, a
    // sign, a number above 65535, and a space between digits.
    for (const wchar_t* text : {L"10040x", L"abc", L"", L"-5", L"70000", L"1 2"}) {
        dialog->getPortEdit()->setText(text);
        press(StartDialog::kConnect);
        EXPECT_EQ(L"portには数値を入力してください", messageOf(L"error")) << text;
        EXPECT_EQ(nullptr, dialog->getConnectThread()) << text;
        // A refused text must not reach the stored configuration, so the port there stays as it
        // was.
        EXPECT_EQ(10040, getConfig().lastPort) << text;
        // Without closing the message, the next round would find this one and pass even if no new
        // error came.
        for (auto* d : findAll<ovo::MessageDialog>(getScreens().topLayer)) d->close();
        dispatch();
    }

    // Digits alone connect and are stored; nobody listens there.
    const uint16_t port = apptest::findFreePort();
    // The local address with a port nobody listens on is refused quickly, so this part need not
    // sit out the connect timeout.
    dialog->getAddressEdit()->setText(L"127.0.0.1");
    dialog->getPortEdit()->setText(std::to_wstring(port));
    press(StartDialog::kConnect);
    EXPECT_EQ(L"-", messageOf(L"error"));
    // Address and port are stored when the button is pressed, before the outcome of the connect is
    // known.
    EXPECT_EQ("127.0.0.1", getConfig().lastServer);
    EXPECT_EQ(port, getConfig().lastPort);
    EXPECT_NE(nullptr, dialog->getConnectThread());
    ASSERT_TRUE(until([] { return messageOf(L"network error") != L"-"; }));
    EXPECT_EQ(L"connection failed: Connection refused", messageOf(L"network error"));
    EXPECT_EQ(L"", dialog->getStatusLabel()->getText());
}

TEST_F(StartDialogTest, JoinsAnotherHostByAddressAndPort) {
    // Port 0 lets the system pick one, which getPort tells after start. The server is not passed
    // to setInputServer, so isHosting stays false for it.
    auto server = std::make_shared<InputServer>(0);
    server->start();
    dialog = open();
    // Opening hosted on the fixture's own port; this ends that server, and the dialog can then
    // join the other one.
    flip(StartDialog::kClient);
    dialog->getAddressEdit()->setText(L"127.0.0.1");
    dialog->getPortEdit()->setText(std::to_wstring(server->getPort()));
    press(StartDialog::kConnect);
    ASSERT_TRUE(until([] { return getInputClient() && getInputClient()->getSessionCount() == 1; }));
    EXPECT_FALSE(isHosting());
    EXPECT_TRUE(isNetworkClient());
    EXPECT_EQ(1u, server->getClientCount());
    // The local server is destroyed at the end of this body, before TearDown runs, so the client
    // is let go first.
    resetInputClient();
}

// Giving up a connect to a host that never answers returns at once, from
// each way of giving it up; one left alone fails with its reason when its
// timeout passes.
TEST_F(StartDialogTest, AConnectToASilentHostNeverHoldsTheWindow) {
    fixtures::SilentHost silent;
    // If the listen queue has room the host would answer, and the test would measure nothing.
    if (!silent.isSilent()) GTEST_SKIP() << "the listen queue could not be filled";
    struct Case {
        const char* name;
        std::function<void()> giveUp;
    };
    // Each case abandons a running connect by another route. Closing destroys the dialog, so that
    // case also clears the pointer.
    const Case cases[] = {
        {"local", [this] { flip(StartDialog::kLocal); }},
        {"server", [this] { flip(StartDialog::kServer); }},
        {"a second connect", [this] { press(StartDialog::kConnect); }},
        {"closing", [this] {
             dialog->onCloseButton();
             dispatch();
             dialog = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!dialog) dialog = open();
        flip(StartDialog::kClient);
        dialog->getAddressEdit()->setText(L"127.0.0.1");
        dialog->getPortEdit()->setText(ovo::toWString(silent.portText()));
        press(StartDialog::kConnect);
        ASSERT_NE(nullptr, dialog->getConnectThread());
        // Gives the thread time to be inside the connect, so that giving up meets one that is
        // really waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto begun = std::chrono::steady_clock::now();
        c.giveUp();
        // The limit lies well below the 5 s connect timeout, so waiting for the thread to finish
        // would fail here.
        EXPECT_LT(fixtures::msSince(begun), 1000);
        // The thread given up ends within a second and is let go.
        EXPECT_TRUE(until(
            [] {
                // Threads given up are counted until they have ended and been collected, so the
                // collecting has to be repeated while waiting.
                reapThreads();
                return getAbandonedThreadCount() == 0;
            },
            1000));
        // A connect that was given up must not report its failure afterwards.
        EXPECT_EQ(L"-", messageOf(L"network error"));
    }

    // So does closing the dialog while the server list is asked of it.
    services.listHost = silent.host();
    dialog = open();
    flip(StartDialog::kClient);
    ASSERT_NE(nullptr, dialog->getListRequest());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto begun = std::chrono::steady_clock::now();
    dialog->onCloseButton();
    dispatch();
    EXPECT_LT(fixtures::msSince(begun), 1000);
    // Cleared so that the next opening sends no list request, whose failure would show under the
    // same "network error" title.
    services.listHost.clear();

    dialog = open();
    flip(StartDialog::kClient);
    dialog->getPortEdit()->setText(ovo::toWString(silent.portText()));
    press(StartDialog::kConnect);
    // The wait is two seconds longer than the timeout itself, to leave room for the thread to end
    // and the message to be shown.
    EXPECT_TRUE(until([] { return messageOf(L"network error") != L"-"; }, Connection::kConnectTimeoutMs + 2000));
    EXPECT_EQ(L"connection failed: no answer within 5 s", messageOf(L"network error"));
    EXPECT_EQ(nullptr, dialog->getConnectThread());
}

// A second copy with the same port: nothing is hosted, the error in front
// names the port, "server" is off and "start" begins no match alone.
TEST_F(StartDialogTest, ATakenPortIsReportedInFrontAndNothingIsHosted) {
    // Takes the port the dialog will want, and must do so before the dialog opens.
    auto first = std::make_shared<InputServer>(static_cast<uint16_t>(services.port));
    first->start();
    dialog = open();
    EXPECT_FALSE(isHosting());
    EXPECT_EQ(nullptr, getInputClient());
    for (int id : {StartDialog::kLocal, StartDialog::kServer, StartDialog::kClient}) EXPECT_FALSE(on(id)) << id;
    const std::wstring message = messageOf(L"network error");
    EXPECT_NE(std::wstring::npos, message.find(L"port " + std::to_wstring(services.port))) << message;
    ASSERT_FALSE(getScreens().topLayer->getChildren().empty());
    // The last child of the layer is the one in front, so the error has to be there and not
    // beneath the dialog.
    auto* front = dynamic_cast<ovo::MessageDialog*>(getScreens().topLayer->getChildren().back());
    ASSERT_NE(nullptr, front);
    EXPECT_EQ(L"network error", front->getText());
    // Closing it here means that the message found after "start" can only be a new one.
    front->close();
    dispatch();

    press(StartDialog::kStart);
    // The fade would lead into a match; with no client to send START through, none may begin.
    EXPECT_EQ(nullptr, getScreens().fade);
    EXPECT_EQ(message, messageOf(L"network error"));
    for (auto* d : findAll<ovo::MessageDialog>(getScreens().topLayer)) d->close();
    dispatch();

    // Choosing "server" again once the port is free hosts.
    first.reset();
    flip(StartDialog::kServer);
    EXPECT_TRUE(isHosting());
    EXPECT_TRUE(on(StartDialog::kServer));
    EXPECT_TRUE(dialog->getHostError().empty());
}

// What each mode's combo shows is the setting the match will get, at the
// start and after every choice, whichever mode was chosen between.
TEST_F(StartDialogTest, EachModesComboShowsTheSettingInForce) {
    dialog = open();
    const GameSettings& s = dialog->getSettings();
    struct Case {
        int map;
        int combo;
        size_t row;  // chosen; past the end: the first one shown
        std::function<std::wstring()> inForce;
    };
    // The three lambdas read the settings when called and write them as the combos do: "12" for a
    // wave, "8m" for a time, "x0.5" for a strength.
    auto wave = [&] { return std::to_wstring(s.startWave); };
    auto minutes = [&] { return std::to_wstring(s.minutes) + L"m"; };
    auto core = [&] { return L"x" + ovo::toWString(ulk::format("%.1f", s.strength)); };
    // The first three rows check what is shown before anything is chosen. The later ones choose
    // with other modes in between, and the last two choose twice in a row without leaving the
    // mode.
    const Case cases[] = {
        {StartDialog::kHorde, StartDialog::kWaveCombo, 99, wave},
        {121, StartDialog::kTimeCombo, 99, minutes},
        {StartDialog::kTeamFortress, StartDialog::kCoreCombo, 99, core},
        {121, StartDialog::kTimeCombo, 2, minutes},
        {StartDialog::kHorde, StartDialog::kWaveCombo, 29, wave},
        {StartDialog::kTeamFortress, StartDialog::kCoreCombo, 0, core},
        {121, StartDialog::kTimeCombo, 1, minutes},
        {121, StartDialog::kTimeCombo, 0, minutes},
    };
    EXPECT_EQ(3, s.minutes);
    for (const Case& c : cases) {
        // The trace packs both numbers into one: the last two digits are the row, those before
        // them the combo's id.
        SCOPED_TRACE(c.combo * 100 + static_cast<int>(c.row));
        // A map that is already on is left alone.
        if (!on(c.map)) flip(c.map);
        if (c.row != 99) chooseCombo(c.combo, c.row);
        auto* combo = static_cast<ovo::Combo*>(dialog->findWidget(c.combo));
        EXPECT_TRUE(combo->isVisible());
        EXPECT_EQ(c.inForce(), combo->getText());
        // The shown text and the selected row are checked apart, since one could change without
        // the other.
        ASSERT_NE(nullptr, combo->getSelection());
        EXPECT_EQ(c.inForce(), combo->getSelection()->getText());
    }
}

// ---- server list ----

TEST(UrlDecodeTest, TripletsUntilTheFirstThatIsNotOne) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Decoding moves on by three characters but reads as many hex digits as follow and keeps the
    // low byte. "%61b%63" reads 0x61b, keeps 0x1b, then finds 'b' at offset 3 and stops. "%616263"
    // reads 0x616263, keeps 0x63, which is 'c', and stops at the '6'.
    const Case cases[] = {
        {"%61%62%63", "abc"},
        {"abc", ""},            // plain letters are not triplets
        {"%61g%63", "a"},       // stops at the first offset without '%'
        {"%61b%63", "\x1b"},    // "61b" is one hexadecimal number
        {"%41%4a%4A", "AJJ"},   // either case of hex digit
        {"%6", "\x06"},         // a short number at the end
        {"%616263", "c"},       // one long number: its low byte
        {"%zz%61", ""},
        {"", ""},
        {"%e3%81%82", "\xe3\x81\x82"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, urlDecode(c.in)) << c.in;
}

TEST(ServerLineTest, AddressPortNameAndAnOptionalComment) {
    ServerLine s;
    ASSERT_TRUE(parseServerLine("'192.168.1.20', 10040, '%61%62%63', 'horde+stage1'", s));
    EXPECT_EQ("192.168.1.20", s.address);
    EXPECT_EQ(10040, s.port);
    // The name stays encoded here; it is ServerListItem that decodes it for display.
    EXPECT_EQ("%61%62%63", s.name);
    EXPECT_EQ("horde+stage1", s.comment);
    ASSERT_TRUE(parseServerLine("'192.168.1.20', 10040, '%61%62%63'", s));
    // The same ServerLine is reused, so a line without a comment has to clear the one left by the
    // line before.
    EXPECT_EQ("", s.comment);
    // The name is required: address and port alone are no server line.
    EXPECT_FALSE(parseServerLine("'192.168.1.20', 10040", s));
    EXPECT_FALSE(parseServerLine("garbage", s));
    EXPECT_FALSE(parseServerLine("", s));
    // An address longer than 31 bytes does not fit its field.
    EXPECT_FALSE(parseServerLine("'" + std::string(40, '1') + "', 1, 'x'", s));

    // Bytes that are no character of the user's set show as '?'; the rest
    // of the row stays.
    struct Shown {
        const char* locale;
        const char* name;
        const char* comment;
        const wchar_t* row;
    };
    const Shown shown[] = {
        {"C.UTF-8", "%e3%81%82%41", "", L"\u3042A"},
        {"C", "%e3%81%82%41", "", L"???A"},
        {"C.UTF-8", "%ff%41", "\xe3\x81 x", L"?A: ?? x"},
        {"C", "%41", "horde", L"A: horde"},
    };
    for (const Shown& c : shown) {
        // The row's text is converted in the current locale, so the item has to be built while
        // this object is alive.
        fixtures::ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok()) << c.locale;
        EXPECT_EQ(c.row, ServerListItem("10.0.0.1", 1, c.name, c.comment).getText()) << c.locale << " " << c.name;
    }

    ServerListItem row("10.0.0.1", 10040, "%61%62%63", "horde+stage1");
    EXPECT_EQ(L"abc: horde+stage1", row.getText());
    EXPECT_EQ("10.0.0.1", row.getAddress());
    EXPECT_EQ(10040, row.getPort());
    // With an empty comment the ": " separator is left out too.
    EXPECT_EQ(L"abc", ServerListItem("10.0.0.1", 1, "%61%62%63", "").getText());
}

class ServerListTest : public StartDialogTest {
protected:
    void SetUp() override {
        StartDialogTest::SetUp();
        // Set after the base SetUp and before any dialog opens, so that choosing "client" asks
        // this test's own server.
        services.listHost = list.host();
    }
    void TearDown() override {
        if (dialog) dialog = nullptr;
        StartDialogTest::TearDown();
    }
    // Opens the dialog and chooses "client"; waits for the answer.
    void browse() {
        dialog = open();
        flip(StartDialog::kClient);
        // The request turns null once its answer has been dealt with. A failed ASSERT here leaves
        // only browse, not the test that called it.
        ASSERT_TRUE(until([&] { return dialog->getListRequest() == nullptr; }));
    }
    std::vector<std::wstring> rows() {
        std::vector<std::wstring> out;
        ovo::List* l = dialog->getServerCombo()->getList();
        for (size_t i = 0; i < l->getItemCount(); ++i) out.push_back(l->getItem(i)->getText());
        return out;
    }
    size_t asked(const std::string& path) {
        size_t n = 0;
        // The comparison is exact, so a request to ".../validate" does not count towards the list
        // path that it begins with.
        for (const std::string& p : list.paths()) n += p == path;
        return n;
    }

    apptest::ListServer list;
};

TEST_F(ServerListTest, RowsShowDecodedNamesAndSelectingOneFillsAddressAndPort) {
    fixtures::ScopedLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Nobody listens on this port, so the first row can be selected and then refused.
    const uint16_t closed = apptest::findFreePort();
    // Four lines give two rows: the third has no fields and the fourth lacks a name. One line ends
    // in CR LF and the others in LF, and both endings must be taken.
    list.setBody("'127.0.0.1', " + std::to_string(closed) + ", '%61%62%63', 'horde+stage1'\r\n" +
                 "'10.1.2.3', 10041, '%e3%81%82%41'\n" +
                 "not a server line\n" +
                 "'10.1.2.4', 10042\n");
    dialog = open();
    flip(StartDialog::kClient);
    ASSERT_NE(nullptr, dialog->getListRequest());
    // A placeholder row stands in the list until the answer arrives.
    EXPECT_EQ(std::vector<std::wstring>{L"connecting..."}, rows());
    // Pressing "update" while the list is on its way asks nothing more.
    press(StartDialog::kUpdate);
    press(StartDialog::kUpdate);
    ASSERT_TRUE(until([&] { return dialog->getListRequest() == nullptr; }));
    // One request for the opening and none for the two presses.
    EXPECT_EQ(1u, asked("/zorvan/server/"));
    EXPECT_EQ((std::vector<std::wstring>{L"abc: horde+stage1", L"\u3042A"}), rows());

    // The second row goes first, so that returning to the first must change both fields again; it
    // also leaves the first row selected for the connect below.
    chooseCombo(StartDialog::kServerCombo, 1);
    EXPECT_EQ(L"10.1.2.3", dialog->getAddressEdit()->getText());
    EXPECT_EQ(L"10041", dialog->getPortEdit()->getText());
    chooseCombo(StartDialog::kServerCombo, 0);
    EXPECT_EQ(L"127.0.0.1", dialog->getAddressEdit()->getText());
    EXPECT_EQ(std::to_wstring(closed), dialog->getPortEdit()->getText());

    // The list's own "connect" goes to the row; a failure asks the service
    // to validate its list.
    press(StartDialog::kListConnect);
    ASSERT_NE(nullptr, dialog->getConnectThread());
    ASSERT_TRUE(until([] { return messageOf(L"network error") != L"-"; }));
    EXPECT_EQ(L"connection failed: Connection refused", messageOf(L"network error"));
    ASSERT_TRUE(until([&] { return asked("/zorvan/server/validate") == 1; }));
    // Waits for the validate request to finish, so that it is not still running when the list is
    // asked for again.
    ASSERT_TRUE(until([&] { return dialog->getValidateRequest()->isDone(); }));

    // "update" asks again.
    press(StartDialog::kUpdate);
    ASSERT_TRUE(until([&] { return dialog->getListRequest() == nullptr; }));
    EXPECT_EQ(2u, asked("/zorvan/server/"));
}

TEST_F(ServerListTest, TheConnectingRowConnectsNowhere) {
    list.setReply("");  // closes without a word
    dialog = open();
    flip(StartDialog::kClient);
    // Nothing is waited for after the flip, so row 0 is still the placeholder, which has no
    // address to connect to.
    chooseCombo(StartDialog::kServerCombo, 0);
    press(StartDialog::kListConnect);
    EXPECT_EQ(nullptr, dialog->getConnectThread());
    EXPECT_EQ(nullptr, getInputClient());
}

TEST_F(ServerListTest, BadRepliesGiveTheNetworkErrorAndAnEmptyList) {
    struct Case {
        std::string reply;
        const wchar_t* message;
    };
    // Ten bytes over the largest body accepted. The status is 200 and the reply still has to fail,
    // so the code alone does not decide.
    const std::string huge(ulk::HTTPRequest::kMaxBodySize + 10, 'x');
    // Where no status line can be read, the code is reported as 0; this holds for the garbage and
    // for a connection closed at once.
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", L"return code: 404"},
        {"garbage that is no reply at all\r\n\r\n", L"return code: 0"},
        {"", L"return code: 0"},
        {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(huge.size()) + "\r\n\r\n" + huge,
         L"return code: 200"},
    };
    for (const Case& c : cases) {
        list.setReply(c.reply);
        browse();
        EXPECT_EQ(c.message, messageOf(L"network error"));
        EXPECT_TRUE(rows().empty());
        // Each case gets a new dialog, because browse opens one and only one may exist.
        dialog->onCloseButton();
        dispatch();
        // Two neighbouring cases expect the same text, so a message left open would let the second
        // pass without an error of its own.
        for (auto* d : findAll<ovo::MessageDialog>(getScreens().topLayer)) d->close();
        dispatch();
    }
}

}  // namespace
