/*
 * Gives box-shaped terrain its material, its removal outside a bound, its debris and its movement
 * with the stage. A step handles messages first and then updates collision. For grounds on the
 * root layer, onUpdate finishes with the virtual scroll, which MoveGround extends with its own
 * velocity.
 */
#include "zorvan/actors/Ground.h"

#include <GL/glew.h>

#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(BasicGround, "class zorvan::BasicGround");
ZORVAN_REGISTER_OBJECT(ChildGround, "class zorvan::ChildGround");
ZORVAN_REGISTER_OBJECT(Ground, "class zorvan::Ground");
ZORVAN_REGISTER_OBJECT(MoveGround, "class zorvan::MoveGround");

BasicGround::BasicGround() {
    bound = ulk::Box(ulk::vector4(2000, 2000, 2000, 1));
    getCurrentGame()->addObject(this);
}

void BasicGround::step() {
    processMessages();
    updateCollision();
}

void BasicGround::draw() {
    setMaterial();
    Base::draw();
    static const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    static const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    // Material is OpenGL state that outlives this call, so the GL default values go back in for
    // whatever is drawn next.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
}

void BasicGround::setMaterial() {
    static const GLfloat ambient[4] = {0, 0, 0.3f, 1};
    static const GLfloat diffuse[4] = {0.4f, 0.4f, 0.4f, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}

void BasicGround::checkBound() {
    if (!bound.contains(getCenter())) getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

int32_t BasicGround::getFractionCount() {
    // At difficulty 1 a 90 x 90 x 90 box gives 8 pieces, and a box below 45 cubed gives none.
    return static_cast<int32_t>(getDifficulty() * getVolume() / (45.0f * 45.0f * 45.0f));
}

int32_t BasicGround::getExplodeCount() { return static_cast<int32_t>(getVolume() / 25000.0f); }

void BasicGround::onDestroy(DestroyMessage* message) {
    // Destroyed flag, the KillMessage from the destroyer, the controller.
    Base::onDestroy(message);
    // Both counts are virtual, so a subclass that returns 0 here leaves explosions without debris.
    if (message->value == 0) spawnFractions(box, getMatrix(), getFractionCount());
    spawnExplodesInBox(box, getMatrix(), getExplodeCount(), 1.5f);
}

Ground::Ground() { setParent(getParentLayer(getGlobals())); }

void Ground::onUpdate(UpdateMessage* message) {
    BasicGround::onUpdate(message);
    scroll();
}

void Ground::scroll() {
    // The relative position is in the parent's frame, so the scroll vector must be brought into
    // that frame before the two are added.
    const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), getGlobalsVector());
    const ulk::vector4& p = getRelativePosition();
    setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, p.w + d.w));
}

void MoveGround::scroll() {
    Ground::scroll();
    // Read after the base scroll, so that both displacements add up within one update.
    const ulk::vector4& p = getRelativePosition();
    setPosition(ulk::vector4(p.x + velocity.x, p.y + velocity.y, p.z + velocity.z, 1));
}

}  // namespace zorvan
