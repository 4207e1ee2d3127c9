/*
 * Moves and draws two walls of blocks whose colour and direction depend on the local player's
 * team. Each update places the camera, lets updateTeamColors set the velocities, moves the blocks
 * and then sorts them by depth for drawing. The layout comes from the match generator, so the
 * number and order of draws are part of what machines must agree on. Block velocities and wall
 * colours are saved along with the remembered team, so a loaded stage carries on as it was.
 */
#include "zorvan/rule/TeamFortressBackground.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/MatchRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/BackgroundServices.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(rule::team_fortress::Background, "class zorvan::rule::team_fortress::Background");

namespace rule {
namespace team_fortress {

namespace {

const char* const kWho = "team_fortress::Background::Background()";

void setVelocity(const std::vector<Background::BlockRef>& wall, float z) {
    for (const Background::BlockRef& b : wall) b->velocity = ulk::vector4(0, 0, z, 1);
}

}  // namespace

void Background::Block::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, velocity);
}
Background::Block::Block(ulk::bistream& in) : Base(in) {
    ulk::readVector4(in, velocity);
    checkRead(in, "team_fortress::Background::Block::Block()");
}

// The walls look endless with a fixed number of blocks: one that reaches z 402 re-enters at -1398,
// which the second test leaves alone.
void Background::Block::update() {
    ulk::vector4 p = moved();
    if (p.z > 400) p.z -= 1800;
    if (p.z < -1400) p.z += 1800;
    setPosition(p);
}

// Blocks get no velocity here and the wall colours start black; updateTeamColors sets both during
// updates.
Background::Background()
    : passes("team.vsh", "team.fsh", "glow.fsh"),
      frame(0),
      rememberedTeam(0),
      rightColor(0, 0, 0, 1),
      leftColor(0, 0, 0, 1),
      rightUpdown(0),
      leftUpdown(0) {
    camera.setPosition(ulk::vector4(0, 50, 400, 1));
    camera.setTarget(ulk::vector4(0, 0, 0, 1));
    camera.setFov(60);
    camera.setFar(10000);
    fog.setColor(ulk::vector4(0, 0, 0, 1));
    fog.setStart(0);
    fog.setEnd(1500);
    material.diffuse = ulk::vector4(0.2f, 0.2f, 0.35f, 1);
    material.specular = ulk::vector4(0.9f, 0.9f, 1, 1);
    material.shininess = 30;
    for (int side = 0; side < 2; ++side) {
        std::vector<BlockRef>& wall = side == 0 ? rightWall : leftWall;
        wall.reserve(250);
        for (int i = 0; i < 250; ++i) {
            BlockRef block(new Block());
            // Three separate statements fix the order of the draws; as arguments of one call their
            // order would be unspecified and layouts could differ between machines.
            const float r1 = drawMatchRandom(kWho);
            const float r2 = drawMatchRandom(kWho);
            const float r3 = drawMatchRandom(kWho);
            // For draws from 0 to 1 the right wall lies at x 150 to 300 and the left at -150 to
            // -300, leaving a gap of 300 in the middle.
            const float x = side == 0 ? 150 + 150 * r3 : -150 - 150 * r3;
            // z starts between -2400 and 400. A block below -1400 is lifted into the band by its
            // first update, for instance from about -2400 to about -600.
            block->setPosition(ulk::vector4(x, (2 * r2 - 1) * 800, (2 * r1 - 1) * 1400 - 1000, 1));
            wall.push_back(block);
        }
    }
}

void Background::serialize(ulk::bostream& out) const {
    BackgroundBase::serialize(out);
    writeBlocks(out, rightWall);
    writeBlocks(out, leftWall);
    writeView(out, camera, fog, material);
    ulk::writeInt32(out, frame);
    ulk::writeInt32(out, rememberedTeam);
    ulk::writeVector4(out, rightColor);
    ulk::writeVector4(out, leftColor);
    ulk::writeInt32(out, rightUpdown);
    ulk::writeInt32(out, leftUpdown);
}
// rememberedTeam must come back with the colours and block velocities: when it matches the local
// team, updateTeamColors returns early and relies on those values.
Background::Background(ulk::bistream& in)
    : BackgroundBase(in),
      passes("team.vsh", "team.fsh", "glow.fsh"),
      frame(0),
      rememberedTeam(0),
      rightColor(0, 0, 0, 1),
      leftColor(0, 0, 0, 1),
      rightUpdown(0),
      leftUpdown(0) {
    readBlocks(in, rightWall, kWho);
    readBlocks(in, leftWall, kWho);
    readView(in, camera, fog, material, kWho);
    ulk::readInt32(in, frame);
    ulk::readInt32(in, rememberedTeam);
    ulk::readVector4(in, rightColor);
    ulk::readVector4(in, leftColor);
    ulk::readInt32(in, rightUpdown);
    ulk::readInt32(in, leftUpdown);
    checkRead(in, kWho);
}

void Background::onUpdate(UpdateMessage* message) {
    BackgroundBase::onUpdate(message);
    const ulk::vector4 t = getMatchCameraTarget();
    // The camera follows the match target at half its distance: for a target of (100, 40, 0) it
    // stands at (50, -30, 400) and looks at (50, 20, 0).
    camera.setPosition(ulk::vector4(0.5f * t.x, 0.5f * t.y - 50, 0.5f * t.z + 400, 1));
    camera.setTarget(ulk::vector4(0.5f * t.x, 0.5f * t.y, 0.5f * t.z, 1));
    // Comes before the blocks move, so a change of team affects this frame's step.
    updateTeamColors();
    for (const BlockRef& b : rightWall) b->update();
    for (const BlockRef& b : leftWall) b->update();
    // Sorting follows the moves, since these change the depths and can wrap a block from one end
    // to the other.
    sortBlocksByDepth(rightWall);
    sortBlocksByDepth(leftWall);
    ++frame;
}

void Background::updateTeamColors() {
    IGame* game = getCurrentGame();
    Team* local = game ? findTeamBySID(game->getLocalPlayerSID()) : nullptr;
    const std::vector<Team*>& teams = getTeamList();
    Team* first = teams.empty() ? nullptr : teams.front();
    if (!local) {
        // Forgetting the team makes a later one with a nonzero id count as a change, even if it is
        // the same team as before.
        rememberedTeam = 0;
        setVelocity(rightWall, -5);
        setVelocity(leftWall, -5);
        rightColor = leftColor = ulk::vector4(1, 1, 2, 1);
        rightUpdown = leftUpdown = 0;
        return;
    }
    const int32_t id = static_cast<int32_t>(local->getId());
    // The walls are rewritten on a change of team, not on every frame.
    if (id == rememberedTeam) return;
    rememberedTeam = id;
    const bool own = local == first;
    // For a player of the first team the right wall gets +5 and red, the left -5 and blue; for
    // another team the two are exchanged.
    const float s = own ? 5.0f : -5.0f;
    setVelocity(rightWall, s);
    setVelocity(leftWall, -s);
    const ulk::vector4 red(2, 1, 1, 1), blue(1, 1, 2, 1);
    rightColor = own ? red : blue;
    rightUpdown = own ? 1 : 0;
    leftColor = own ? blue : red;
    leftUpdown = own ? 0 : 1;
}

// Hands the passes three callbacks: untextured blocks, line texture assignment and textured
// blocks.
void Background::draw() {
    passes.draw(
        camera, fog, material, frame,
        [this] {
            drawPlainBlocks(rightWall);
            drawPlainBlocks(leftWall);
        },
        [this](boost::intrusive_ptr<LineTexture>(&t)[4]) {
            assignLineTextures(rightWall, t);
            assignLineTextures(leftWall, t);
        },
        [this](ulk::ProgramObject& program) {
            program.setUniform4f("basecolor", rightColor);
            program.setUniform1i("updown", rightUpdown);
            drawTexturedBlocks(rightWall);
            // Both walls share one program, so the uniforms are set again; otherwise the left wall
            // would keep the right wall's colour.
            program.setUniform4f("basecolor", leftColor);
            program.setUniform1i("updown", leftUpdown);
            drawTexturedBlocks(leftWall);
        });
    drawFade();
    // Clearing the depth keeps the background from hiding what is drawn after it.
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
