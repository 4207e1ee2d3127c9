/*
 * Gives breakable enemy bodies their shared life cycle: registration with the current game,
 * saving, drawing and destruction. A DestroyMessage ends in onDestroy, which pays a player sender
 * and spawns debris and explosions in numbers that follow the body's volume. Leaving the bound
 * goes through a KillMessage instead, which does not pass through that payment.
 */
#include "zorvan/actors/Enemy.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(BasicEnemy, "class zorvan::BasicEnemy");
ZORVAN_REGISTER_TYPE_NAME(Enemy, "class zorvan::Enemy");
ZORVAN_REGISTER_TYPE_NAME(ChildEnemy, "class zorvan::ChildEnemy");

BasicEnemy::BasicEnemy() : chargeBonus(0), upgraded(false) { getCurrentGame()->addObject(this); }

void BasicEnemy::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeValue(out, chargeBonus);
    ulk::writeBool(out, upgraded);
}
// Fields are read in the order serialize writes them. Unlike the default constructor, this one
// does not call addObject itself.
BasicEnemy::BasicEnemy(ulk::bistream& in) : Base(in), chargeBonus(0), upgraded(false) {
    ulk::readValue(in, chargeBonus);
    ulk::readBool(in, upgraded);
    checkRead(in, "BasicEnemy::BasicEnemy()");
}

void BasicEnemy::step() {
    Base::step();
    updateCollision();
}

void BasicEnemy::draw() {
    if (upgraded)
        drawUpgraded();
    else
        drawBody();
}

void BasicEnemy::drawBody() { Base::draw(); }

void BasicEnemy::drawUpgraded() {
    static const GLfloat red[4] = {0.45f, 0, 0, 1};
    static const GLfloat none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, red);
    Base::draw();
    // Material state persists in OpenGL, so without this reset later front faces would keep the
    // red glow.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

void BasicEnemy::checkBound() {
    if (!bound.contains(getCenter())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void BasicEnemy::upgrade() {
    upgraded = true;
    const float l = getLife();
    // Life 5 becomes 12.5, 50 becomes 125 and 60 becomes 120.
    setLife(l <= 50 ? l * 2.5f : l * 2.0f);
    chargeBonus = chargeBonus * 2;
}

int32_t BasicEnemy::getFractionCount() {
    return static_cast<int32_t>(getDifficulty() * getVolume() / (37.5f * 37.5f * 37.5f));
}

// A volume of 15625 gives one explosion; below 8000 there is none.
int32_t BasicEnemy::getExplodeCount() { return static_cast<int32_t>(getVolume() / 8000.0f); }

void BasicEnemy::onDestroy(DestroyMessage* message) {
    // Destroyed flag, the KillMessage from the destroyer, the controller.
    Base::onDestroy(message);
    if (IPlayer* player = toPlayer(message->sender)) player->setCharge(player->getCharge() + chargeBonus);
    if (message->value == 0) spawnFractions(box, getMatrix(), getFractionCount());
    spawnExplodesInBox(box, getMatrix(), getExplodeCount(), 1.5f);
}

Enemy::Enemy() { setParent(getParentLayer(getGlobals())); }

void destroyOnSolidContact(GameObject& self, const CollideMessage& message) {
    GameObject* partner = message.sender;
    // For a BasicEnemy the value 0 also means that debris is left.
    if (isSolid(partner) && !isFraction(partner))
        self.getThreadSpecificMethod()->sendDestroyMessage(partner, &self, 0);
}

}  // namespace zorvan
