#pragma once
#include <cstdint>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Optional.h"
#include "zorvan/core/HaveBoxBound.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HaveTeam.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

class Laser;

// A moving layer that carries enemy parts; the ships build on it.
class ArmorShip : public HaveBoxBound<HaveVelocity<HaveDirection<HaveControler<Layer>>>> {
public:
    typedef HaveBoxBound<HaveVelocity<HaveDirection<HaveControler<Layer>>>> Base;

    ArmorShip() {}
    explicit ArmorShip(ulk::bistream& in) : Base(in) {}

    class Core;
    class Parts;
    class Fort;
};

// The vulnerable heart of a ship; pushes on it move the whole ship.
class ArmorShip::Core : public ChildEnemy {
public:
    typedef ChildEnemy Base;

    Core() : glow(0, 0, 0, 1) {}
    // base, glow
    void serialize(ulk::bostream& out) const override;
    explicit Core(ulk::bistream& in);

    void draw() override;
    void onAccel(AccelMessage* message) override;
    void onCollide(CollideMessage* message) override;
    // The enemy's destruction, then an impact for an ordinary one.
    void onDestroy(DestroyMessage* message) override;
    int32_t getFractionCount() override { return 0; }

    ulk::vector4 glow;  // emission colour
};

// An armour plate: lasers, the beam and homing rays do not hurt it.
class ArmorShip::Parts : public HaveDirection<ChildEnemy> {
public:
    typedef HaveDirection<ChildEnemy> Base;

    Parts() : glow(0, 0, 0, 1) {}
    // base, glow
    void serialize(ulk::bostream& out) const override;
    explicit Parts(ulk::bistream& in);

    void draw() override;
    void onDamage(DamageMessage* message) override;
    void onCollide(CollideMessage* message) override;

    ulk::vector4 glow;  // emission colour
};

// A gun emplacement: cools down, turns its barrel toward the nearest ship of
// another team inside its cone, charges and fires a laser.
class ArmorShip::Fort : public HaveTeam<HaveDirection<HaveParent<Optional>>> {
public:
    typedef HaveTeam<HaveDirection<HaveParent<Optional>>> Base;

    Fort();
    // base, laser id, group, aim, timer, glowLevel, coneAngle, state
    void serialize(ulk::bostream& out) const override;
    explicit Fort(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void fire();

    enum { kCooling = 0, kAiming = 1, kCharging = 2, kFiring = 3 };

    Laser* laser;
    int32_t group;
    ulk::vector4 aim;  // centre of the firing cone, in the parent's frame
    int32_t timer;
    float glowLevel;
    float coneAngle;  // degrees
    int32_t state;

private:
    void aimAtTarget();
};

// The axis, normalised with w = 0, becomes the fort's aim and its barrel.
void aimFort(const ulk::vector4& axis, ArmorShip::Fort* fort);

}  // namespace zorvan
