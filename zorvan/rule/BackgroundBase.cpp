/*
 * Runs a background's fade-in: a black quad over the screen loses opacity with each update until
 * the fade stops. A new background registers itself with the current game, which must already
 * exist.
 */
#include "zorvan/rule/BackgroundBase.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

BackgroundBase::BackgroundBase() : fadeState(0), fade(1.0f) {
    getCurrentGame()->addObject(this);
    fadeState = 1;
}

void BackgroundBase::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, fadeState);
    ulk::writeValue(out, fade);
}
BackgroundBase::BackgroundBase(ulk::bistream& in) : Base(in), fadeState(0), fade(1.0f) {
    ulk::readInt32(in, fadeState);
    ulk::readValue(in, fade);
    checkRead(in, "BackgroundBase::BackgroundBase()");
}

void BackgroundBase::onUpdate(UpdateMessage*) {
    if (fadeState != 1) return;
    // This is 1/60 per update, so the fade from 1 to 0 takes about 60 updates.
    fade -= 0.016666668f;
    if (fade <= 0.0f) {
        fade = 0.0f;
        fadeState = 0;
    }
}

void BackgroundBase::drawFade() {
    if (!(fade >= 0.0f)) return;
    glColor4f(0, 0, 0, fade);
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(0, 0), ulk::vector2(640, 480));
    glColor4f(1, 1, 1, 1);
}

}  // namespace zorvan
