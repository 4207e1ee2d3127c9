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
namespace horde {

// The horde stage: a round tunnel of 400 cubes streaming towards the
// viewer, blue, easing to red in the late phase and to white once the
// cleared run lets its blocks fly out.
class Background : public BackgroundBase {
public:
    class Block : public LineTexturedBlock<DirectedBlockBase, 1> {
    public:
        typedef LineTexturedBlock<DirectedBlockBase, 1> Base;
        Block() : noWrap(0) {}
        // direction base, velocity (4 floats), noWrap (1 byte)
        void serialize(ulk::bostream& out) const override;
        explicit Block(ulk::bistream& in);
        // Unless noWrap: z > 400 -> z - 1800.
        void update() override;

        uint8_t noWrap;
    };
    typedef boost::intrusive_ptr<Block> BlockRef;

    // Registers with the current game; reads the late-phase flag.
    Background();

    // base, camera, fog, material, blocks, frame counter, base colour
    void serialize(ulk::bostream& out) const override;
    // The shader resources stay empty until the first shader render.
    explicit Background(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;
    // The screen's clear colour goes back to black.
    void onKill(KillMessage* message) override;

    // The blocks leave the tunnel for good.
    void stopWrapping();

    BackgroundPasses passes;  // not stored
    ulk::PerspectiveCamera camera;
    ulk::Fog fog;
    ulk::Material material;
    std::vector<BlockRef> blocks;
    int32_t frame;
    ulk::vector4 baseColor;
};

}  // namespace horde
}  // namespace rule
}  // namespace zorvan
