/*
 * Keeps a fading picture in a 320 x 240 target that is fed back into itself: each draw enlarges
 * and darkens the old picture, draws the collected objects into it and adds the result to the
 * screen in blue. The list lasts for one frame, since onUpdate() empties it; objects must be added
 * after that and before draw(). A file-level pointer holds the current trail.
 */
#include "zorvan/actors/BlueBlur.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(BlueBlur, "class zorvan::BlueBlur");

namespace {

BlueBlur* instance = nullptr;

const ulk::vector2 kTexMin(0, 0), kTexMax(1, 1);

void fullQuad() { drawScreenQuad(kTexMin, kTexMax, ulk::vector2(0, 0), ulk::vector2(640, 480)); }

}  // namespace

BlueBlur* BlueBlur::getInstance() {
    // The constructor sets instance and hands the object to the Game, so the result of new is not
    // needed here.
    if (!instance) new BlueBlur();
    return instance;
}

BlueBlur* BlueBlur::peekInstance() { return instance; }

BlueBlur::BlueBlur() : center(320, 240) {
    if (instance) throw Error("BlueBlur::BlueBlur()");
    getCurrentGame()->addObject(this);
    instance = this;
}

BlueBlur::~BlueBlur() {
    // Reading a trail from a stream replaces instance without a check, so an older trail that goes
    // later must not clear the newer one's pointer.
    if (instance == this) instance = nullptr;
}

void BlueBlur::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeObjectIdVector(out, objects);
    ulk::writeVector2(out, center);
}
BlueBlur::BlueBlur(ulk::bistream& in) : Base(in), center(320, 240) {
    readObjectIdVector(in, objects);
    ulk::readVector2(in, center);
    checkRead(in, "BlueBlur::BlueBlur()");
    instance = this;
}

void BlueBlur::reconstructLinkage() {
    Base::reconstructLinkage();
    relinkObjectVector(objects);
}

void BlueBlur::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    objects.clear();
}

void BlueBlur::draw() {
    if (!getConfig().shader) return;
    if (!target) {
        target = std::make_shared<ulk::FrameBufferObject>(
            320, 240, GL_COLOR_BUFFER_BIT,
            getConfig().nonPowerOfTwo ? ulk::FrameBufferObject::NonPowerOfTwo::Available
                                      : ulk::FrameBufferObject::NonPowerOfTwo::Unavailable);
        // Starts the feedback from opaque black, because the steps below read the target before
        // any object has been drawn into it.
        target->enable();
        glDisable(GL_TEXTURE_2D);
        glColor4f(0, 0, 0, 1);
        fullQuad();
        glColor4f(1, 1, 1, 1);
        target->disable();
    }
    const float cx = center.x, cy = center.y;
    // The 5 units are shared between opposite edges so that the centre stays in place. With
    // center.x = 160, ax is 1.25 and bx is 3.75; the quad is 645 wide, and its quarter point is
    // still at 160.
    const float ax = 5 * cx / 640, ay = 5 * cy / 480;
    const float bx = 5 * (640 - cx) / 640, by = 5 * (480 - cy) / 480;

    // The old trail, enlarged by 5 units about the centre and darkened.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target->getTexture());
    target->enable();
    drawScreenQuad(kTexMin, kTexMax, ulk::vector2(-ax, -ay), ulk::vector2(640 + bx, 480 + by));
    glDisable(GL_TEXTURE_2D);
    // Under ordinary alpha blending this keeps 92.5% of the old picture per draw, or about 46%
    // after ten draws.
    glColor4f(0, 0, 0, 0.075f);
    fullQuad();
    glColor4f(1, 1, 1, 1);
    target->disable();
    glBindTexture(GL_TEXTURE_2D, 0);

    target->enable();
    for (GameObject* object : objects)
        if (object) object->draw();
    target->disable();

    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, target->getTexture());
    glColor4f(0.1f, 0.1f, 1, 0.7f);
    fullQuad();
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace zorvan
