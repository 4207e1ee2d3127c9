#pragma once
#include <vector>

#include "ulk/vector.h"
#include "zorvan/actors/HaveTexture.h"
#include "zorvan/actors/IBullet.h"
#include "zorvan/actors/Optional.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveTeam.h"
#include "zorvan/core/IEffect.h"
#include "zorvan/core/IEnemy.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

// The straight beam of enemies and forts: it hangs on its parent, grows
// along the parent's facing every frame and is rebuilt each frame as a
// chain of sample points that ends at the first blocking solid.
class Laser : public HaveTexture<HaveTeam<HaveParent<HavePosition<IBullet>>>> {
public:
    typedef HaveTexture<HaveTeam<HaveParent<HavePosition<IBullet>>>> Base;

    // Registers with the match; the creator sets the parent and may change
    // step, damage and growth.
    explicit Laser(GameObject* owner);
    // base, points (count, 4 floats each), owner id, group, damage, length,
    // step, growth, max hits, released (1 byte), alpha
    void serialize(ulk::bostream& out) const override;
    explicit Laser(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 9.0f; }
    void draw() override;
    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;
    GameObject* getOwner() const override { return owner; }
    // The laser stays when its parent goes.
    void onParentDestroyed() override {}
    void onParentKilled() override {}

    void buildBeam();

    std::vector<ulk::vector4> points;  // this frame's samples
    GameObject* owner;
    int32_t group;
    float damage;
    float length;
    float step;  // sample spacing and probe radius
    float growth;
    int32_t maxHits;
    bool released;
    float alpha;
};

// A glowing emitter that glides into place and then fires a laser for a
// fixed time.
class LaserBit : public HaveDirection<HavePosition<IEffect>> {
public:
    typedef HaveDirection<HavePosition<IEffect>> Base;

    LaserBit();
    // base, laser id, owner id, age, start, destination, duration
    void serialize(ulk::bostream& out) const override;
    explicit LaserBit(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 1.1f; }
    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void fire();

    Laser* laser;
    Solid* owner;
    int32_t age;
    ulk::vector4 start;
    ulk::vector4 destination;
    int32_t duration;
};

// Registered with the match, placed at the position and facing the direction.
LaserBit* createLaserBit(const ulk::vector4& destination, Solid* owner, const ulk::vector4& position,
                         const ulk::vector4& direction, int32_t duration);

// An unseen organiser that lets laser bits out beside its owner every 10
// frames, in pairs spreading wider each time, count times.
class PararelLaser : public Optional {
public:
    typedef Optional Base;

    PararelLaser(const ulk::vector4& target, IEnemy* owner, float spacing, int32_t count);
    // base, owner id, direction, side, spacing, count, age, emitted
    void serialize(ulk::bostream& out) const override;
    explicit PararelLaser(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;

    IEnemy* owner;
    ulk::vector4 direction;
    ulk::vector4 side;
    float spacing;
    int32_t count;
    int32_t age;
    int32_t emitted;
};

}  // namespace zorvan
