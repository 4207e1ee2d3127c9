#pragma once
#include <boost/intrusive_ptr.hpp>

#include "zorvan/core/GameObject.h"

namespace zorvan {

class IPlayerInfo;

// The rule of the match: a game object of its own that the match keeps a
// pointer to and tells when participants come and go.
class IRule : public GameObject {
public:
    IRule() {}
    explicit IRule(ulk::bistream& in) : GameObject(in) {}

    // After the participant joined the player list, before its first ship.
    virtual void addPlayer(boost::intrusive_ptr<IPlayerInfo> player) = 0;
    // After its ship was sent a kill and it left the list.
    virtual void removePlayer(boost::intrusive_ptr<IPlayerInfo> player) = 0;
};

}  // namespace zorvan
