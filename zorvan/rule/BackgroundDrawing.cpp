/*
 * Draws a stage background in two steps: lit, fogged cubes straight to the current target, then,
 * when the config allows shaders, the chain scene image, trail image, glow images, screen. The
 * caller supplies the block lists through callbacks, so the passes know only textures, programs
 * and render targets. The targets carry data from pass to pass, and the trail target also carries
 * it from frame to frame. Each pass changes global GL state and must put it back for the next one
 * and for whatever is drawn later.
 */
#include "zorvan/rule/BackgroundDrawing.h"

#include <utility>

#include "ulk/MatrixSaver.h"
#include "ulk/matrix.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameFunctions.h"

namespace zorvan {

namespace {

// Texture (0, 1) at the top left corner of the y-down screen: a target's
// image shows upright.
void quad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y0);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y1);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y1);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y0);
    glEnd();
}

void fullScreenQuad() { drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(0, 0), ulk::vector2(640, 480)); }

// The clear colour is global GL state that the screen's own clear may rely on, so it is read back
// first and restored after the clear.
void clearColorKeeping(float r, float g, float b, float a, GLbitfield extra) {
    GLfloat kept[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, kept);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | extra);
    glClearColor(kept[0], kept[1], kept[2], kept[3]);
}

}  // namespace

bool areBackgroundShadersOn() {
    const Config& config = getConfig();
    return config.shader && !config.simplebg;
}

// Only the shader names are kept here. No GL object is made, so a background can be built or read
// from a stream before any drawing.
BackgroundPasses::BackgroundPasses(const char* vertexShader, const char* fragmentShader, const char* glowShader)
    : vertexShader_(vertexShader), fragmentShader_(fragmentShader), glowShader_(glowShader) {}

void BackgroundPasses::draw(ulk::PerspectiveCamera& camera, ulk::Fog& fog, ulk::Material& material, int32_t frame,
                            const std::function<void()>& drawBlocks, const AssignTextures& assign,
                            const DrawScene& scene) {
    {
        // The savers' scope ends before render(), which saves the matrices and applies the camera
        // again for itself.
        ulk::ProjectionMatrixSaver projection;
        ulk::ModelviewMatrixSaver modelview;
        camera.apply();
        fog.enable();
        material.apply();
        drawBlocks();
        // A default material replaces the background's, so later lit drawing does not inherit its
        // colour and shininess.
        ulk::Material().apply();
        fog.disable();
    }
    if (areBackgroundShadersOn()) render(camera, frame, assign, scene);
}

void BackgroundPasses::create(const AssignTextures& assign) {
    IResource* resource = getActorResource();
    if (!resource) throw Error("BackgroundPasses::create() : no resource manager");
    // Making a target binds the screen's framebuffer; whatever target the
    // caller draws into is bound again afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The destructor does the rebinding, so it also happens when a shader or target below throws.
    struct Rebind {
        GLint framebuffer;
        ~Rebind() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer)); }
    } rebind{bound};
    for (int i = 0; i < 4; ++i) lineTextures[i] = new LineTexture();
    // Hands the fresh textures to the blocks. A retry after a failure makes four new ones and
    // assigns them again, replacing the old.
    assign(lineTextures);
    boost::intrusive_ptr<ulk::ProgramObject> p(new ulk::ProgramObject());
    p->attach(resource->getVertexShader(vertexShader_));
    p->attach(resource->getFragmentShader(fragmentShader_));
    p->link();
    // Only a fragment shader is attached, so the glow quads go through the fixed-function vertex
    // stage and its screen matrices.
    boost::intrusive_ptr<ulk::ProgramObject> g(new ulk::ProgramObject());
    g->attach(resource->getFragmentShader(glowShader_));
    g->link();
    const ulk::FrameBufferObject::NonPowerOfTwo sizes = backgroundTargetSizes();
    trailTarget = new ulk::FrameBufferObject(640, 480, GL_COLOR_BUFFER_BIT, sizes);
    sceneTarget = new ulk::FrameBufferObject(640, 480, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, sizes);
    glowTargetA = new ulk::FrameBufferObject(256, 256, GL_COLOR_BUFFER_BIT, sizes);
    glowTargetB = new ulk::FrameBufferObject(256, 256, GL_COLOR_BUFFER_BIT, sizes);
    glowProgram = g;
    // Set last: a failure above leaves the creation to be tried again.
    program = p;
}

void BackgroundPasses::render(ulk::PerspectiveCamera& camera, int32_t frame, const AssignTextures& assign,
                              const DrawScene& scene) {
    // A non-null program marks the whole set as made, since create() sets it last.
    if (!program) create(assign);

    // Scene pass: the textured blocks through the background's program.
    {
        ulk::ProjectionMatrixSaver projection;
        ulk::ModelviewMatrixSaver modelview;
        camera.apply();
        ulk::matrix44 view;
        // The view matrix that camera.apply() loaded is read back and inverted, which gives the
        // shader the way from eye space to world space.
        glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
        ulk::matrix44 cameraToWorld = view;
        cameraToWorld.invert();
        glDisable(GL_LIGHTING);
        sceneTarget->enable();
        clearColorKeeping(0, 0, 0, 1, GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        program->enable();
        program->setUniformMatrix4("icam", cameraToWorld);
        program->setUniform1f("sz", static_cast<float>(frame));
        scene(*program);
        ulk::ProgramObject::disable();
        glDisable(GL_TEXTURE_2D);
        sceneTarget->disable();

        // Trail pass: zoomed, darkened copies of earlier frames under this one.
        trailTarget->enable();
        // The trail is cleared only when the frame counter is 1. On later frames the old image
        // must survive, because the trail is built from it.
        if (frame == 1) clearColorKeeping(0, 0, 0, 1, 0);
        {
            ulk::ScreenMatrixSaver screen(640, 480);
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glBindTexture(GL_TEXTURE_2D, trailTarget->getTexture());
            glEnable(GL_TEXTURE_2D);
            glColor4f(1, 1, 1, 0.4f);
            // Each quad overshoots the screen evenly, so the image grows about its centre and
            // keeps its 4:3 shape: 664 by 498 is a zoom of 1.0375, then come 1.025 and 1.0125.
            quad(-12, -9, 652, 489);
            quad(-8, -6, 648, 486);
            quad(-4, -3, 644, 483);
            glColor4f(1, 1, 1, 1);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);

            // Black at alpha 0.4 leaves 60 percent of what is there, so a value of 0.5 drops to
            // 0.3. Without it old images would pile up instead of fading.
            glColor4f(0, 0, 0, 0.4f);
            quad(0, 0, 640, 480);
            glColor4f(1, 1, 1, 1);

            glBindTexture(GL_TEXTURE_2D, sceneTarget->getTexture());
            glEnable(GL_TEXTURE_2D);
            // Additive blending: the black around the blocks adds nothing, so the trail stays
            // visible there, while the blocks add 60 percent of their colour.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glColor4f(1, 1, 1, 0.6f);
            quad(0, 0, 640, 480);
            glColor4f(1, 1, 1, 1);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);

            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
        }
        trailTarget->disable();
        glEnable(GL_LIGHTING);
    }

    // Glow and composite.
    ulk::ScreenMatrixSaver screen(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    // Added over the lit cubes already on the screen; black parts of the trail leave them
    // unchanged.
    glBindTexture(GL_TEXTURE_2D, trailTarget->getTexture());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 1);
    quad(0, 0, 640, 480);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);

    glBindTexture(GL_TEXTURE_2D, trailTarget->getTexture());
    glowProgram->enable();
    glowProgram->setUniform1f("width", static_cast<float>(glowTargetA->getWidth()));
    glowProgram->setUniform1f("height", static_cast<float>(glowTargetA->getHeight()));

    glowTargetA->enable();
    glowProgram->setUniform1i("pass", 1);
    fullScreenQuad();
    glowTargetA->disable();
    glBindTexture(GL_TEXTURE_2D, 0);

    // After the swap the first pass's result is glowTargetB, to be read, and glowTargetA is free
    // to be written. The two trade places once a frame, which works because they have the same
    // size and format.
    std::swap(glowTargetA, glowTargetB);
    glBindTexture(GL_TEXTURE_2D, glowTargetB->getTexture());
    glowTargetA->enable();
    glowProgram->setUniform1i("pass", 2);
    fullScreenQuad();
    glowTargetA->disable();
    glBindTexture(GL_TEXTURE_2D, 0);

    ulk::ProgramObject::disable();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, glowTargetA->getTexture());
    // The tint keeps 30 percent of red and green and all of blue, so a white glow pixel adds (0.3,
    // 0.3, 1).
    glColor4f(0.3f, 0.3f, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    quad(0, 0, 640, 480);
    // From here on the usual blending, white colour, depth test and lighting come back, the state
    // that later drawing starts from.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

}  // namespace zorvan
