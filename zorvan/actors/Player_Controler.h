#pragma once
#include <boost/intrusive_ptr.hpp>

#include "zorvan/actors/Player.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/IInput.h"

namespace zorvan {

class ISession;

// Turns a participant's input words into the ship's movement, turning and
// weapons. Every copy of the match reads the same words, so every copy
// steers the ship alike.
class Player_Controler : public TControler<Player> {
public:
    // Input buttons.
    enum Button { kBeam = 0, kLock = 1, kTurnMode = 2, kPush = 3, kTurnLeft = 4, kTurnRight = 5 };

    // Reads the session's input; no ship until it is bound.
    explicit Player_Controler(ISession& session);
    // The ship's id only; the input is found again from the ship's session.
    explicit Player_Controler(ulk::bistream& in) : TControler<Player>(in) {}
    void reconstructLinkage() override;

    // The input step, before the ship's own timers.
    void onUpdate(UpdateMessage* message) override;

    boost::intrusive_ptr<IInput> input;
};

}  // namespace zorvan
