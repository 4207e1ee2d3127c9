#pragma once
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/EnemyControler.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

class IPlayer;

// The smallest enemy: a glowing cube with four fins that fades in, lunges
// at the players and can be pushed into other enemies to ram them.
class Zab : public HaveVelocity<Enemy> {
public:
    typedef HaveVelocity<Enemy> Base;

    // A fin; glow and alpha are copied from the body every frame.
    class Parts : public ChildEnemy {
    public:
        Parts();
        // base, glow (4 floats), alpha (float)
        void serialize(ulk::bostream& out) const override;
        explicit Parts(ulk::bistream& in);

        void draw() override;
        void onDamage(DamageMessage* message) override;
        void onCollide(CollideMessage* message) override;

        ulk::vector4 glow;
        float alpha;
    };

    explicit Zab(const boost::intrusive_ptr<IControler>& controler);

    // base, 4 part ids, pusher id, glow (4 floats), alpha (float)
    void serialize(ulk::bostream& out) const override;
    explicit Zab(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 1.0f; }
    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    // A beam of the enemies' own leaves it untouched.
    void onDamage(DamageMessage* message) override;
    void onCollide(CollideMessage* message) override;
    void onAccel(AccelMessage* message) override;
    void setGroup(uint32_t group) override;
    void upgrade() override;

    Parts* parts[4];
    IPlayer* pusher;
    ulk::vector4 glow;
    float alpha;
};

typedef EnemyControler<Zab> Zab_Controler;

// Lunges at the nearest ship from frame 60 to 78.
class Zab_Rush : public Zab_Controler {
public:
    explicit Zab_Rush(bool drift = false) : counter(0), drift(drift) {}
    // object id, counter (4 bytes), drift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Zab_Rush(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;

    int32_t counter;
    bool drift;
};

// Lunges along a fixed direction from frame 60 to 74.
class Zab_Straight : public Zab_Controler {
public:
    Zab_Straight() : counter(0), direction(0, 0, 0, 1), drift(false) {}
    // object id, counter (4 bytes), direction (4 floats), drift (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Zab_Straight(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;

    int32_t counter;
    ulk::vector4 direction;
    bool drift;
};

}  // namespace zorvan
