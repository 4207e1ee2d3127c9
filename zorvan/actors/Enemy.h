#pragma once
#include <cstdint>

#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/HaveBoxBound.h"
#include "zorvan/core/HaveBoxCollision.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HaveHitFlash.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/IEnemy.h"

namespace zorvan {

typedef HaveBoxBound<HaveParent<HaveBoxCollision<HaveHitFlash<Box<HaveControler<HavePosition<Breakable<IEnemy>>>>>>>>
    EnemyChain;

// Base of every breakable enemy body and of the parts hanging on enemies:
// what its killer is paid, what its destruction leaves (debris and
// explosions by the volume of its body), the late-phase upgrade, and its
// removal when it leaves its bound (±1500).
class BasicEnemy : public EnemyChain {
public:
    typedef EnemyChain Base;
    // The class whose damage the hit-passing parts show.
    typedef BasicEnemy EnemyBase;

    // Registers with the Game.
    BasicEnemy();

    // chain (bound box last), chargeBonus (4 bytes), upgraded (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit BasicEnemy(ulk::bistream& in);

    // The frame's damage and attacker, the messages, then the collision box
    // follows the body.
    void step() override;
    void draw() override;
    // Destroyed, killed in the destroyer's name, the controller told, the
    // killing player paid; debris when the value is 0, explosions always.
    void onDestroy(DestroyMessage* message) override;
    // Strictly inside the bound by the body's centre, or a KillMessage with
    // no sender: removal without debris or credit.
    void checkBound() override;

    // Tougher and worth twice as much: life x 2.5 up to 50, else x 2.
    virtual void upgrade();
    // Difficulty x volume / 37.5^3, truncated.
    virtual int32_t getFractionCount();
    // Volume / 8000, truncated.
    virtual int32_t getExplodeCount();
    virtual void drawBody();
    // The body with a red emission.
    virtual void drawUpgraded();

    float chargeBonus;
    bool upgraded;
};

// An enemy attached to the stage's root layer.
class Enemy : public BasicEnemy {
public:
    Enemy();
    explicit Enemy(ulk::bistream& in) : BasicEnemy(in) {}
};

// The base of enemy parts: attached by its owner and never removed for
// leaving its bound.
class ChildEnemy : public BasicEnemy {
public:
    ChildEnemy() {}
    explicit ChildEnemy(ulk::bistream& in) : BasicEnemy(in) {}

    void checkBound() override {}
};

// The contact rule of mines and missiles: touching a solid that is not
// debris destroys the object in the partner's name, so a ship or bullet
// that touches it gets the credit.
void destroyOnSolidContact(GameObject& self, const CollideMessage& message);

}  // namespace zorvan
