#pragma once
#include <cstdint>
#include <string>

#include "zorvan/rule/Fortress.h"
#include "zorvan/rule/RuleBase.h"
#include "zorvan/rule/TeamFortressBackground.h"

namespace zorvan {
namespace rule {
namespace team_fortress {

// The stage script of the mode; it never ends by itself.
class Wave1 : public IWave {
public:
    Wave1() {}
    explicit Wave1(ulk::bistream& in) : IWave(in) {}
    void process(int32_t frame) override;
};

// Two teams, a fortress each; bringing the other core's life to zero wins.
class Rule : public RuleBase {
public:
    enum State { PLAYING = 0, RESULTS = 1 };

    explicit Rule(float strength);

    // RuleBase part, state, background id, 2 team ids, 2 core ids, script id
    void serialize(ulk::bostream& out) const override;
    explicit Rule(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void addPlayer(PlayerInfoRef player) override;
    void removePlayer(PlayerInfoRef player) override;
    void process(int32_t frame) override;

    void updateServerComment();
    std::string resultText() const;
    // The life bar over a core, in the virtual screen.
    void drawCoreLife(Fortress::Core* core);

    int32_t getState() const { return state; }
    ITeam* getTeam(int i) const { return teams[i]; }
    Fortress::Core* getCore(int i) const { return cores[i]; }
    IWave* getScript() const { return script; }

    Background* getBackground() const { return background; }

private:
    void play();
    void showResult(int32_t frame);
    float coreLife(int i) const;

    Background* background;
    ITeam* teams[2];
    Fortress::Core* cores[2];
    IWave* script;
    int32_t state;
};

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
