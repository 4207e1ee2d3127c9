#pragma once
#include <cstdint>
#include <string>

#include "zorvan/rule/HordeBackground.h"
#include "zorvan/rule/RuleBase.h"

namespace zorvan {
namespace rule {
namespace horde {

class WaveAnnounce;

// All players on one team against up to 30 waves; waves 16 to 30 replay
// the scripts of 1 to 15 in the late phase.
class Rule : public RuleBase {
public:
    enum State { PLAYING = 0, CLEARED = 1, GAME_OVER = 2 };

    // start: the wave before the first one played, held to 0..29.
    explicit Rule(int32_t start);
    ~Rule() override;

    // RuleBase part, state, start, wave, ids of background, script,
    // announce, team
    void serialize(ulk::bostream& out) const override;
    explicit Rule(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void addPlayer(PlayerInfoRef player) override;
    void removePlayer(PlayerInfoRef player) override;
    void process(int32_t frame) override;

    void updateServerComment();
    void nextWave();
    std::string resultText();

    int32_t getState() const { return state; }
    int32_t getStart() const { return start; }
    int32_t getWave() const { return wave; }
    IWave* getScript() const { return script; }
    WaveAnnounce* getAnnounce() const { return announce; }
    ITeam* getTeam() const { return team; }

    Background* getBackground() const { return background; }

private:
    void play();
    void showCleared(int32_t frame);
    void showGameOver(int32_t frame);
    void setState(int32_t s);

    int32_t state;
    int32_t start;
    int32_t wave;
    Background* background;
    IWave* script;
    WaveAnnounce* announce;
    ITeam* team;
};

// The live horde rule, or null.
Rule* getCurrentRule();

// Wave scripts by wave number: index wave mod 15 (0 is Wave15). A maker
// set for an index replaces that script (tests); null restores it.
typedef IWave* (*WaveMaker)();
void setWaveMaker(int32_t index, WaveMaker maker);
IWave* createWave(int32_t wave);

}  // namespace horde
}  // namespace rule

// The start field of the live horde rule; 0 without one.
int32_t getStartWave();

}  // namespace zorvan
