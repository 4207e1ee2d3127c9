#pragma once
#include <map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "ulk/Light.h"
#include "ulk/vector.h"
#include "zorvan/actors/BatchDrawer.h"
#include "zorvan/actors/HavePointCollision.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveSpinAttrib2.h"
#include "zorvan/core/HaveTeam.h"
#include "zorvan/core/IPlayer.h"

namespace zorvan {

class DamageFlash;
class GLaser;
class ISession;
class LockOnMarker;
class Player_Controler;

typedef HaveTeam<HavePointCollision<SpinningCube<Box<HaveControler<HavePosition<Breakable<IPlayer>>>>>>>
    PlayerBase;

// A participant's ship: a spinning cube with a life of 300, a weapon charge
// rising through three levels, the enemies it has locked on to and the
// beam it may be firing. Its controller turns the participant's input words
// into the weapon operations below.
class Player : public PlayerBase {
public:
    class Drawer;

    struct Lock {
        Solid* target;
        LockOnMarker* marker;
    };
    typedef std::map<int32_t, Lock> LockMap;

    // Registers with the match and joins the ships' drawer.
    Player(ISession& session, const boost::intrusive_ptr<IControler>& controler);
    // What the match's player factory builds: a ship steered by a new
    // controller that reads the session's input.
    static Player* create(ISession& session);
    ~Player() override;
    // base, locks (count, then key, target id, marker id), damage flash,
    // beam and last attacker ids, sid, name, colour, attacker time, frame
    // count, invincible time, lock cool-down, speed, recent damage, charge,
    // charge level, charge per level, direction, emission, life bar and
    // level colours, the muzzle light
    void serialize(ulk::bostream& out) const override;
    explicit Player(ulk::bistream& in);
    void reconstructLinkage() override;

    void step() override;
    void draw() override;
    std::string describe() const override;
    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    void onKill(KillMessage* message) override;
    void onDamage(DamageMessage* message) override;
    void onCollide(CollideMessage* message) override;
    float getDrawPriority() const override { return 9.0f; }

    int32_t getSessionID() const override { return sid; }
    std::string getName() const override { return name; }
    ulk::vector4 getDirection() const override { return direction; }
    int32_t getChargeLevel() const override { return chargeLevel; }
    float getCharge() const override { return charge; }
    void setCharge(float value) override;
    void setInvincibleTime(int32_t frames) override { invincibleTime = frames; }
    void setLife(float value) override;
    // The ship sinks back to the plane z = 0 as it moves.
    void move(const ulk::vector4& d) override;

    // Weapons, used by the controller.
    void fire();
    void lockOn();
    void launchRays();
    void pushAttack();
    void turnToward(const ulk::vector4& target);
    // Sets the beam's released flag and forgets it.
    void releaseBeam();

    // Name, life and charge bars in the 640 x 480 screen.
    void drawOverlay();

    bool isLocal() const;

    int32_t sid;
    std::string name;
    ulk::vector4 color;
    LockMap lockMap;
    DamageFlash* damageFlash;
    GLaser* beam;
    IPlayer* lastAttacker;  // last ship of another team that hurt this one
    int32_t attackerTime;
    int32_t frameCount;
    int32_t invincibleTime;
    int32_t lockCooldown;
    float speed;
    float recentDamage;
    float charge;
    int32_t chargeLevel;
    float chargePerLevel;
    ulk::vector4 direction;
    ulk::vector4 emission;
    ulk::vector4 lifeBarColor;
    ulk::vector4 levelColor;
    ulk::Light muzzleLight;
};

// Draws the ships' overlays after everything else.
class Player::Drawer : public BatchDrawer<Player> {
public:
    Drawer() {}
    explicit Drawer(ulk::bistream& in) : BatchDrawer<Player>(in) {}
    float getDrawPriority() const override { return 30.0f; }
    void draw() override;
};

// The push attack's box of a charge level (1 to 3) in the ship's frame.
ulk::Box getPushAttackBox(int32_t level);
// The colour of a charge level (0 to 3).
const ulk::vector4& getChargeLevelColor(int32_t level);

}  // namespace zorvan
