/*
 * Runs a ship from its participant's input, once per update message. One step first moves or turns
 * the ship, then handles the weapons, and it reaches the ship only through Player's own
 * operations. The input pointer is not streamed, so a restored controller looks it up again
 * through the ship's session id; without a ship or an input, a step does nothing.
 */
#include "zorvan/actors/Player_Controler.h"

#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/TurnMath.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/ISession.h"
#include "zorvan/core/ObjectStream.h"

namespace zorvan {

ZORVAN_REGISTER_CONTROLER(Player_Controler, "class zorvan::Player_Controler");

Player_Controler::Player_Controler(ISession& session) : input(session.getInput()) {}

void Player_Controler::reconstructLinkage() {
    TControler<Player>::reconstructLinkage();
    input.reset();
    Player* ship = getObject();
    IGame* game = getCurrentGame();
    if (!ship || !game) return;
    if (PlayerInfoRef info = game->getPlayerBySID(ship->getSessionID())) input = info->getInput();
}

void Player_Controler::onUpdate(UpdateMessage*) {
    Player* ship = getObject();
    if (!ship || !input) return;
    const IInput& in = *input;

    const float s = ship->speed;
    // Opposite keys cancel and a diagonal is not scaled down: with speed 4, right and up give (4,
    // 4), a length of about 5.7.
    ulk::vector4 m(0, 0, 0, 1);
    if (in.isRight()) m.x += s;
    if (in.isLeft()) m.x -= s;
    if (in.isUp()) m.y += s;
    if (in.isDown()) m.y -= s;

    if (in.isHeld(kTurnMode)) {
        ship->turnToward(m);
    } else {
        ship->move(m);
        const ulk::vector4 d = ship->getDirection();
        if (in.isHeld(kTurnLeft) && in.isHeld(kTurnRight)) {
            // Snap to the axis nearest the heading; none at exactly 45 degrees.
            ulk::vector4 t(0, 0, 0, 1);
            // The cosine of 45 degrees is about 0.707, below 0.71, so a diagonal heading passes no
            // test and t stays zero.
            if (d.x > 0.71f)
                t.x = 1;
            else if (d.x < -0.71f)
                t.x = -1;
            else if (d.y > 0.71f)
                t.y = 1;
            else if (d.y < -0.71f)
                t.y = -1;
            ship->turnToward(t);
        } else if (in.isHeld(kTurnLeft)) {
            ship->turnToward(turnAboutZ(d, 90.0f));
        } else if (in.isHeld(kTurnRight)) {
            ship->turnToward(turnAboutZ(d, -90.0f));
        }
    }

    // Lock wins over beam: while it is held, any beam is let go and fire() is not reached.
    if (in.isHeld(kLock)) {
        ship->releaseBeam();
        ship->lockOn();
    } else if (in.isHeld(kBeam)) {
        ship->fire();
    }
    if (in.isReleased(kLock)) ship->launchRays();
    if (in.isReleased(kBeam) && ship->beam) ship->releaseBeam();
    if (in.isPushed(kPush)) ship->pushAttack();
}

}  // namespace zorvan
