#pragma once
#include <cstdint>

#include "ulk/Box.h"
#include "zorvan/actors/ArmorShip.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/Gears.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveInvincibleMode.h"
#include "zorvan/core/HaveTeam.h"

namespace zorvan {
namespace rule {
namespace team_fortress {

// A team's movable fortress: armour plates, two gates, a core, all on one
// layer that slides along its end of the arena to face the nearest enemy
// ship. When the core's life runs out it glows, sheds its pieces and ends.
class Fortress : public HaveTeam<ChildRotLayer> {
public:
    typedef HaveTeam<ChildRotLayer> Base;
    enum State { INTACT = 0, DESTROYED = 1 };

    // An armour or gate plate of terrain.
    class Parts : public HaveDirection<ChildGround> {
    public:
        typedef HaveDirection<ChildGround> PartsBase;
        Parts() : glow(0, 0, 0, 1) {}
        // base, glow
        void serialize(ulk::bostream& out) const override;
        explicit Parts(ulk::bistream& in);

        void draw() override;
        void onDestroy(DestroyMessage* message) override;

        ulk::vector4 glow;
    };

    // The target: its life is the team's. Beams do not hurt it; debris and
    // blocks that touch it are crushed.
    class Core : public HaveTeam<HaveInvincibleMode<ChildEnemy>> {
    public:
        typedef HaveTeam<HaveInvincibleMode<ChildEnemy>> CoreBase;
        explicit Core(float strength);
        // base, strength, bar colour
        void serialize(ulk::bostream& out) const override;
        explicit Core(ulk::bistream& in);

        void draw() override;
        void onUpdate(UpdateMessage* message) override;
        void onDestroy(DestroyMessage* message) override;
        void onDamage(DamageMessage* message) override;
        void onCollide(CollideMessage* message) override;
        // Life ran out: explosions only; the fortress destroys the object.
        void destroy(GameObject* killer) override;
        void updateGlow() override;

        // The life bar's full length: the level's base life times strength.
        float getFullLife() const;

        float strength;
        ulk::vector4 barColor;
    };

    // side: true for the fortress at x = -540, turned to face +x.
    static Fortress* build(bool side, float strength);

    // base, core id, 2 gear ids, 2 gate ids, 7 armour ids, 4 fort ids,
    // side, count, state, track
    void serialize(ulk::bostream& out) const override;
    explicit Fortress(ulk::bistream& in);
    void reconstructLinkage() override;

    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void updateMatrix(ulk::matrix44& m) override;
    void setTeam(ITeam* team) override;

    Core* getCore() const { return core; }
    Parts* getArmour(int i) const { return armour[i]; }
    Parts* getGate(int i) const { return gates[i]; }
    SmallGear* getGear(int i) const { return gears[i]; }
    ArmorShip::Fort* getFort(int i) const { return forts[i]; }
    int32_t getCount() const { return count; }
    int32_t getState() const { return state; }
    bool getSide() const { return side; }
    const ulk::Box& getTrack() const { return track; }

private:
    Fortress();
    void dropDeadPieces();
    void runDestruction(int32_t n);

    Core* core;
    SmallGear* gears[2];
    Parts* gates[2];
    Parts* armour[7];
    ArmorShip::Fort* forts[4];
    bool side;
    int32_t count;
    int32_t state;
    ulk::Box track;
};

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
