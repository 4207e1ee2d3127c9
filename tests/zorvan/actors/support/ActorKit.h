#pragma once
// Stand-ins for the ship and its team, for the tests of what actors credit
// to players.
#include <cstdint>
#include <string>
#include <vector>

#include "ulk/PointCollision.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/IGame.h"

namespace zorvan {
namespace test {

// Counts the fraction kills credited by session id.
class Side : public ITeam {
public:
    Side() { getCurrentGame()->addObject(this); }
    void addFractionKill(int32_t sid) override { fractionKills.push_back(sid); }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    std::vector<int32_t> fractionKills;

private:
    ulk::vector4 position_{0, 0, 0, 1};
    ulk::matrix44 matrix_;
};

// A ship with a charge and a team; kind 0x401.
class Ship : public IPlayer {
public:
    explicit Ship(int32_t sid = 7, ITeam* team = nullptr, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1))
        : sid_(sid), team_(team), position_(at) {
        getCurrentGame()->addObject(this);
    }
    int32_t getSessionID() const override { return sid_; }
    std::string getName() const override { return "ship"; }
    ITeam* getTeam() const override { return team_; }
    ulk::vector4 getDirection() const override { return ulk::vector4(1, 0, 0, 0); }
    int32_t getChargeLevel() const override { return 0; }
    float getCharge() const override { return charge; }
    void setPosition(const ulk::vector4& p) override { position_ = p; }
    void setCharge(float c) override { charge = c; }
    void setInvincibleTime(int32_t) override {}
    float getLife() const override { return 1; }
    ulk::ICollision* getCollision() override { return &shape_; }
    float getVolume() const override { return 1; }
    const ulk::vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }

    float charge = 0;

private:
    int32_t sid_;
    ITeam* team_;
    ulk::vector4 position_;
    ulk::matrix44 matrix_;
    ulk::PointCollision shape_;
};

}  // namespace test
}  // namespace zorvan
