#pragma once
#include <GL/glew.h>

#include <cstdint>

#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// An enemy's visible reaction to hits: while it takes damage in a frame its
// body glows in a hit colour that alternates every two draws, and for 60
// frames after the last hit a small life gauge is drawn beside it. T carries
// the Breakable life and the Box body.
template <typename T>
class HaveHitFlash : public T {
public:
    // Layers above reach this draw past the enemy's own (the glow of the
    // invincible mode draws the body through it).
    typedef HaveHitFlash HitFlashLayer;

    HaveHitFlash() : flashCount(0), lastHitFrame(0) {}

    // base, flashCount (4 bytes), lastHitFrame (4 bytes)
    void serialize(ulk::bostream& out) const override {
        T::serialize(out);
        ulk::writeInt32(out, flashCount);
        ulk::writeInt32(out, lastHitFrame);
    }
    explicit HaveHitFlash(ulk::bistream& in) : T(in), flashCount(0), lastHitFrame(0) {
        ulk::readInt32(in, flashCount);
        ulk::readInt32(in, lastHitFrame);
        checkRead(in, "HaveHitFlash::HaveHitFlash()");
    }

    // A positive amount also notes the frame of the hit.
    void damage(float amount) override {
        if (amount > 0) {
            T::damage(amount);
            lastHitFrame = currentFrame();
        }
    }

    void draw() override {
        if (this->isDamaged()) {
            static const GLfloat dim[4] = {0.5f, 0.3f, 0, 1};
            static const GLfloat red[4] = {1, 0, 0, 1};
            static const GLfloat orange[4] = {0.8f, 0.3f, 0, 1};
            static const GLfloat none[4] = {0, 0, 0, 1};
            const int32_t phase = flashCount % 4;
            const GLfloat* colour = (phase == 2 || phase == 3) ? dim : this->getDamage() > 1 ? red : orange;
            glMaterialfv(GL_FRONT, GL_EMISSION, colour);
            T::draw();
            glMaterialfv(GL_FRONT, GL_EMISSION, none);
        } else {
            T::draw();
        }
        // Counted in unsigned arithmetic: a count read from a stream may
        // stand at the top of the range.
        flashCount = this->isDamaged() ? static_cast<int32_t>(static_cast<uint32_t>(flashCount) + 1u) : 0;
        if (lastHitFrame + 60u >= currentFrame()) drawLifeGauge();
    }

    // 5 pixels high, one pixel per 5 points of life, its upper left corner
    // at the projected centre.
    virtual void drawLifeGauge() {
        ulk::vector2 s;
        if (!projectToScreen(this->getCenter(), s)) return;
        glColor4f(1, 1, 1, 0.5f);
        drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), s, ulk::vector2(s.x + this->getLife() / 5, s.y + 5));
        glColor4f(1, 1, 1, 1);
    }

    // Consecutive draws shown damaged; 0 when not damaged.
    int32_t flashCount;
    // Match frame of the last hit with a positive amount.
    uint32_t lastHitFrame;

private:
    static uint32_t currentFrame() {
        IGame* game = getCurrentGame();
        return game ? static_cast<uint32_t>(game->getFrame()) : 0u;
    }
};

}  // namespace zorvan
