#pragma once
#include <deque>

#include "ulk/PointCollision.h"
#include "ulk/vector.h"
#include "zorvan/actors/HaveTexture.h"
#include "zorvan/actors/IBullet.h"
#include "zorvan/core/HavePosition.h"

namespace zorvan {

// One point of the player's beam: emitted at the nose, it flies straight on.
struct BeamPoint {
    ulk::PointCollision collision;  // position and radius
    ulk::vector4 direction;
    int32_t life;  // 2 when emitted, 0 dead
};

// The player's main beam: while fired, a new point at the ship's nose each
// frame; the points fly on, are smoothed into a bending stream and hit what
// they touch.
class GLaser : public HaveTexture<HavePosition<IBullet>> {
public:
    typedef HaveTexture<HavePosition<IBullet>> Base;

    // Registers with the match.
    explicit GLaser(GameObject* owner);
    // base, points (count, then per point the shape, direction, life),
    // owner id, group, direction, damage, point radius, speed, released
    void serialize(ulk::bostream& out) const override;
    explicit GLaser(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 9.0f; }
    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    GameObject* getOwner() const override { return owner; }

    // Hit test of every live point, front to back.
    void collidePoints();

    std::deque<BeamPoint> points;  // newest at the front
    GameObject* owner;
    int32_t group;  // solids of this group are not hit (0: none)
    ulk::vector4 direction;
    float damage;
    float pointRadius;
    float speed;
    bool released;
};

}  // namespace zorvan
