#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

class ChildLayer;

// The six plates of a two-halved pod (the egg's; the laser turret borrows
// them): the half they hang on and their box.
struct PodPlate {
    int half;
    ulk::vector4 min;
    ulk::vector4 max;
};
extern const PodPlate kPodPlates[6];
// Moves a pod half along its own y, keeping the rest of its position.
void setHalfY(ChildLayer* half, float y);

// An armoured pod: a core inside six plates on two hinged halves. It glides
// in spinning, opens, attacks, closes and backs away out of the field.
class Egg : public HaveVelocity<HaveDirection<Enemy>> {
public:
    typedef HaveVelocity<HaveDirection<Enemy>> Base;

    // A plate: ground down by solid enemies and terrain, broken at once by
    // a very large solid.
    class Parts : public ChildEnemy {
    public:
        Parts() {}
        explicit Parts(ulk::bistream& in) : ChildEnemy(in) {}
        void onCollide(CollideMessage* message) override;
    };

    explicit Egg(const boost::intrusive_ptr<IControler>& controler);

    // base, 2 half ids, 6 plate ids, frame counter, shell state (4 bytes each)
    void serialize(ulk::bostream& out) const override;
    explicit Egg(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    // Only the controller moves it: its velocity is kept, never applied.
    void onUpdate(UpdateMessage* message) override;
    // Lets go of the halves it holds.
    void onKill(KillMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void onCollide(CollideMessage* message) override;
    float getDrawPriority() const override { return 1.1f; }
    void setGroup(uint32_t group) override;
    void upgrade() override;

    ChildLayer* halves[2];
    Parts* plates[6];
    int32_t frame;
    // 0 still, 1 opening, 2 closing.
    int32_t shellState;
};

class Egg_Controler : public EnemyControler<Egg> {
public:
    Egg_Controler() {}
    explicit Egg_Controler(ulk::bistream& in) : EnemyControler<Egg>(in) {}
    // The i-th plate, null once dead or out of range.
    Egg::Parts* getPart(int i) const { return i >= 0 && i < 6 ? object()->plates[i] : nullptr; }
};

// Approach (180 frames), attack (220), retreat (120), then gone without a
// trace. Egg_Missile and Egg_Laser change only the attack.
class Egg_Mine : public Egg_Controler {
public:
    explicit Egg_Mine(float distance = 300, bool drift = true)
        : counter(0), distance(distance), movement(0, 0, 0, 1), startDirection(0, 0, 0, 1), drift(drift), phase(0) {}
    // object id, counter (4 bytes), travel distance (float), movement,
    // start direction (4 floats each), drift (1 byte), phase (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit Egg_Mine(ulk::bistream& in);

    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;
    // From the two central plates, each while it is present.
    virtual void attack();

    int32_t counter;
    float distance;
    ulk::vector4 movement;
    ulk::vector4 startDirection;
    bool drift;
    int32_t phase;

protected:
    // The muzzle offset turned into the frame of the Egg's parent.
    ulk::vector4 muzzle(const ulk::vector4& offset) const;
};

class Egg_Missile : public Egg_Mine {
public:
    using Egg_Mine::Egg_Mine;
    explicit Egg_Missile(ulk::bistream& in) : Egg_Mine(in) {}
    void attack() override;
};

class Egg_Laser : public Egg_Mine {
public:
    using Egg_Mine::Egg_Mine;
    explicit Egg_Laser(ulk::bistream& in) : Egg_Mine(in) {}
    void attack() override;
};

}  // namespace zorvan
