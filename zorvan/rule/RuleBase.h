#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ulk/vector.h"
#include "zorvan/actors/Optional.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/IRule.h"

namespace zorvan {

class ITeam;

namespace rule {

// What the modes share: a frame counter that process sees before it is
// raised, and the two process-wide items a new match must not inherit (the
// late-phase flag and the stage generator).
class RuleBase : public HavePosition<IRule> {
public:
    typedef HavePosition<IRule> Base;

    // Registers with the current Game, clears the late phase and starts a
    // stage generator seeded 0.
    RuleBase();
    // Clears the late phase and drops the stage generator.
    ~RuleBase() override;

    // base, frame, late-phase flag, stage generator's seed and draw count
    void serialize(ulk::bostream& out) const override;
    explicit RuleBase(ulk::bistream& in);

    std::string describe() const override;
    void onUpdate(UpdateMessage* message) override;
    float getDrawPriority() const override { return 10.0f; }
    uint16_t getKind() const override { return 0; }

    // The mode's state machine for one frame. A state change sets the
    // counter to 0, so the new state's first frame is 1.
    virtual void process(int32_t frame) = 0;

    int32_t getFrameCount() const { return frame; }

    // One line of the respawn list.
    struct RespawnLine {
        std::string text;
        ulk::vector4 color;
    };
    // The players without a ship, soonest back first.
    static std::vector<RespawnLine> respawnLines();
    // Draws respawnLines in the virtual screen.
    static void drawRespawnList();

protected:
    int32_t frame;
};

// A stage script: process sees its own counter, which starts at 0.
class IWave : public Optional {
public:
    typedef Optional Base;

    IWave() : count(0) {}
    // base, count
    void serialize(ulk::bostream& out) const override;
    explicit IWave(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    virtual void process(int32_t frame) = 0;

    int32_t getCount() const { return count; }

protected:
    // Ends the script: a kill with no sender, effective when processed.
    void end();

    int32_t count;
};

// Result tables: more player kills first, then fewer deaths.
bool comparePlayerScore(const ITeam* a, const ITeam* b);
// Respawn list: the soonest countdown first.
bool comparePlayerInfo(const PlayerInfoRef& a, const PlayerInfoRef& b);

// The difficulty factor by level, {10, 18, 30, 48, 90}; the last level for
// a level outside 0..4.
float difficultyForLevel(int32_t level);
// The level of the current match.
int32_t currentLevel();

// Sends the kill that ends a script; nothing for null or dead.
void killObject(GameObject* object);

// Plays a track from the actors' resource manager, endlessly; nothing
// without one.
void playMusic(const std::string& name);

}  // namespace rule
}  // namespace zorvan
