/*
 * Draws a glow in screen space: at each of three reduced sizes it runs one shader three times,
 * starting from the back buffer's picture, then adds the three results into one target and adds
 * that onto the frame. The program and the targets are not serialized; draw() calls build() for as
 * long as program is null. Because build() sets program last, a non-null program also means that
 * the targets exist. draw() ends with lighting and depth on, texturing off and ordinary alpha
 * blending, whatever was set before it.
 */
#include "zorvan/actors/Bloom.h"

#include <GL/glew.h>

#include <cstdio>
#include <utility>

#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IFrameBuffer.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Bloom, "class zorvan::Bloom");

namespace {

const ulk::vector2 kTexMin(0, 0), kTexMax(1, 1);

void fullQuad() { drawScreenQuad(kTexMin, kTexMax, ulk::vector2(0, 0), ulk::vector2(640, 480)); }

ulk::FrameBufferObject::NonPowerOfTwo sizes() {
    return getConfig().nonPowerOfTwo ? ulk::FrameBufferObject::NonPowerOfTwo::Available
                                     : ulk::FrameBufferObject::NonPowerOfTwo::Unavailable;
}

// Bound, cleared to transparent black.
void enter(ulk::FrameBufferObject& target) {
    target.enable();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

Bloom::Bloom() : width(240), height(180) { getCurrentGame()->addObject(this); }

void Bloom::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, width);
    ulk::writeInt32(out, height);
}
Bloom::Bloom(ulk::bistream& in) : Base(in), width(240), height(180) {
    // The sizes are stored as read; build() limits only the targets, so a width of 0 stays in the
    // field while the target is made 8 wide.
    ulk::readInt32(in, width);
    ulk::readInt32(in, height);
    checkRead(in, "Bloom::Bloom()");
}

void Bloom::build() {
    IResource* resource = getActorResource();
    if (!resource) throw Error("Bloom::draw() : no resource manager");
    // Sizes read from a stream are untrusted: a target is at least 1 x 1
    // and never beyond what GL can make.
    GLint maxSize = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The floor of 8 keeps the smallest level, an eighth of the size, at 1 pixel or more. The
    // default 240 x 180 gives levels of 120 x 90, 60 x 45 and 30 x 22.
    const int w = std::max(8, std::min<int>(width, maxSize));
    const int h = std::max(8, std::min<int>(height, maxSize));
    boost::intrusive_ptr<ulk::FragmentShader> shader;
    try {
        shader = resource->getFragmentShader("bloom.fsh");
    } catch (const Error& e) {
        // A missing shader file is reported and the frame goes on without
        // the glow; it is looked for again on the next draw.
        std::fprintf(stderr, "%s\n", e.what());
        return;
    }
    boost::intrusive_ptr<ulk::ProgramObject> p(new ulk::ProgramObject());
    p->attach(shader);
    p->link();
    resultTarget = std::make_shared<ulk::FrameBufferObject>(w, h, GL_COLOR_BUFFER_BIT, sizes());
    const int divisor[3] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) {
        levelTarget[i] =
            std::make_shared<ulk::FrameBufferObject>(w / divisor[i], h / divisor[i], GL_COLOR_BUFFER_BIT, sizes());
        spareTarget[i] =
            std::make_shared<ulk::FrameBufferObject>(w / divisor[i], h / divisor[i], GL_COLOR_BUFFER_BIT, sizes());
    }
    // Set last, so that an exception thrown above leaves program null and the next draw builds
    // everything again.
    program = p;
}

void Bloom::draw() {
    const Config& config = getConfig();
    // The negated comparison also skips the draw when bloom is NaN.
    if (!config.shader || !(config.bloom > 0.001f)) return;
    IGame* game = getCurrentGame();
    IFrameBuffer* frame = game ? game->getBackBuffer() : nullptr;
    if (!frame) return;
    if (!program) build();
    if (!program) return;

    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    for (int i = 0; i < 3; ++i) {
        program->enable();
        program->setUniform1f("width", static_cast<float>(levelTarget[i]->getWidth()));
        program->setUniform1f("height", static_cast<float>(levelTarget[i]->getHeight()));
        frame->bind();
        // Pass 1 reads the frame, and each later pass reads what the one before it wrote. The swap
        // keeps the texture being read apart from the target being written: with targets A and B,
        // pass 1 writes A, pass 2 reads A and writes B, pass 3 reads B and writes A. The final
        // picture is therefore in levelTarget.
        for (int pass = 1; pass <= 3; ++pass) {
            if (pass > 1) {
                std::swap(levelTarget[i], spareTarget[i]);
                glBindTexture(GL_TEXTURE_2D, spareTarget[i]->getTexture());
            }
            enter(*levelTarget[i]);
            program->setUniform1i("pass", pass);
            fullQuad();
            levelTarget[i]->disable();
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        ulk::ProgramObject::disable();
    }

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    enter(*resultTarget);
    for (int i = 0; i < 3; ++i) {
        // The largest level counts in full and the two smaller ones at 0.7: a bloom of 0.5 gives
        // alphas of 0.5, 0.35 and 0.35.
        glColor4f(1, 1, 1, config.bloom * (i == 0 ? 1.0f : 0.7f));
        glBindTexture(GL_TEXTURE_2D, levelTarget[i]->getTexture());
        fullQuad();
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(1, 1, 1, 1);
    }
    resultTarget->disable();

    float X = 640, Y0 = 0;
    // A padded frame texture fills only part of its 0 to 1 range, so the quad is enlarged until
    // that part covers the screen. A 640 x 480 frame in a 1024 x 512 texture gives X = 1024 and Y0
    // = -32.
    if (!config.nonPowerOfTwo && frame->getWidth() > 0 && frame->getHeight() > 0) {
        X = 640.0f * frame->getTextureWidth() / frame->getWidth();
        Y0 = -480.0f * (frame->getTextureHeight() - frame->getHeight()) / frame->getHeight();
    }
    glBindTexture(GL_TEXTURE_2D, resultTarget->getTexture());
    // The additive blend chosen before the levels were summed is still on here, so black areas
    // leave the frame unchanged.
    drawScreenQuad(kTexMin, kTexMax, ulk::vector2(0, Y0), ulk::vector2(X, 480));

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
}

}  // namespace zorvan
