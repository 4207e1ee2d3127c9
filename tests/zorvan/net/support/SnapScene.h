#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/PointCollision.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {
namespace snaptest {

// A ship steered by its session's input words (through the match, as the
// real ship controller reads them): moves on the direction bits, fires a
// solid on button 0, throws five debris pieces on button 1 (directions from
// the match's generator) and blows itself up on button 2.
class Ship : public IPlayer {
public:
    explicit Ship(int32_t sid);
    explicit Ship(ulk::bistream& in);
    // base, SID, position, shots
    void serialize(ulk::bostream& out) const override;

    void onUpdate(UpdateMessage* message) override;
    int32_t getSessionID() const override { return sid_; }
    std::string getName() const override { return "ship"; }
    ITeam* getTeam() const override { return nullptr; }
    ulk::vector4 getDirection() const override { return ulk::vector4(1, 0, 0, 0); }
    int32_t getChargeLevel() const override { return 0; }
    float getCharge() const override { return 0; }
    void setPosition(const ulk::vector4& p) override;
    void setCharge(float) override {}
    void setInvincibleTime(int32_t) override {}
    float getLife() const override { return 1; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

private:
    int32_t sid_;
    ulk::vector4 position_;
    int32_t shots_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
};

// The game factory of the scene: ships for the sessions.
class Factory : public gametest::TestFactory {
public:
    IPlayer* createPlayer(ISession& session) override { return new Ship(session.getSID()); }
};

// The scripted local words: wander, fire, throw debris, and now and then die.
uint16_t scriptedWord(int32_t frame);

// A local match (the real local client, the player "pilot") with grid
// solids and debris, ready to step.
boost::intrusive_ptr<Game> startScene(int32_t debris = 300);
// One frame as the application runs it, acting as the rule for respawns.
void stepScene(Game& game);

// Byte offsets of the snapshot's items (1-based index), found by walking
// the writer's own lists. [20] is the end.
struct Layout {
    size_t item[21];
};
Layout layoutOf(Game& game, const std::vector<char>& bytes);
// The snapshot with the wall-clock fields (fps sum and seconds) zeroed.
std::vector<char> masked(Game& game);

}  // namespace snaptest
}  // namespace zorvan
