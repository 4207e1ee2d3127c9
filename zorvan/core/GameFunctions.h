#pragma once
#include <cstdint>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/core/BatchRecord.h"
#include "zorvan/core/Dummy.h"
#include "zorvan/core/GameFactory.h"  // the factories of the shared functions
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

class CollideMessage;
class GameObject;
class ILayer;
class IPlayer;
class IThreadSpecificMethod;
class ITeam;
class Solid;

// Targets and parents. Ties go to the lower player index.
IPlayer* findNearestPlayer(const ulk::vector4& position, const ITeam* excludedTeam);
// The nearest ship's position; without ships, the first participant's last
// known position; without participants, the origin.
ulk::vector4 getTargetPosition(const ulk::vector4& position);
// Every existing ship gets the frames; returns the participant count.
int32_t setPlayersInvincible(int32_t frames);
IPlayer* getLocalPlayer();
// From the object itself up its parents: the first solid, or layer.
Solid* getParentSolid(GameObject* object);
ILayer* getParentLayer(GameObject* object);

// True while the current match steps its objects and `object` died a frame
// ago: it is released at the end of this step, before the next snapshot.
bool isReleasedThisStep(const GameObject* object);

// Pushes every object within the radius away from the centre, by strength
// less distance / radius (nothing below 0). One exactly at the centre is
// pushed along +x, the direction the box tests also favour there.
void applyBlast(IThreadSpecificMethod& method, const ulk::vector4& center, float radius, float strength);
// Radius 200, strength 0.7.
void applyDefaultBlast(IThreadSpecificMethod& method, const ulk::vector4& center);
// A DestroyMessage with value 1 to every object with the enemy bit, debris
// included: they go without leaving debris.
void destroyAllEnemies(IThreadSpecificMethod& method);
// The receiver damages itself when the collision came from an enemy or a
// ground that is not debris.
void takeCollisionDamage(const CollideMessage& message, GameObject& receiver, float amount);
// count debris pieces scattered over the box, placed by the matrix. Three
// draws of the match's generator per piece, in x, y, z order.
void spawnFractions(const ulk::Box& box, const ulk::matrix44& matrix, int32_t count);

// Virtual screen: 640 x 480, origin top left, y downwards.
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
// Projects with the current GL matrices and viewport; false when the
// projection fails (out is then left as it was).
bool projectToScreen(const ulk::vector4& world, ulk::vector2& out);
// One quad in the virtual screen, texture corners a and b, screen corners
// p (top left) and q (bottom right). Leaves lighting, the depth test and
// depth writes on.
void drawScreenQuad(const ulk::vector2& a, const ulk::vector2& b, const ulk::vector2& p, const ulk::vector2& q);

// One vertex of a sprite quad in the GL_T2F_C4UB_V3F layout: 24 bytes.
struct SpriteVertex {
    float u, v;
    uint8_t color[4];
    float x, y, z;
};
static_assert(sizeof(SpriteVertex) == 24, "interleaved T2F_C4UB_V3F vertex");
// The four vertices of the record's quad (the model's x = 0 plane placed by
// its matrix), in one static array that the next call overwrites.
const SpriteVertex* makeQuadVertices(const BatchRecord& record);

// A moving block of the title and stage backgrounds.
typedef HavePosition<Dummy<RefCounter>> BackgroundBlock;
// Greater z first; equal or NaN z compare false both ways.
bool compareBlockZ(boost::intrusive_ptr<BackgroundBlock> a, boost::intrusive_ptr<BackgroundBlock> b);

}  // namespace zorvan
