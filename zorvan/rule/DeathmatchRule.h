#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zorvan/rule/DeathmatchBackground.h"
#include "zorvan/rule/RuleBase.h"

namespace zorvan {
namespace rule {
namespace deathmatch {

// The endless stage script of the mode: repeats every 10000 frames.
class Wave1 : public IWave {
public:
    Wave1() {}
    explicit Wave1(ulk::bistream& in) : IWave(in) {}
    void process(int32_t frame) override;
};

// Every player for himself for a fixed time; a team of one per player.
class Rule : public RuleBase {
public:
    enum State { PLAYING = 0, RESULTS = 1 };

    explicit Rule(int32_t minutes);
    ~Rule() override;

    // RuleBase part, limit, state, background id, script id, team count
    // and ids
    void serialize(ulk::bostream& out) const override;
    explicit Rule(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void addPlayer(PlayerInfoRef player) override;
    void removePlayer(PlayerInfoRef player) override;
    void process(int32_t frame) override;

    void updateServerComment();
    // "time %d:%02d" of the time left.
    std::string timeText() const;
    // Sorts the teams by score, then the table.
    std::string resultText();

    int32_t getLimit() const { return limit; }
    int32_t getState() const { return state; }
    IWave* getScript() const { return script; }
    const std::vector<ITeam*>& getTeams() const { return teams; }

    Background* getBackground() const { return background; }

private:
    void play(int32_t frame);
    void showResult(int32_t frame);

    Background* background;
    IWave* script;
    std::vector<ITeam*> teams;
    int32_t limit;
    int32_t state;
};

}  // namespace deathmatch
}  // namespace rule
}  // namespace zorvan
