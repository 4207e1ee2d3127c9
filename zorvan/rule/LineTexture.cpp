/*
 * Renders random staircase lines once into an off-screen target, leaving the caller's framebuffer
 * binding and clear colour as they were.
 */
#include "zorvan/rule/LineTexture.h"

#include <GL/glew.h>

#include "ulk/MatrixSaver.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/LookRandom.h"

namespace zorvan {

ulk::FrameBufferObject::NonPowerOfTwo backgroundTargetSizes() {
    return getConfig().nonPowerOfTwo ? ulk::FrameBufferObject::NonPowerOfTwo::Available
                                     : ulk::FrameBufferObject::NonPowerOfTwo::Unavailable;
}

LineTexture::LineTexture() {
    // Making the target binds the screen's framebuffer: the caller's target
    // is bound again before this one is made current (and after it).
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    target = new ulk::FrameBufferObject(kWidth, kHeight, GL_COLOR_BUFFER_BIT, backgroundTargetSizes());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
    GLfloat clearColor[4];
    // The clear colour is global GL state, so it is read first and put back right after the clear;
    // otherwise the caller's next clear would use transparent black.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    target->enable();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    drawLines();
    target->disable();
}

void LineTexture::drawLines() {
    ulk::ScreenMatrixSaver screen(kWidth, kHeight);
    glDisable(GL_LIGHTING);
    glColor4f(0, 0, 0, 1);
    glLineWidth(3);
    for (int line = 0; line < 5; ++line) {
        glBegin(GL_LINE_STRIP);
        float px = 0, py = 0, dx = 1, dy = 0;
        glVertex2f(px, py);
        // Each step adds 1 to either px or py, so after 250 steps they sum to 250. That exceeds
        // 128 + 64 = 192, so each line runs off the texture.
        for (int i = 0; i < 250; ++i) {
            px += dx;
            py += dy;
            glVertex2f(px, py);
            const float r = getRandomFloat();
            // About one step in twenty picks a direction anew: 35 percent along y, otherwise along
            // x, possibly the same as before.
            if (r < 0.05f) {
                const float r2 = getRandomFloat();
                if (r2 < 0.35f) {
                    dx = 0;
                    dy = 1;
                } else {
                    dx = 1;
                    dy = 0;
                }
            }
        }
        glEnd();
    }
    glLineWidth(1);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_LIGHTING);
}

}  // namespace zorvan
