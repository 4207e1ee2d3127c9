#pragma once
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Camera.h"
#include "ulk/Fog.h"
#include "ulk/Material.h"
#include "zorvan/rule/BackgroundBase.h"
#include "zorvan/rule/BackgroundBlock.h"
#include "zorvan/rule/BackgroundDrawing.h"

namespace zorvan {
namespace rule {
namespace deathmatch {

// The deathmatch stage: a square tunnel of 20 rings of 20 cubes gliding
// away from a camera rolled by 45 degrees; red in the late phase.
class Background : public BackgroundBase {
public:
    class Block : public LineTexturedBlock<PlainBlockBase, 2> {
    public:
        typedef LineTexturedBlock<PlainBlockBase, 2> Base;
        Block() : noWrap(0) {}
        // box base, velocity (4 floats), noWrap (1 byte)
        void serialize(ulk::bostream& out) const override;
        explicit Block(ulk::bistream& in);
        // Unless noWrap: z > 400 -> z - 2000, else z < -1600 -> z + 2000.
        void update() override;

        uint8_t noWrap;
    };
    typedef boost::intrusive_ptr<Block> BlockRef;

    // Registers with the current game.
    Background();

    // base, camera, fog, material, blocks, frame counter, base colour
    void serialize(ulk::bostream& out) const override;
    // The shader resources stay empty until the first shader render.
    explicit Background(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    // The screen's clear colour goes back to black.
    void onKill(KillMessage* message) override;

    BackgroundPasses passes;  // not stored
    ulk::PerspectiveCamera camera;
    ulk::Fog fog;
    ulk::Material material;
    std::vector<BlockRef> blocks;
    int32_t frame;
    ulk::vector4 baseColor;
};

}  // namespace deathmatch
}  // namespace rule
}  // namespace zorvan
