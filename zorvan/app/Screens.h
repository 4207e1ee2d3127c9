#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ovo/Window.h"
#include "zorvan/core/RefCounter.h"

namespace ovo {
class Edit;
}  // namespace ovo

namespace zorvan {

class Deserializer;
class Game;
class FadeoutWindow;
class GamePanel;
class IGame;
class PausePanel;
class Selecter;
class TitlePanel;
class View;
class WaitForNewPlayerPanel;
struct GameSettings;

// One pointer per kind of screen: set by the screen's constructor, cleared
// by its destructor. Screens whose classes live elsewhere are held as plain
// windows.
struct ScreenRegistry {
    View* view = nullptr;
    ovo::Window* bottomLayer = nullptr;
    ovo::Window* middleLayer = nullptr;
    ovo::Window* topLayer = nullptr;
    Selecter* selecter = nullptr;
    FadeoutWindow* fade = nullptr;
    ovo::Window* chatWindow = nullptr;
    ovo::Edit* chatEdit = nullptr;
    ovo::Window* configDialog = nullptr;
    ovo::Window* startDialog = nullptr;
    ovo::Window* recordDialog = nullptr;
    TitlePanel* titlePanel = nullptr;
    GamePanel* gamePanel = nullptr;
    PausePanel* pausePanel = nullptr;
    WaitForNewPlayerPanel* waitingPanel = nullptr;
};

ScreenRegistry& getScreens();

TitlePanel* getTitlePanel();
GamePanel* getGamePanel();
// The top layer; the toolkit's ready-made dialogs go there.
ovo::Window* getDialogLayer();
// Throws away the top layer and puts a fresh empty one of the view's size
// in its place (every dialog and menu button goes with it).
void replaceTopLayer();

// Create-if-missing operations, main thread only.
void openTitlePanel();
// Takes the match (may be null).
void openGamePanel(boost::intrusive_ptr<Game> game);
void startGameFromStream(const std::shared_ptr<Deserializer>& stream);
void openPausePanel();
void restartPauseTimer();
void addWaitingPlayer(int32_t sid);
void removeWaitingPlayer(int32_t sid);
void openFadeToExit();
void openFadeToTitle();
void openFadeToGame(const GameSettings& settings);
// Standard error and a message dialog on the top layer.
void showErrorDialog(const std::string& text);

// The dialogs and the chat window of the menu screens; each opens its
// screen unless one is open.
void openStartDialog();
void openRecordDialog();
void openConfigDialog();
void openChatWindow();
void addChatMessage(const std::string& text);
void focusChatWindow();

}  // namespace zorvan
