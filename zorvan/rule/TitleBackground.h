#pragma once
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Camera.h"
#include "ulk/Fog.h"
#include "ulk/Light.h"
#include "ulk/Material.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/Object.h"
#include "zorvan/rule/BackgroundBlock.h"
#include "zorvan/rule/BackgroundDrawing.h"

namespace zorvan {
namespace title {

// The title screen's tunnel: the horde stage's 400 cubes under a fixed
// camera and a light of its own. Not a game object: the title panel steps
// and draws it; no fade cover, no depth clear.
class Background : public HavePosition<Object> {
public:
    typedef HavePosition<Object> Base;

    class Block : public LineTexturedBlock<DirectedBlockBase, 1> {
    public:
        typedef LineTexturedBlock<DirectedBlockBase, 1> Base;
        Block() {}
        // direction base, velocity (4 floats); never read back
        void serialize(ulk::bostream& out) const override;
        // z > 400 -> z - 1800.
        void update() override;
    };
    typedef boost::intrusive_ptr<Block> BlockRef;

    Background();

    // positioned object, camera, fog, material, blocks, frame counter
    void serialize(ulk::bostream& out) const override;

    void step() override;
    void draw() override;

    BackgroundPasses passes;
    ulk::PerspectiveCamera camera;
    ulk::Fog fog;
    ulk::Material material;
    ulk::Light light;
    std::vector<BlockRef> blocks;
    int32_t frame;
};

}  // namespace title

// The title panel's background; the caller owns it.
title::Background* createTitleBackground();

}  // namespace zorvan
