#pragma once
#include <boost/intrusive_ptr.hpp>

#include "ovo/Panel.h"
#include "zorvan/core/Game.h"

namespace ovo {
class Button;
class Label;
}  // namespace ovo

namespace zorvan {
namespace title {
class Background;
}


class Game;

// The title screen: logo, music and the menu (start, record, config, exit).
class TitlePanel : public ovo::Panel {
public:
    enum Ids { kExitId = 100, kStartId = 101, kConfigId = 103, kRecordId = 129 };

    // Throws Error "TitlePanel::TitlePanel()" while another exists.
    explicit TitlePanel(ovo::Window* parent);
    ~TitlePanel() override;

    void update() override;
    void draw() override;
    // Takes the top layer (menu and dialogs) with it.
    void close() override;
    bool handleEvent(ovo::Event* event) override;

    ovo::Label* getVersionLabel() const { return version_; }

private:
    ovo::Label* version_;
    title::Background* background_;
};

// The version label's text.
std::wstring versionText();

// The match screen: owns the current match, steps and draws it, and turns
// Escape, lost activity and the joystick's pause button into a pause.
class GamePanel : public ovo::Panel {
public:
    // Throws Error "GamePanel::GamePanel()" while another exists.
    GamePanel(ovo::Window* parent, boost::intrusive_ptr<Game> game);
    ~GamePanel() override;

    void update() override;
    void draw() override;
    void close() override;
    bool handleEvent(ovo::Event* event) override;
    // Clears and deletes the match, then drops the input server and client.
    void releaseGame();
    void setGame(boost::intrusive_ptr<Game> game);

    Game* getGame() const { return game_.get(); }

private:
    boost::intrusive_ptr<Game> game_;
};

}  // namespace zorvan
