// Batched particle drawing and the single additive sprite in a real window.
#include <gtest/gtest.h>

#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class ParticlesGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        // Model space x (the quad's normal) towards the viewer.
        game.billboard = ulk::matrix44();
        game.billboard.rotateY(-90);
    }
    TestMatch game;
};

TEST_F(ParticlesGL, EmptySetDrawsNothingAndOnlyResetsTheColour) {
    Flash::Drawer* set = Flash::Drawer::getInstance();
    // The colour starts away from white so that its reset shows. The earlier snapshot is then
    // patched to white, which leaves the other captured state to compare as unchanged.
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    GLStateSnapshot before = GLStateSnapshot::take();
    set->draw();
    GLStateSnapshot after = GLStateSnapshot::take();
    before.color[0] = before.color[1] = before.color[2] = before.color[3] = 1;
    expectSameState(before, after, "empty set");
    EXPECT_EQ(brightness(32, 32), 0);
}

TEST_F(ParticlesGL, FlashesShowInOneBatchAndTheStateIsHandedBack) {
    // Quads reach one scale unit to each side of their centre, so these cover x from -0.8 to -0.2
    // and from 0.2 to 0.8. Pixel 32 falls at x = 0 in the gap, with 16 and 48 on the two centres.
    spawnFlash(ulk::vector4(-0.5f, 0, 0, 1), 0.3f);
    spawnFlash(ulk::vector4(0.5f, 0, 0, 1), 0.3f);
    const GLStateSnapshot before = GLStateSnapshot::take();
    Flash::Drawer::getInstance()->draw();
    expectSameState(before, GLStateSnapshot::take(), "flash set");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Both flares lit their centres; between and far outside them stays black.
    EXPECT_GT(brightness(16, 32), 0);
    EXPECT_GT(brightness(48, 32), 0);
    EXPECT_EQ(brightness(32, 32), 0);
    EXPECT_EQ(brightness(32, 60), 0);
    GLboolean arrays = glIsEnabled(GL_VERTEX_ARRAY);
    EXPECT_FALSE(arrays);
}

TEST_F(ParticlesGL, TransparentLastRecordStillLeavesWhite) {
    BlueParticle* p = TCache<BlueParticle>::getInstance().create();
    p->alpha = 0;
    p->setScale(ulk::vector4(0.5f, 0.5f, 0.5f, 1));
    // Both entries point at the same record, so the batch draws it twice, and filling the record
    // afterwards still reaches both. The current colour is set to a clear blue before the draw, so
    // white at the end can only come from the draw.
    BatchRecord* records[] = {&p->record, &p->record};
    p->writeMatrix(p->record);
    glColor4f(0, 0, 1, 0);
    drawParticleQuads(std::vector<BatchRecord*>(records, records + 2));
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[3], 1.0f);
}

TEST_F(ParticlesGL, AdditiveDrawsForceTheRestingStateWhateverCameBefore) {
    spawnSmallRedRing(ulk::vector4(0, 0, 0, 1));
    // Each setting is first put at odds with its resting value. The draw ends in the resting state
    // and not in the one it found, so a caller that wants other settings has to set them again
    // afterwards.
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ZERO);
    RedRing::Drawer::getInstance()->draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLboolean mask;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    GLint src, dst;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(ParticlesGL, SpritePlaneShowsTheTextureAndRestoresTheMatrix) {
    glColor4f(1, 1, 1, 1);
    const GLStateSnapshot before = GLStateSnapshot::take();
    drawSpritePlane(ulk::vector4(0, 0, 0, 1), "gravity.png", ulk::vector4(0.8f, 0.8f, 0.8f, 1), 30);
    expectSameState(before, GLStateSnapshot::take(), "sprite plane");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The count runs over a 12 by 12 grid of sample points and asks for just one lit pixel, so the
    // picture in the texture may have dark areas.
    int lit = 0;
    for (int y = 8; y < 56; y += 4)
        for (int x = 8; x < 56; x += 4) lit += brightness(x, y) > 0;
    EXPECT_GT(lit, 0);
    EXPECT_EQ(brightness(1, 1), 0);
}

}  // namespace
