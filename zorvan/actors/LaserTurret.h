#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/core/HaveDirection.h"

namespace zorvan {

class ChildLayer;
class Laser;

// A terrain-mounted gun: two hinged halves with six armour parts; it
// opens, charges a glow and fires a long laser. Terrain: no life, no
// charge bonus; gone when its parts are or when it meets other terrain.
class LaserTurret : public HaveDirection<ChildGround> {
public:
    typedef HaveDirection<ChildGround> Base;

    class Parts : public ChildGround {
    public:
        Parts() {}
        explicit Parts(ulk::bistream& in) : ChildGround(in) {}
        // Only debris hits reach the controller; terrain has no life.
        void onDamage(DamageMessage* message) override;
        void onCollide(CollideMessage* message) override;
    };

    // New turrets are only for tests and tools: the stages make none. The
    // halves and parts take the layout of the egg's shell.
    explicit LaserTurret(const boost::intrusive_ptr<IControler>& controler);

    // base, 2 half ids, 6 part ids, frame counter (4 bytes each), glow
    // (4 floats), shell state (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit LaserTurret(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onKill(KillMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    // The contact goes on to the parent; terrain destroys it.
    void onCollide(CollideMessage* message) override;
    float getDrawPriority() const override { return 1.1f; }
    void setGroup(uint32_t group) override;

    ChildLayer* halves[2];
    Parts* parts[6];
    int32_t frame;
    ulk::vector4 glow;
    // 0 still, 1 opening, 2 closing, 3 charging.
    int32_t shellState;
};

typedef EnemyControler<LaserTurret> LaserTurret_Controler;

// After its delay: opens, and fires its laser 120 frames later.
class LaserTurret_Normal : public LaserTurret_Controler {
public:
    explicit LaserTurret_Normal(int32_t delay = 0) : laser(nullptr), counter(0), delay(delay) {}
    // object id, laser id, counter, delay (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit LaserTurret_Normal(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    // A laser hanging on the turret: step 25, damage 0.5, growth 20.
    void fire();

    Laser* laser;
    int32_t counter;
    int32_t delay;
};

}  // namespace zorvan
