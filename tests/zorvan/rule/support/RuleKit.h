#pragma once
// A small stand-in match for the rule tests: participants whose ships come
// and go as the test says, the frame step of the real match reduced to
// what the rules see, and a recorder of what the rules hand out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ulk/PointCollision.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/support/TestMatch.h"

namespace zorvan {
namespace ruletest {

class Ship : public IPlayer {
public:
    Ship(int32_t sid, const ulk::vector4& position);
    int32_t getSessionID() const override { return sid_; }
    std::string getName() const override { return "ship" + std::to_string(sid_); }
    ITeam* getTeam() const override { return nullptr; }
    ulk::vector4 getDirection() const override { return ulk::vector4(1, 0, 0, 0); }
    int32_t getChargeLevel() const override { return 0; }
    float getCharge() const override { return 0; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setCharge(float) override {}
    void setInvincibleTime(int32_t frames) override { invincible = frames; }
    float getLife() const override { return 1; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    int32_t invincible = -1;

private:
    int32_t sid_;
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
};

// A participant: the match counts its countdown down and makes a ship at
// zero, as the real match does.
class Player : public IPlayerInfo {
public:
    Player(int32_t sid, const std::string& name) : sid_(sid), name_(name) {}
    void serialize(ulk::bostream&) const override {}
    void reconstructLinkage() override {}
    int32_t getSID() const override { return sid_; }
    std::string getName() const override { return name_; }
    IPlayer* getShip() const override { return ship; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return nullptr; }
    const ulk::vector4& getPosition() const override { return position; }
    int32_t getRespawnTime() const override { return respawnTime; }
    void setPosition(const ulk::vector4& p) override { position = p; }
    void setRespawnTime(int32_t frames) override { respawnTime = frames; }
    IPlayer* respawn() override;

    IPlayer* ship = nullptr;
    ulk::vector4 position{0, 0, 0, 1};
    int32_t respawnTime = 0;
    int32_t respawns = 0;

private:
    int32_t sid_;
    std::string name_;
};
typedef boost::intrusive_ptr<Player> PlayerRef;

class Match : public test::CountingGame {
public:
    Match();
    ~Match() override;

    int32_t getFrame() override { return frame; }
    int32_t getLevel() override { return level; }
    uint32_t getPlayerCount() override { return static_cast<uint32_t>(players.size()); }
    PlayerInfoRef getPlayer(uint32_t index) override { return players.at(index); }
    PlayerInfoRef getPlayerBySID(int32_t sid) override;
    void setPlayerArea(const ulk::vector2& maximum, const ulk::vector2& minimum) override {
        areaMax = maximum;
        areaMin = minimum;
    }
    void endGame() override { ++endGames; }
    int32_t getLocalPlayerSID() override { return localSID; }
    IRule* getRule() override { return rule; }

    // Joins with a ship, then tells the rule.
    PlayerRef join(int32_t sid, const std::string& name);
    void leave(int32_t sid);
    // Kills the participant's ship.
    void killShip(Player& p);
    // One frame: participants, then every live object in creation order.
    void step();
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Objects of class T, live or dead, in creation order.
    template <typename T>
    std::vector<T*> all() {
        std::vector<T*> found;
        for (GameObject* o : getObjects())
            if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
        return found;
    }
    template <typename T>
    T* first() {
        std::vector<T*> v = all<T>();
        return v.empty() ? nullptr : v.front();
    }

    std::vector<PlayerRef> players;
    IRule* rule = nullptr;
    int32_t frame = 0;
    int32_t level = 0;
    int32_t localSID = 0;
    int32_t endGames = 0;
    ulk::vector2 areaMax, areaMin;
    std::vector<std::string> comments;
    std::vector<std::string> chat;
};

// Stream bytes of the object's own serialize.
std::vector<char> bodyOf(const GameObject& object);

}  // namespace ruletest
}  // namespace zorvan
