/*
 * Lets the match read and set a ship's state without knowing its concrete class. Each operation
 * added to Solid here is pure virtual, so a derived ship supplies them all.
 */
#pragma once
#include <cstdint>
#include <string>

#include "ulk/vector.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

class ITeam;

// A participant's ship as the rest of the match sees it.
class IPlayer : public Solid {
public:
    IPlayer() {}
    explicit IPlayer(ulk::bistream& in) : Solid(in) {}

    // Replaces the base class's value instead of adding to it.
    uint16_t getKind() const override { return 0x401; }

    virtual int32_t getSessionID() const = 0;
    virtual std::string getName() const = 0;
    virtual ITeam* getTeam() const = 0;
    virtual ulk::vector4 getDirection() const = 0;
    virtual int32_t getChargeLevel() const = 0;
    virtual float getCharge() const = 0;
    virtual void setPosition(const ulk::vector4& position) = 0;
    virtual void setCharge(float charge) = 0;
    virtual void setInvincibleTime(int32_t frames) = 0;
    virtual float getLife() const = 0;
};

}  // namespace zorvan
