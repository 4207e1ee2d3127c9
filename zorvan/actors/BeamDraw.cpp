/*
 * Switches OpenGL to additive beam drawing for the lifetime of a BeamDrawState, and feeds point
 * queues to drawFadingRibbon. Beams must be drawn before that object goes out of scope.
 */
#include "zorvan/actors/BeamDraw.h"

#include <GL/glew.h>

#include <vector>

#include "ulk/Camera.h"
#include "zorvan/actors/Ribbon.h"
#include "zorvan/core/IGame.h"

namespace zorvan {

BeamDrawState::BeamDrawState(ulk::Texture* texture) : texture_(texture) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    if (texture_) texture_->bind();
}

BeamDrawState::~BeamDrawState() {
    if (texture_) texture_->unbind();
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
}

ulk::vector4 getEyePosition() {
    IGame* game = getCurrentGame();
    if (game && game->getCamera()) return game->getCamera()->getPosition();
    return ulk::vector4(0, 0, 0, 1);
}

void drawBeamStrip(const ulk::vector4& eye, float width, float alpha, const std::deque<ulk::vector4>& points) {
    // A deque is not contiguous, but the ribbon takes a pointer range, hence the copy. The static
    // vector reuses its memory between calls.
    static std::vector<ulk::vector4> strip;
    strip.assign(points.begin(), points.end());
    drawFadingRibbon(eye, width, alpha, strip.data(), strip.data() + strip.size());
}

}  // namespace zorvan
