/*
 * Shows a picture added over the whole screen, centred on where its owner appears, with intensity
 * as its alpha. Updates fade it while the owner lives and have it killed once the owner is dead or
 * missing. The owner is stored as an id and linked again after reading, so draw() has to accept a
 * null owner.
 */
#include "zorvan/actors/DamageFlash.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(DamageFlash, "class zorvan::DamageFlash");

DamageFlash::DamageFlash(IPlayer* o) : owner(o), intensity(0) { getCurrentGame()->addObject(this); }

void DamageFlash::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeValue(out, intensity);
}
DamageFlash::DamageFlash(ulk::bistream& in) : Base(in), owner(nullptr), intensity(0) {
    readLinkageId(in);
    ulk::readValue(in, intensity);
    checkRead(in, "DamageFlash::DamageFlash()");
}

void DamageFlash::reconstructLinkage() {
    Base::reconstructLinkage();
    owner = ReconstructLinkage<IPlayer>();
}

void DamageFlash::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (owner && !owner->isDead()) {
        // The last step may end slightly below zero, which draw() treats as nothing to show. An
        // intensity of 1 lasts about 25 updates.
        if (intensity > 0) intensity -= 0.04f;
        return;
    }
    getThreadSpecificMethod()->sendKillMessage(nullptr, this);
}

void DamageFlash::draw() {
    if (!(intensity > 0) || !owner) return;
    IResource* resource = getActorResource();
    if (!resource) return;
    boost::intrusive_ptr<ulk::Texture> texture = resource->getTexture("damage.png");
    ulk::vector2 s(320, 240);
    projectToScreen(owner->getPosition(), s);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, intensity);
    texture->bind();
    // The quad is 1280 x 960, twice the screen each way, so it covers the screen for any owner
    // position on it: an owner at (0, 0) gives x from -640 to 640.
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(s.x - 640, s.y - 480),
                   ulk::vector2(s.x + 640, s.y + 480));
    texture->unbind();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace zorvan
