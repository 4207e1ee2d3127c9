/*
 * Free helpers that query and act on the current match. Player and target lookups fetch the match
 * anew on each call and fall back to null or a default when there is none. Blasts, destruction and
 * collision damage don't change objects directly: they go out as messages through an
 * IThreadSpecificMethod that the caller passes in or the receiver supplies. The rest scatters
 * debris with the match's random numbers, projects points with the current OpenGL matrices, and
 * prepares quads and a sort order for drawing.
 */
#include "zorvan/core/GameFunctions.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <any>
#include <cmath>

#include "ulk/MatrixSaver.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IFraction.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// The cast gives null both without a match and for an IGame that is not a Game; either way the
// answer is false.
bool isReleasedThisStep(const GameObject* object) {
    const Game* game = dynamic_cast<const Game*>(getCurrentGame());
    return game && game->isReleasedAtStepEnd(object);
}

// Participants without a ship are skipped, and a null excludedTeam excludes nobody. The strict
// comparison lets the lower player index win a tie.
IPlayer* findNearestPlayer(const ulk::vector4& position, const ITeam* excludedTeam) {
    IGame* game = getCurrentGame();
    if (!game) return nullptr;
    IPlayer* best = nullptr;
    float bestDistance = 0;
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef player = game->getPlayer(i);
        IPlayer* ship = player ? player->getShip() : nullptr;
        if (!ship) continue;
        if (excludedTeam && ship->getTeam() == excludedTeam) continue;
        const ulk::vector4& p = ship->getPosition();
        const float dx = p.x - position.x;
        const float dy = p.y - position.y;
        const float dz = p.z - position.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!best || d < bestDistance) {
            best = ship;
            bestDistance = d;
        }
    }
    return best;
}

// Falls back in steps: the nearest ship, then the position kept in the first participant's record,
// then the origin.
ulk::vector4 getTargetPosition(const ulk::vector4& position) {
    if (IPlayer* ship = findNearestPlayer(position, nullptr)) return ship->getPosition();
    IGame* game = getCurrentGame();
    if (game && game->getPlayerCount() > 0) {
        if (PlayerInfoRef first = game->getPlayer(0)) return first->getPosition();
    }
    return ulk::vector4(0, 0, 0, 1);
}

// The result counts participants, including those that have no ship at the moment.
int32_t setPlayersInvincible(int32_t frames) {
    IGame* game = getCurrentGame();
    if (!game) return 0;
    const uint32_t n = game->getPlayerCount();
    for (uint32_t i = 0; i < n; ++i) {
        PlayerInfoRef player = game->getPlayer(i);
        if (IPlayer* ship = player ? player->getShip() : nullptr) ship->setInvincibleTime(frames);
    }
    return static_cast<int32_t>(n);
}

IPlayer* getLocalPlayer() {
    IGame* game = getCurrentGame();
    if (!game) return nullptr;
    PlayerInfoRef player = game->getPlayerBySID(game->getLocalPlayerSID());
    return player ? player->getShip() : nullptr;
}

// Both walks give none for a chain longer than kMaxParentDepth.
Solid* getParentSolid(GameObject* object) {
    GameObject* o = object;
    for (int depth = 0; o && depth <= kMaxParentDepth; ++depth, o = o->getParent())
        if (o->getKind() & kKindSolid) return dynamic_cast<Solid*>(o);
    return nullptr;
}

ILayer* getParentLayer(GameObject* object) {
    GameObject* o = object;
    for (int depth = 0; o && depth <= kMaxParentDepth; ++depth, o = o->getParent())
        if (o->getKind() & kKindLayer) return dynamic_cast<ILayer*>(o);
    return nullptr;
}

void applyBlast(IThreadSpecificMethod& method, const ulk::vector4& center, float radius, float strength) {
    // Without a positive radius the push (strength - d / radius) has no value.
    if (!(radius > 0)) return;
    IThreadSpecificMethod::ObjectIterator& it = method.getObjectsInSphere(center, radius);
    while (it.hasNext()) {
        GameObject* object = it.next();
        const ulk::vector4& p = object->getPosition();
        const float dx = p.x - center.x;
        const float dy = p.y - center.y;
        const float dz = p.z - center.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The exact distance decides here, whatever the sphere query returned; the negated test
        // also drops a NaN distance.
        if (!(d <= radius)) continue;
        // With strength 0.7 and radius 200, an object at distance 100 gets 0.7 - 0.5 = 0.2. Beyond
        // 140 the value turns negative and is clamped, as it would otherwise pull objects inward.
        float m = strength - d / radius;
        if (m < 0) m = 0;
        // At the exact centre there is no direction to divide out, so the push goes along +x.
        ulk::vector4 accel(m, 0, 0, 1);
        if (d > 0) accel = ulk::vector4(dx / d * m, dy / d * m, dz / d * m, 1);
        method.sendAccelMessage(nullptr, object, accel);
    }
}

void applyDefaultBlast(IThreadSpecificMethod& method, const ulk::vector4& center) {
    applyBlast(method, center, 200.0f, 0.7f);
}

void destroyAllEnemies(IThreadSpecificMethod& method) {
    IThreadSpecificMethod::ObjectIterator& it = method.getObjects();
    while (it.hasNext()) {
        GameObject* object = it.next();
        if (object->getKind() & kKindEnemy) method.sendDestroyMessage(nullptr, object, 1);
    }
}

void takeCollisionDamage(const CollideMessage& message, GameObject& receiver, float amount) {
    GameObject* sender = message.sender;
    if (!sender) return;
    const uint16_t kind = sender->getKind();
    // Passes only solids that are enemy or ground and not debris: solid plus enemy hurts, solid
    // alone or solid plus enemy plus fraction does not.
    if (!(kind & kKindSolid) || (kind & kKindFraction) || !(kind & (kKindEnemy | kKindGround))) return;
    if (IThreadSpecificMethod* method = receiver.getThreadSpecificMethod())
        method->sendDamageMessage(sender, &receiver, amount, nullptr);
}

void spawnFractions(const ulk::Box& box, const ulk::matrix44& matrix, int32_t count) {
    IGame* game = getCurrentGame();
    if (!game) return;
    for (int32_t i = 0; i < count; ++i) {
        GameObject* piece = createFraction();
        // Three numbers are drawn even when no piece was made, so these draws advance the
        // generator equally with or without a factory. Separate statements fix which draw goes to
        // which axis; the order of evaluating function arguments would not.
        const float r1 = game->getRandom();
        const float r2 = game->getRandom();
        const float r3 = game->getRandom();
        const ulk::vector4 local(box.min.x + r1 * (box.max.x - box.min.x), box.min.y + r2 * (box.max.y - box.min.y),
                                 box.min.z + r3 * (box.max.z - box.min.z), 1);
        if (!piece) continue;
        const ulk::vector4 position = ulk::matrix44::transform(matrix, local);
        if (IFraction* fraction = dynamic_cast<IFraction*>(piece)) {
            fraction->setPosition(position);
        } else {
            // Pieces without the IFraction interface get the position by method name, as a
            // ulk::vector4 inside the std::any.
            std::any value = position;
            piece->call("setPosition", &value);
        }
    }
}

// Needs a current OpenGL context with the world's matrices loaded. On failure out keeps its old
// value.
bool projectToScreen(const ulk::vector4& world, ulk::vector2& out) {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    GLdouble wx, wy, wz;
    if (gluProject(world.x, world.y, world.z, modelview, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
        return false;
    out.x = static_cast<float>(kScreenWidth * wx / viewport[2]);
    // Window y grows upward while the result grows downward: wy = 0 gives kScreenHeight, and wy
    // equal to the viewport height gives 0.
    out.y = static_cast<float>(kScreenHeight - kScreenHeight * wy / viewport[3]);
    return true;
}

void drawScreenQuad(const ulk::vector2& a, const ulk::vector2& b, const ulk::vector2& p, const ulk::vector2& q) {
    ulk::ScreenMatrixSaver saver(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    // The v coordinates run against y: p.y takes b.y and q.y takes a.y.
    glTexCoord2f(a.x, b.y);
    glVertex2f(p.x, p.y);
    glTexCoord2f(a.x, a.y);
    glVertex2f(p.x, q.y);
    glTexCoord2f(b.x, a.y);
    glVertex2f(q.x, q.y);
    glTexCoord2f(b.x, b.y);
    glVertex2f(q.x, p.y);
    glEnd();
    // Sets fixed values instead of restoring earlier ones, so depth writes, depth test and
    // lighting are on afterwards whatever they were before.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

const SpriteVertex* makeQuadVertices(const BatchRecord& record) {
    // One static buffer serves every call: use or copy the vertices before the next call, and
    // don't call this from two threads at once.
    static SpriteVertex vertices[4];
    // A square of side 2 in the local yz plane. Corner (0, 1, 1) takes uMin, vMin and the opposite
    // corner (0, -1, -1) takes uMax, vMax.
    static const float corners[4][3] = {{0, 1, 1}, {0, -1, 1}, {0, -1, -1}, {0, 1, -1}};
    const float u[4] = {record.uMin, record.uMin, record.uMax, record.uMax};
    const float v[4] = {record.vMin, record.vMax, record.vMax, record.vMin};
    for (int i = 0; i < 4; ++i) {
        const ulk::vector4 p =
            ulk::matrix44::transform(record.matrix, ulk::vector4(corners[i][0], corners[i][1], corners[i][2], 1));
        SpriteVertex& out = vertices[i];
        out.u = u[i];
        out.v = v[i];
        for (int k = 0; k < 4; ++k) out.color[k] = record.color[k];
        out.x = p.x;
        out.y = p.y;
        out.z = p.z;
    }
    return vertices;
}

// Sorts larger z first, so 5 comes before 3. Equal z gives false both ways, as the strict ordering
// of std::sort requires.
bool compareBlockZ(boost::intrusive_ptr<BackgroundBlock> a, boost::intrusive_ptr<BackgroundBlock> b) {
    return a->getPosition().z > b->getPosition().z;
}

}  // namespace zorvan
