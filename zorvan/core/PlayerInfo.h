#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/ISession.h"

namespace zorvan {

// A participant's record in the match: its session's SID, name and input,
// its current ship, where that ship last was, and the respawn countdown.
class Game::PlayerInfo : public IPlayerInfo {
public:
    explicit PlayerInfo(const ISession& session);
    // ship id, SID, name, position, respawn countdown
    void serialize(ulk::bostream& out) const override;
    // Pushes the ship id to the linkage queue; the input is that of the
    // client's session with the SID read. A SID the client has no session
    // for raises zorvan::Error.
    PlayerInfo(ulk::bistream& in, const IInputClient& client);

    void reconstructLinkage() override;
    int32_t getSID() const override { return sid_; }
    std::string getName() const override { return name_; }
    IPlayer* getShip() const override { return ship_; }
    boost::intrusive_ptr<IInputStream> getInput() const override { return input_; }
    const ulk::vector4& getPosition() const override { return position_; }
    int32_t getRespawnTime() const override { return respawnTime_; }
    void setPosition(const ulk::vector4& position) override { position_ = position; }
    void setRespawnTime(int32_t frames) override { respawnTime_ = frames; }
    // Makes the ship at the last position when there is none; null when the
    // current client has no session with the SID or no ship could be made.
    IPlayer* respawn() override;

    // The frame step's part: follows the ship, notices its death, counts
    // down and respawns. True when a countdown just made a new ship.
    bool update();

private:
    int32_t sid_;
    std::string name_;
    boost::intrusive_ptr<IInputStream> input_;
    IPlayer* ship_;
    ulk::vector4 position_;
    int32_t respawnTime_;
};

}  // namespace zorvan
