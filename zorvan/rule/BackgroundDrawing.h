#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Camera.h"
#include "ulk/Fog.h"
#include "ulk/FrameBufferObject.h"
#include "ulk/Material.h"
#include "ulk/ProgramObject.h"
#include "zorvan/rule/LineTexture.h"

namespace zorvan {

// "shader" on and "simplebg" off: the backgrounds run their shader passes.
bool areBackgroundShadersOn();

// The shader resources of one background and the drawing that all four
// backgrounds share: lit, fogged cubes first, then, with shaders on, the
// textured blocks into a scene image, a trail of zoomed earlier frames and
// a blue-tinted two-pass glow added to the screen. Everything is made on
// the first shader render and kept; main thread only.
class BackgroundPasses {
public:
    BackgroundPasses(const char* vertexShader, const char* fragmentShader, const char* glowShader);

    // Gives block i of each list line texture i mod 4.
    typedef std::function<void(boost::intrusive_ptr<LineTexture> (&)[4])> AssignTextures;
    // Sets the list's uniforms on the bound program and draws its blocks,
    // each with its line texture bound.
    typedef std::function<void(ulk::ProgramObject&)> DrawScene;

    // Steps up to the shader render: the blocks under the camera, fog and
    // material, then render() when the shaders are on.
    void draw(ulk::PerspectiveCamera& camera, ulk::Fog& fog, ulk::Material& material, int32_t frame,
              const std::function<void()>& drawBlocks, const AssignTextures& assign, const DrawScene& scene);
    void render(ulk::PerspectiveCamera& camera, int32_t frame, const AssignTextures& assign,
                const DrawScene& scene);

    bool isCreated() const { return program != nullptr; }

    boost::intrusive_ptr<LineTexture> lineTextures[4];
    boost::intrusive_ptr<ulk::ProgramObject> program;
    boost::intrusive_ptr<ulk::ProgramObject> glowProgram;
    boost::intrusive_ptr<ulk::FrameBufferObject> sceneTarget;
    boost::intrusive_ptr<ulk::FrameBufferObject> trailTarget;
    boost::intrusive_ptr<ulk::FrameBufferObject> glowTargetA;
    boost::intrusive_ptr<ulk::FrameBufferObject> glowTargetB;

private:
    void create(const AssignTextures& assign);

    std::string vertexShader_;
    std::string fragmentShader_;
    std::string glowShader_;
};

template <typename T>
void drawPlainBlocks(const std::vector<boost::intrusive_ptr<T>>& blocks) {
    for (const boost::intrusive_ptr<T>& b : blocks) b->draw();
}

template <typename T>
void drawTexturedBlocks(const std::vector<boost::intrusive_ptr<T>>& blocks) {
    for (const boost::intrusive_ptr<T>& b : blocks) {
        glBindTexture(GL_TEXTURE_2D, b->texture ? b->texture->getTexture() : 0);
        b->draw();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

template <typename T>
void assignLineTextures(const std::vector<boost::intrusive_ptr<T>>& blocks,
                        boost::intrusive_ptr<LineTexture> (&textures)[4]) {
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i]->setTexture(textures[i % 4].get());
}

}  // namespace zorvan
