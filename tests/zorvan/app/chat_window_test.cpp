/*
 * Drives the chat window the way a player and peers do, by added messages, key presses and clicks,
 * and checks what it shows and sends. A test acts, lets dispatch deliver the events or step move
 * the screen on, then reads the log, the entry, the toggle and the messages recorded in
 * client->sent. The window is reached through the shared screens, so each lookup sees its present
 * state, closed included.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "fixtures/ScopedLocale.h"
#include "ovo/Button.h"
#include "ovo/Edit.h"
#include "ovo/Event.h"
#include "zorvan/app/ChatWindow.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/NMessage.h"

using namespace zorvan;
using apptest::ScreenTest;

namespace {

// Installed as the hosting query so that the fold test counts as in a session; without one, a
// click on the toggle closes the window.
bool hosting() { return true; }

class ChatTest : public ScreenTest {
protected:
    // Null when no chat window is open, hence the assertions before its use.
    ChatWindow* chat() { return dynamic_cast<ChatWindow*>(getScreens().chatWindow); }
};

TEST_F(ChatTest, LogKeepsTheNewestFifteenLines) {
    for (int i = 1; i <= 16; ++i) addChatMessage("line " + std::to_string(i));
    ASSERT_NE(nullptr, chat());
    const auto& lines = chat()->getLog()->getLines();
    ASSERT_EQ(15u, lines.size());
    EXPECT_EQ(L"line 16", lines.front());
    EXPECT_EQ(L"line 2", lines.back());
    EXPECT_THROW(new ChatWindow(), Error);
}

// A line from a peer keeps its readable part whatever the user's character
// set: only bytes that are no character of it become '?'.
TEST_F(ChatTest, LinesThatDoNotConvertLoseOnlyTheirBadBytes) {
    struct Case {
        const char* locale;
        const char* line;
        const wchar_t* shown;
    };
    // The three bytes are one character, U+3042, in UTF-8. The "C" locale has no such character,
    // so each byte gives its own '?'.
    const Case cases[] = {
        {"C", "hana: \xe3\x81\x82 ok", L"hana: ??? ok"},
        {"C.UTF-8", "hana: \xe3\x81\x82 ok", L"hana: \u3042 ok"},
        {"C.UTF-8", "bob\xff: hi", L"bob?: hi"},
    };
    for (const Case& c : cases) {
        fixtures::ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok()) << c.locale;
        addChatMessage(c.line);
        ASSERT_NE(nullptr, chat());
        EXPECT_EQ(c.shown, chat()->getLog()->getLines().front()) << c.locale << " " << c.line;
    }
}

TEST_F(ChatTest, CommitSendsChatAndEmptyCommitSendsNothing) {
    focusChatWindow();
    dispatch();
    ASSERT_NE(nullptr, chat());
    EXPECT_TRUE(chat()->getEntry()->isActive());
    key(ovo::EVENT_KEY_DOWN, SDLK_RETURN);
    EXPECT_TRUE(client->sent.empty());
    EXPECT_FALSE(chat()->getEntry()->isActive());

    // The empty commit above has deactivated the entry, so it is activated again before the second
    // Return.
    chat()->getEntry()->activate();
    chat()->getEntry()->setText(L"it's");
    key(ovo::EVENT_KEY_DOWN, SDLK_RETURN);
    ASSERT_EQ(1u, client->sent.size());
    EXPECT_EQ(NMessage::CHAT, client->sent[0].getType());
    // An apostrophe goes out as a double quote.
    EXPECT_EQ("it\"s", client->sent[0].getText());
    EXPECT_EQ(L"", chat()->getEntry()->getText());
}

TEST_F(ChatTest, FoldedLogBlinksUntilUnfolded) {
    HostingQuery before = setHostingQuery(&hosting);
    openChatWindow();
    dispatch();
    key(ovo::EVENT_KEY_DOWN, SDLK_TAB);  // fold
    ASSERT_NE(nullptr, chat());
    EXPECT_FALSE(chat()->getLog()->isVisible());
    addChatMessage("hello");
    EXPECT_FALSE(chat()->isRead());
    step();
    step();
    const float blinkAlpha = chat()->getToggle()->getBackgroundColor().w;
    EXPECT_GT(blinkAlpha, 0.2f);
    EXPECT_FALSE(chat()->isRead());

    key(ovo::EVENT_KEY_DOWN, SDLK_TAB);  // unfold
    EXPECT_TRUE(chat()->getLog()->isVisible());
    step();
    EXPECT_TRUE(chat()->isRead());
    EXPECT_FLOAT_EQ(0.1f, chat()->getToggle()->getBackgroundColor().w);
    setHostingQuery(before);
}

TEST_F(ChatTest, FoldingOutsideAnySessionClosesTheChat) {
    openChatWindow();
    dispatch();
    ASSERT_NE(nullptr, chat());
    click(chat()->getToggle());
    dispatch();
    EXPECT_EQ(nullptr, getScreens().chatWindow);
    EXPECT_EQ(nullptr, getScreens().chatEdit);
}

}  // namespace
