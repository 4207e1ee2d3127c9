#pragma once
#include "zorvan/actors/Particle.h"
#include "zorvan/actors/ParticleSet.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

// The sprite on a locked-on enemy: large and clear at first, it shrinks
// onto the enemy's centre and follows it until the enemy or its owner (the
// ship, then the ray launched at the enemy) dies. Pooled.
class LockOnMarker : public Particle {
public:
    class Drawer;

    // Joins the drawer and plays "lock.wav"; the caller sets target and owner.
    LockOnMarker();
    // Particle part, target id, owner id (4 bytes each), size (float)
    void serialize(ulk::bostream& out) const override;
    explicit LockOnMarker(ulk::bistream& in);
    void reconstructLinkage() override;

    void release() override;
    void step() override;
    void writeMatrix(BatchRecord& q) override;

    Solid* target;
    GameObject* owner;
    float size;  // also the sprite's scale
};

// Drawn after the other particle kinds, through everything.
class LockOnMarker::Drawer : public ParticleSet<LockOnMarker> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : ParticleSet<LockOnMarker>(in) {}
    float getDrawPriority() const override { return 11.0f; }
    void drawItems(const std::vector<BatchRecord*>& records) override;
};

}  // namespace zorvan
