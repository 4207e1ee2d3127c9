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
namespace team_fortress {

// The team fortress stage: two walls of 250 cubes on either side, laid out
// from the match generator (the same on every machine); the local team's
// wall is red and comes towards the viewer, the other is blue and goes away.
class Background : public BackgroundBase {
public:
    class Block : public LineTexturedBlock<DirectedBlockBase, 2> {
    public:
        typedef LineTexturedBlock<DirectedBlockBase, 2> Base;
        Block() {}
        // direction base, velocity (4 floats)
        void serialize(ulk::bostream& out) const override;
        explicit Block(ulk::bistream& in);
        // z > 400 -> z - 1800; then z < -1400 -> z + 1800.
        void update() override;
    };
    typedef boost::intrusive_ptr<Block> BlockRef;

    // Registers with the current game; draws 1500 values from its generator.
    Background();

    // base, right wall, left wall, camera, fog, material, frame counter,
    // remembered team, right and left colour, right and left updown
    void serialize(ulk::bostream& out) const override;
    // The shader resources stay empty until the first shader render.
    explicit Background(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    // Chooses the walls' colours and directions from the local player's team.
    void updateTeamColors();

    BackgroundPasses passes;  // not stored
    std::vector<BlockRef> rightWall;
    std::vector<BlockRef> leftWall;
    ulk::PerspectiveCamera camera;
    ulk::Fog fog;
    ulk::Material material;
    int32_t frame;
    int32_t rememberedTeam;
    ulk::vector4 rightColor;
    ulk::vector4 leftColor;
    int32_t rightUpdown;
    int32_t leftUpdown;
};

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
