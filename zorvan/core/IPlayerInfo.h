#pragma once
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bstream.h"
#include "ulk/vector.h"
#include "zorvan/core/IInput.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

class IPlayer;
// A participant's record in the match: its session, its current ship and
// where that ship last was.
class IPlayerInfo : public RefCounter {
public:
    virtual void serialize(ulk::bostream& out) const = 0;
    virtual void reconstructLinkage() = 0;
    virtual int32_t getSID() const = 0;
    virtual std::string getName() const = 0;
    // Null while there is none (not yet made, or dead).
    virtual IPlayer* getShip() const = 0;
    virtual boost::intrusive_ptr<IInputStream> getInput() const = 0;
    virtual const ulk::vector4& getPosition() const = 0;
    virtual int32_t getRespawnTime() const = 0;
    virtual void setPosition(const ulk::vector4& position) = 0;
    virtual void setRespawnTime(int32_t frames) = 0;
    // The ship, made first when there is none.
    virtual IPlayer* respawn() = 0;
};

typedef boost::intrusive_ptr<IPlayerInfo> PlayerInfoRef;

}  // namespace zorvan
