/*
 * Carries a ship through its life: timers, regeneration and locks on each update, replies to
 * touch, damage and death, the weapons, and the drawing. The weapons share state: beam is the
 * laser being held, lockMap the marked targets, lockCooldown the pause between locks, and
 * chargeLevel the strength of the push attack. A new ship registers itself with the Game and with
 * its Drawer. One read from a stream is complete only after reconstructLinkage has turned the
 * queued ids into pointers, in the order they were queued.
 */
#include "zorvan/actors/Player.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ulk/BoxCollision.h"
#include "ulk/CollisionDetector.h"
#include "ulk/MatrixSaver.h"
#include "ulk/text.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/LockOnMarker.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Player_Controler.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/TurnMath.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/ISession.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Team.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/net/NetServices.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(Player, "class zorvan::Player");
ZORVAN_REGISTER_OBJECT(Player::Drawer, "class zorvan::Player::Drawer");

namespace {
constexpr float kMaxLife = 300.0f;
// Points per update, shared by life, charge and the draining of recentDamage: twelve updates make
// one point.
constexpr float kRegeneration = 1.0f / 12.0f;
constexpr int32_t kMaxLocks = 50;
constexpr float kPi = 3.14159265358979f;
// Key, target id, marker id.
constexpr int64_t kLockBytes = 12;

// Game levels outside 0 to 4 take the nearest entry, so level 7 needs 280 points per charge level.
float chargePerLevelFor(int32_t level) {
    static const float kTable[] = {80, 130, 180, 230, 280};
    return kTable[std::clamp(level, 0, 4)];
}

ulk::vector4 along(const ulk::vector4& p, const ulk::vector4& d, float s) {
    return ulk::vector4(p.x + d.x * s, p.y + d.y * s, p.z + d.z * s, 1);
}

// Covers the fraction t of the remaining gap, so repeated calls close in ever more slowly: from 0
// to 1 with t = 0.1 gives 0.1, then 0.19.
void toward(ulk::vector4& c, const ulk::vector4& goal, float t) {
    c.x += (goal.x - c.x) * t;
    c.y += (goal.y - c.y) * t;
    c.z += (goal.z - c.z) * t;
    c.w += (goal.w - c.w) * t;
}

void material(GLenum what, const ulk::vector4& c) {
    const GLfloat v[4] = {c.x, c.y, c.z, c.w};
    glMaterialfv(GL_FRONT_AND_BACK, what, v);
}

// The lock-capacity ring around the ship: one dim vertex per lock.
void drawRing(const Player& ship, const ulk::vector4& color) {
    ulk::ModelviewMatrixSaver saved;
    const ulk::vector4& p = ship.getPosition();
    glTranslatef(p.x, p.y, p.z);
    // Turns 4 degrees per frame about the ship's facing; the saver undoes both this and the
    // translation at the end of the function.
    glRotatef(static_cast<float>(ship.frameCount) * 4.0f, ship.direction.x, ship.direction.y, ship.direction.z);
    const int locks = static_cast<int>(ship.lockMap.size());
    // Fifty vertices 7.2 degrees apart make the full circle. The 50 matches kMaxLocks, so a full
    // lock map dims the whole ring.
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 50; ++i) {
        const float a = 7.2f * static_cast<float>(i) * kPi / 180.0f;
        glColor4f(color.x, color.y, color.z, i < locks ? 0.2f : 1.0f);
        glVertex3f(20.0f * std::cos(a), 20.0f * std::sin(a), 0.0f);
    }
    glEnd();
}

// Draws the two z faces as loops and joins them with four edges. The push attack box has no height
// in z, so there both faces fall together into one flat rectangle.
void wireBox(const ulk::Box& b) {
    const float x0 = b.min.x, x1 = b.max.x, y0 = b.min.y, y1 = b.max.y, z0 = b.min.z, z1 = b.max.z;
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x0, y1, z0);
    glEnd();
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z1);
    glVertex3f(x1, y0, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z1);
    glEnd();
    glBegin(GL_LINES);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y0, z1);
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y0, z1);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z0);
    glVertex3f(x0, y1, z1);
    glEnd();
}

void screenQuad(const ulk::vector4& color, float x0, float y0, float x1, float y1) {
    glColor4f(color.x, color.y, color.z, color.w);
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(x0, y0), ulk::vector2(x1, y1));
}

// The colour of another participant's ship as the local one sees it:
// white without a local team.
ulk::vector4 sideColor(const Player& ship, const ulk::vector4& own, const ulk::vector4& foe) {
    ITeam* localTeam = getLocalTeam();
    // The local ship is white to its own player as well; own and foe colours go to the others.
    if (!localTeam || ship.isLocal()) return ulk::vector4(1, 1, 1, 1);
    return ship.getTeam() == localTeam ? own : foe;
}

bool inLocalTeam(const Player& ship) {
    ITeam* localTeam = getLocalTeam();
    // Without a local team every ship counts as one's own, so such a viewer sees the charge
    // displays of all ships.
    return !localTeam || ship.getTeam() == localTeam;
}
}  // namespace

// The box is in ship space with x pointing forwards: level 2 reaches 280 ahead and 84 to either
// side. Levels are clamped to 1 to 3, so level 0 would get the box of level 1.
ulk::Box getPushAttackBox(int32_t level) {
    const float length[] = {200, 280, 360};
    const float half[] = {60, 84, 108};
    const int i = std::clamp(level, 1, 3) - 1;
    return ulk::Box(ulk::vector4(length[i], half[i], 0, 1), ulk::vector4(0, -half[i], 0, 1));
}

const ulk::vector4& getChargeLevelColor(int32_t level) {
    static const ulk::vector4 kColors[] = {ulk::vector4(1, 1, 1, 0.2f), ulk::vector4(0.2f, 0.2f, 1, 1),
                                           ulk::vector4(0.4f, 0.1f, 0.6f, 1), ulk::vector4(1, 0.2f, 0.2f, 1)};
    return kColors[std::clamp(level, 0, 3)];
}

// Needs a current Game, which the initialiser list already asks for its level. The ship starts
// with 300 updates of invincibility, and sid must be set before the team is looked up by it.
Player::Player(ISession& session, const boost::intrusive_ptr<IControler>& c)
    : sid(session.getSID()), name(session.getName()), color(session.getColor()), damageFlash(nullptr),
      beam(nullptr), lastAttacker(nullptr), attackerTime(0), frameCount(0), invincibleTime(300), lockCooldown(0),
      speed(3.0f), recentDamage(0), charge(0), chargeLevel(0),
      chargePerLevel(chargePerLevelFor(getCurrentGame()->getLevel())), direction(1, 0, 0, 1), emission(1, 1, 1, 1),
      lifeBarColor(1, 1, 1, 0), levelColor(1, 1, 1, 0) {
    muzzleLight.setDiffuse(ulk::vector4(0, 0, 0, 1));
    muzzleLight.setSpecular(ulk::vector4(0, 0, 0, 1));
    muzzleLight.setConstantAttenuation(1);
    muzzleLight.setLinearAttenuation(0.02f);
    life = kMaxLife;
    setBox(ulk::Box(ulk::vector4(7, 7, 7, 1)));
    setRadius(5);
    setTeam(findTeamBySID(sid));
    setControler(c);
    getCurrentGame()->addObject(this);
    Drawer::getInstance()->add(this);
    damageFlash = new DamageFlash(this);
}

Player::~Player() {}

Player* Player::create(ISession& session) {
    // The trail exists before the first ship reports to it.
    BlueBlur::getInstance();
    // The constructor has already added the ship to the Game, so the returned pointer is for use
    // and not for deleting.
    return new Player(session, new Player_Controler(session));
}

void Player::serialize(ulk::bostream& out) const {
    PlayerBase::serialize(out);
    ulk::writeInt32(out, static_cast<uint32_t>(lockMap.size()));
    // A lock takes three 4-byte values, which is what kLockBytes states; the reading side checks
    // the count against that size.
    for (const LockMap::value_type& entry : lockMap) {
        ulk::writeInt32(out, entry.first);
        ulk::writeInt32(out, getObjectId(entry.second.target));
        // A mark whose target died this frame may already be back in its
        // pool (its drawer can step after the target's death and before
        // this ship's next update): it is written as none.
        const bool markLives = entry.second.marker && entry.second.target && !entry.second.target->isDead();
        ulk::writeInt32(out, markLives ? entry.second.marker->getId() : 0u);
    }
    // These three ids follow those of the locks, and reconstructLinkage takes them back in this
    // same order.
    ulk::writeInt32(out, getObjectId(damageFlash));
    ulk::writeInt32(out, getObjectId(beam));
    ulk::writeInt32(out, getObjectId(lastAttacker));
    ulk::writeInt32(out, sid);
    ulk::writeString(out, name);
    ulk::writeVector4(out, color);
    ulk::writeInt32(out, attackerTime);
    ulk::writeInt32(out, frameCount);
    ulk::writeInt32(out, invincibleTime);
    ulk::writeInt32(out, lockCooldown);
    ulk::writeValue(out, speed);
    ulk::writeValue(out, recentDamage);
    ulk::writeValue(out, charge);
    ulk::writeInt32(out, chargeLevel);
    ulk::writeValue(out, chargePerLevel);
    ulk::writeVector4(out, direction);
    ulk::writeVector4(out, emission);
    ulk::writeVector4(out, lifeBarColor);
    ulk::writeVector4(out, levelColor);
    muzzleLight.serialize(out);
}
Player::Player(ulk::bistream& in)
    : PlayerBase(in), sid(0), damageFlash(nullptr), beam(nullptr), lastAttacker(nullptr), attackerTime(0),
      frameCount(0), invincibleTime(0), lockCooldown(0), speed(3.0f), recentDamage(0), charge(0), chargeLevel(0),
      chargePerLevel(80), direction(1, 0, 0, 1), emission(1, 1, 1, 1), lifeBarColor(1, 1, 1, 0),
      levelColor(1, 1, 1, 0) {
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "Player::Player()");
    // Checked before the loop, so that an absurd count is refused instead of being worked through.
    if (!ulk::checkCount(in, count, kLockBytes))
        throw Error("Player::Player() : bad lock count " + std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        ulk::readInt32(in, key);
        // The two ids, target and then marker, go to the linkage queue. The entry itself holds
        // null pointers until reconstructLinkage fills them.
        readLinkageId(in);
        readLinkageId(in);
        checkRead(in, "Player::Player()");
        // A key twice would pair the ids queued with the wrong entries.
        if (!lockMap.emplace(key, Lock{nullptr, nullptr}).second)
            throw Error("Player::Player() : lock key " + std::to_string(key) + " twice");
    }
    readObjectIds(in, 3);
    ulk::readInt32(in, sid);
    ulk::readString(in, name);
    ulk::readVector4(in, color);
    ulk::readInt32(in, attackerTime);
    ulk::readInt32(in, frameCount);
    ulk::readInt32(in, invincibleTime);
    ulk::readInt32(in, lockCooldown);
    ulk::readValue(in, speed);
    ulk::readValue(in, recentDamage);
    ulk::readValue(in, charge);
    ulk::readInt32(in, chargeLevel);
    ulk::readValue(in, chargePerLevel);
    ulk::readVector4(in, direction);
    ulk::readVector4(in, emission);
    ulk::readVector4(in, lifeBarColor);
    ulk::readVector4(in, levelColor);
    // The light reports failure through its return value; marking the stream lets the following
    // check cover it too.
    if (!muzzleLight.deserialize(in)) in.markFailed();
    checkRead(in, "Player::Player()");
    // The charge loop needs a positive step to end.
    if (!(chargePerLevel > 0) || !std::isfinite(chargePerLevel))
        throw Error("Player::Player() : bad charge per level");
    // setCharge uses the level to index its three sounds, so a negative level from a stream would
    // reach outside that table.
    if (chargeLevel < 0 || chargeLevel > 3) throw Error("Player::Player() : bad charge level");
}

void Player::reconstructLinkage() {
    PlayerBase::reconstructLinkage();
    // The drawer is looked up only when there are markers to find: making
    // one here would give this machine an object the writer did not have.
    // A mark written as none (its target died) stays none; the lock goes at
    // the next update, as on the writer.
    LockOnMarker::Drawer* markers = nullptr;
    for (LockMap::value_type& entry : lockMap) {
        // The queue is first in, first out: two ids per lock, then the three single ones. Skipping
        // one would shift all that follow.
        entry.second.target = ReconstructLinkage<Solid>();
        const uint32_t markerId = popLinkageId();
        entry.second.marker = nullptr;
        if (markerId == 0) {
            // A mark may be missing just for a target that is there and dead. No target at all, or
            // a live one without a mark, means a broken stream.
            if (!entry.second.target || !entry.second.target->isDead()) throw Error("Player::reconstructLinkage()");
            continue;
        }
        if (!markers) markers = LockOnMarker::Drawer::getInstance();
        entry.second.marker = markers->findItem(markerId);
        if (!entry.second.marker) throw Error("Player::reconstructLinkage()");
    }
    damageFlash = ReconstructLinkage<DamageFlash>();
    beam = ReconstructLinkage<GLaser>();
    lastAttacker = ReconstructLinkage<IPlayer>();
}

bool Player::isLocal() const {
    IGame* game = getCurrentGame();
    return game && game->getLocalPlayerSID() == sid;
}

// Caps at the top only; values below zero pass through.
void Player::setLife(float value) { life = std::min(value, kMaxLife); }

// Turns charge into levels and keeps the remainder. With 80 per level, a charge of 100 at level 0
// becomes level 1 with 20 left; exactly 80 does not yet step up.
void Player::setCharge(float value) {
    // At the top level new charge is ignored, until pushAttack sets the level back to 0.
    if (chargeLevel >= 3) return;
    const int32_t before = chargeLevel;
    charge = value;
    while (charge > chargePerLevel) {
        // Reached when one call fills the last level with charge to spare: 500 at 80 per level
        // leaves 260 at level 3. Setting it to zero is what ends the loop.
        if (chargeLevel >= 3) {
            charge = 0;
            continue;
        }
        charge -= chargePerLevel;
        ++chargeLevel;
        if (isLocal()) {
            static const char* const kSounds[] = {"charge1.wav", "charge2.wav", "charge3.wav"};
            if (IResource* resource = getActorResource()) resource->getSound(kSounds[chargeLevel - 1])->play(6, 0);
        }
    }
    // One flash per call, however many levels were gained.
    if (chargeLevel != before) emission = ulk::vector4(2, 0.5f, 2, 1);
}

void Player::move(const ulk::vector4& d) {
    const ulk::vector4 p = getPosition();
    // The factor pulls the ship back to the plane z = 0: a height of 10 is 9.7 after one call
    // without vertical movement.
    setPosition(ulk::vector4(p.x + d.x, p.y + d.y, (p.z + d.z) * 0.97f, 1));
}

void Player::step() {
    PlayerBase::step();
    // Comes last so that the collision shape takes in whatever the base's step changed.
    updateCollision();
}

std::string Player::describe() const {
    return PlayerBase::describe() + formatText("  session_id: %d\n  name: %s\n", sid, name.c_str());
}

void Player::onUpdate(UpdateMessage* message) {
    // Spin, after the controller's input step.
    PlayerBase::onUpdate(message);

    // Dropped as soon as the attacker is dead, so that the pointer is not used after that ship has
    // been released.
    if (lastAttacker && lastAttacker->isDead()) lastAttacker = nullptr;
    // Counts down the 1200 updates set by onDamage. Only the step onto 0 clears the attacker; a
    // count already below zero just runs on with nobody to forget.
    if (--attackerTime == 0) lastAttacker = nullptr;

    const ulk::Box& area = getGlobalsBox2();
    ulk::vector4 p = getPosition();
    // A ship outside the area is led back by its speed and not clamped: 10 units past the edge at
    // speed 3 takes four updates.
    if (p.x < area.min.x)
        p.x += speed;
    else if (p.x > area.max.x)
        p.x -= speed;
    if (p.y < area.min.y)
        p.y += speed;
    else if (p.y > area.max.y)
        p.y -= speed;
    setPosition(p);

    ++frameCount;
    recentDamage = std::max(recentDamage - kRegeneration, 0.0f);
    lockCooldown = std::max(lockCooldown - 1, 0);
    invincibleTime = std::max(invincibleTime - 1, 0);

    // Full white lasts until 20 updates are left, then fades by 5 percent each time, so the end of
    // the protection shows beforehand. The colours of hits and level gains fade the same way.
    if (invincibleTime >= 20) {
        emission = ulk::vector4(1, 1, 1, 1);
    } else {
        emission.x *= 0.95f;
        emission.y *= 0.95f;
        emission.z *= 0.95f;
    }

    // Both go through the setters, which apply the life cap and turn charge into levels. At 80
    // points a level takes about 960 updates.
    setLife(getLife() + kRegeneration);
    setCharge(getCharge() + kRegeneration);

    ulk::vector4 diffuse = muzzleLight.getDiffuse();
    if (beam) {
        // Set again on each update while the beam is held, so lockOn refuses; the first update
        // after the release counts it down to 0.
        lockCooldown = 1;
        // The qualified call picks this base's setPosition directly and bypasses virtual dispatch.
        beam->HavePosition<IBullet>::setPosition(getPosition());
        beam->direction = direction;
        // Brightens twice as fast as it fades: 50 updates up to full blue, 100 back to dark.
        diffuse.z = std::min(diffuse.z + 0.02f, 1.0f);
        muzzleLight.setPosition(along(getPosition(), direction, 20));
    } else {
        diffuse.z = std::max(diffuse.z - 0.01f, 0.0f);
    }
    muzzleLight.setDiffuse(diffuse);

    // The muzzle light is the local participant's only.
    if (getConfig().exlight && diffuse.z > 0 && getLocalPlayer() == this)
        muzzleLight.enable();
    else if (muzzleLight.isEnabled())
        muzzleLight.disable();

    if (invincibleTime > 0) {
        lifeBarColor = ulk::vector4(0.1f, 0.1f, 1, 0.9f);
    } else {
        // Drifts back to white at 0.9 alpha, closing 5 percent of the gap per update, after a red
        // hit or the blue of invincibility.
        lifeBarColor.x += (1 - lifeBarColor.x) * 0.05f;
        lifeBarColor.y += (1 - lifeBarColor.y) * 0.05f;
        lifeBarColor.z += (1 - lifeBarColor.z) * 0.05f;
        lifeBarColor.w += (0.9f - lifeBarColor.w) * 0.05f;
    }
    toward(levelColor, getChargeLevelColor(chargeLevel), 0.1f);

    for (LockMap::iterator it = lockMap.begin(); it != lockMap.end();) {
        // A lock needs both ends alive. Clearing it here keeps lockOn and launchRays from working
        // with targets that died earlier.
        const Lock& lock = it->second;
        if (!lock.target || lock.target->isDead() || !lock.marker || lock.marker->dead)
            it = lockMap.erase(it);
        else
            ++it;
    }

    BlueBlur* blur = BlueBlur::getInstance();
    // Starts from the present centre, which stays in force when the ship cannot be projected.
    ulk::vector2 centre = blur->center;
    if (projectToScreen(getPosition(), centre)) blur->setCenter(centre);
    blur->add(this);
}

void Player::onCollide(CollideMessage* message) {
    // Moves the ship out of the contact by its depth, unless that would take it out of the area.
    // An invincible ship is not pushed.
    if (invincibleTime <= 0) {
        const ulk::vector4 p = along(getPosition(), message->normal, message->depth);
        if (getGlobalsBox2().contains(p)) setPosition(p);
    }
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    GameObject* partner = message->sender;
    // A touch costs 1 point. A fraction costs 10 and is destroyed, with this ship as the sender.
    float amount = 1.0f;
    if (isFraction(partner)) {
        method->sendDestroyMessage(this, partner, 0);
        amount = 10.0f;
    }
    // Sent as a message instead of lowering life here, so the invincibility check and the
    // bookkeeping in onDamage apply.
    method->sendDamageMessage(partner, this, amount, nullptr);
    PlayerBase::onCollide(message);
}

void Player::onDamage(DamageMessage* message) {
    // Ends everything, so an invincible ship neither collects recentDamage nor remembers an
    // attacker.
    if (invincibleTime > 0) return;
    if (dynamic_cast<GLaser*>(message->source)) {
        // A player's beam costs a third, credited to its owner.
        getThreadSpecificMethod()->sendDamageMessage(message->sender, this, message->amount * 0.33f, nullptr);
        return;
    }
    PlayerBase::onDamage(message);
    const float amount = message->amount;
    recentDamage += amount;
    // The total drains by one point in twelve updates, so it takes heavy damage in a short time to
    // reach 180. The ship then gets 120 updates of rest.
    if (recentDamage >= 180) {
        recentDamage = 0;
        invincibleTime = 120;
    }
    lifeBarColor = ulk::vector4(1, 0, 0, 1);
    emission = ulk::vector4(2, 0.3f, 0, 1);
    if (isLocal() && damageFlash) {
        const float f = amount <= 1 ? 0.5f : (amount <= 3 ? 0.75f : 1.2f);
        // Takes the larger value, so a light hit does not dim the flash of a heavier one.
        damageFlash->intensity = std::max(damageFlash->intensity, f);
    }
    if (IPlayer* attacker = toPlayer(message->sender)) {
        // Hits from one's own team are not remembered, so they earn no kill in onDestroy.
        if (attacker->getTeam() != getTeam()) {
            lastAttacker = attacker;
            attackerTime = 1200;
        }
    }
}

void Player::onDestroy(DestroyMessage* message) {
    PlayerBase::onDestroy(message);
    spawnExplodes(getPosition(), 1.5f);
    new BigImpact(getPosition());
    // The death counts whenever the ship has a team. The kill and the chat line also need an
    // attacker who is still remembered, that is, one from the last 1200 updates.
    if (ITeam* t = getTeam()) {
        t->addDeath(sid);
        if (lastAttacker) {
            if (ITeam* theirs = lastAttacker->getTeam()) theirs->addPlayerKill(lastAttacker->getSessionID());
            if (INetServices* services = getNetServices())
                services->addChatMessage("# " + lastAttacker->getName() + " killed " + name);
        }
    }
}

// The marks die with their owner and go back to their pool, while a dead
// ship still sits in the lists (and in a snapshot) until it is released:
// it must not keep pointers to them.
void Player::onKill(KillMessage* message) {
    lockMap.clear();
    PlayerBase::onKill(message);
}

// Weapons

void Player::fire() {
    // One beam at a time: while it is held, further calls change nothing.
    if (!beam) beam = new GLaser(this);
}

void Player::releaseBeam() {
    if (!beam) return;
    // The laser is told that it is released and not deleted here; clearing the pointer lets the
    // next fire make a new one.
    beam->released = true;
    beam = nullptr;
}

// Marks the nearest enemy that has no lock yet, searching in widening spheres and stopping at the
// first that yields one. With enemies at 200 and 400, the sphere of 150 is empty and that of 300
// finds the first, so the wider ones are not searched.
void Player::lockOn() {
    if (lockCooldown > 0 || lockMap.size() >= static_cast<size_t>(kMaxLocks)) return;
    static const float kRadii[] = {150, 300, 450, 600, 750};
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    const ulk::vector4 here = getPosition();
    Solid* chosen = nullptr;
    for (float radius : kRadii) {
        // The zero is not compared with: the first candidate is taken because chosen is still
        // null, and it sets best.
        float best = 0;
        IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInSphere(here, radius);
        while (it.hasNext()) {
            GameObject* object = it.next();
            if (!isEnemy(object)) continue;
            Solid* solid = toSolid(object);
            if (!solid) continue;
            const ulk::ICollision* shape = solid->getCollision();
            if (!shape || shape->getType() == 0) continue;
            // The key is the target's id, which gives one lock per target and makes repeated calls
            // spread over several enemies.
            if (lockMap.count(static_cast<int32_t>(solid->getId()))) continue;
            ulk::vector4 d = solid->getPosition();
            d -= here;
            const float distance = d.length();
            if (!chosen || distance < best) {
                chosen = solid;
                best = distance;
            }
        }
        if (chosen) break;
    }
    if (!chosen) return;
    LockOnMarker* marker = TCache<LockOnMarker>::getInstance().create();
    marker->owner = this;
    marker->target = chosen;
    lockMap[static_cast<int32_t>(chosen->getId())] = Lock{chosen, marker};
    // Holds off the next lock until an update has counted this down.
    lockCooldown = 1;
}

void Player::launchRays() {
    const ulk::vector4 axis(direction.x, direction.y, direction.z, 0);
    // The rays start 20 units ahead of the ship but leave backwards at 15, fanned around that
    // direction.
    ulk::vector4 v(-15 * direction.x, -15 * direction.y, -15 * direction.z, 1);
    const ulk::vector4 start = along(getPosition(), direction, 20);
    int k = 0;
    for (LockMap::value_type& entry : lockMap) {
        Ray* ray = new Ray(start, this, v, entry.second.target);
        // A dead target's mark may be gone already; it dies with the target.
        if (entry.second.marker && entry.second.target && !entry.second.target->isDead()) entry.second.marker->owner = ray;
        // The fan: 0, -1.5, +1.5, -3, +3, ... degrees from straight back.
        if (k % 2 == 0) v = turnAboutZ(v, 1.5f);
        // Half a turn about the facing mirrors the sideways part. After the first ray 1.5 becomes
        // -1.5; the next pass flips it to +1.5; the one after widens it to 3 and flips it to -3.
        v = turnAbout(v, 180.0f, axis);
        ++k;
    }
    lockCooldown = 5;
    // Drops the pointers only; the marks of live targets now have their rays as owners.
    lockMap.clear();
    muzzleLight.setDiffuse(ulk::vector4(0, 0, 1, 1));
}

void Player::pushAttack() {
    // Needs at least one full level; a partly filled first level does nothing and is not spent.
    if (chargeLevel <= 0) return;
    new DirectionalImpact(getPosition(), direction);

    ulk::matrix44 m;
    // Places the attack box at the ship and turns it along the facing. The collision needs the
    // inverse as well.
    m.translate(getPosition());
    m.alignToDirectionUpright(direction);
    ulk::matrix44 inverse = m;
    inverse.invert();
    ulk::BoxCollision attack;
    attack.setBox(getPushAttackBox(chargeLevel));
    attack.setMatrix(m);
    attack.setInverseMatrix(inverse);

    IThreadSpecificMethod* method = getThreadSpecificMethod();
    const ulk::vector4 here = getPosition();
    ulk::CollisionDetector detector;
    IThreadSpecificMethod::ObjectIterator& it = method->getObjectsInBox(attack.getBoundingBox());
    // The candidates are gathered first, so the walk through the shared iterator is over before
    // any message is sent.
    std::vector<GameObject*> found;
    while (it.hasNext()) found.push_back(it.next());
    for (GameObject* object : found) {
        Solid* solid = toSolid(object);
        if (!solid || solid == this) continue;
        ulk::vector4 toObject = solid->getPosition();
        toObject -= here;
        // Keeps what lies ahead of the ship. Written as a negated comparison, it also skips a
        // result that is not a number.
        if (!(dot(direction, normalize(toObject)) > 0)) continue;
        const ulk::ICollision* shape = solid->getCollision();
        if (!shape || !detector.detect(attack, *shape)) continue;
        // The push spreads from a point 250 behind the ship, so targets are thrown mostly
        // forwards. One 150 straight ahead is 400 from that point and gets 400 / 100 + 8.5 = 12.5;
        // farther ones get more.
        const float qx = here.x - 250 * direction.x;
        const float qy = here.y - 250 * direction.y;
        ulk::vector4 w(solid->getPosition().x - qx, solid->getPosition().y - qy, 0, 1);
        const float strength = w.length() / 100 + 8.5f;
        w.normalize();
        method->sendAccelMessage(this, solid, ulk::vector4(w.x * strength, w.y * strength, 0, 1));
    }
    // Spends all levels at once, but the points collected towards the next one stay in charge.
    chargeLevel = 0;
    lockCooldown = 5;
}

// The argument is a direction and not a place; its length does not matter, and a zero vector is
// ignored.
void Player::turnToward(const ulk::vector4& target) {
    ulk::vector4 u = target;
    u.w = 0;
    if (u.x * u.x + u.y * u.y + u.z * u.z == 0) return;
    u.normalize();
    ulk::vector4 gap(u.x - direction.x, u.y - direction.y, u.z - direction.z, 0);
    // Close enough, at about 0.6 degrees, so the facing is left alone.
    if (gap.length() < 0.01f) return;
    const ulk::vector4 side(-u.y, u.x, 0, 0);  // u turned by +90 degrees
    // Picks the shorter way round. Facing (1, 0) with (0, 1) wanted, side is (-1, 0), the dot
    // product is negative and the step is +6.
    const float step = dot(direction, side) > 0 ? -6.0f : 6.0f;
    direction = turnAboutZ(direction, step);
}

// Drawing

void Player::draw() {
    material(GL_DIFFUSE, color);
    material(GL_AMBIENT, color);
    const bool glow = emission.w > 0.02f;
    if (glow) material(GL_EMISSION, emission);
    drawBox();
    if (glow) material(GL_EMISSION, ulk::vector4(0, 0, 0, 1));
    // These are GL's default material values, so later objects do not inherit the ship's colour.
    material(GL_DIFFUSE, ulk::vector4(0.8f, 0.8f, 0.8f, 1));
    material(GL_AMBIENT, ulk::vector4(0.2f, 0.2f, 0.2f, 1));

    const ulk::vector4 ring = sideColor(*this, ulk::vector4(0.3f, 0.3f, 1, 1), ulk::vector4(1, 0.3f, 0.3f, 1));
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    drawRing(*this, ring);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const ulk::vector4& p = getPosition();
    const ulk::vector4 tip = along(p, direction, 100);
    glBegin(GL_LINES);
    glColor4f(ring.x, ring.y, ring.z, ring.w);
    glVertex3f(p.x, p.y, p.z);
    // Alpha 0 at the far end makes the aiming line fade out over its 100 units.
    glColor4f(ring.x, ring.y, ring.z, 0);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();

    drawSpritePlane(along(p, direction, 20), "flare.png", ulk::vector4(20, 20, 20, 1),
                    static_cast<float>(frameCount) * 0.33f);

    if (chargeLevel > 0 && inLocalTeam(*this)) {
        ulk::ModelviewMatrixSaver saved;
        ulk::matrix44 m;
        m.translate(p);
        m.alignToDirectionUpright(direction);
        glMultMatrixf(m.m);
        glDisable(GL_LIGHTING);
        // Without the depth test the outline shows through whatever stands in front of it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        const int32_t frame = getCurrentGame() ? getCurrentGame()->getFrame() : 0;
        // Swings between 0.2 and 0.8 over 144 frames; a team mate's outline has a quarter of that.
        // The Game's frame is used, so all ships pulse in step.
        float alpha = (std::sin(static_cast<float>(frame) * 2.5f * kPi / 180.0f) + 1) * 0.3f + 0.2f;
        if (!isLocal()) alpha *= 0.25f;
        const ulk::vector4& c = getChargeLevelColor(chargeLevel);
        glColor4f(c.x + 0.2f, c.y + 0.2f, c.z + 0.2f, alpha);
        wireBox(getPushAttackBox(chargeLevel));
        glEnable(GL_DEPTH_TEST);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

void Player::drawOverlay() {
    ulk::vector2 s(320, 240);
    projectToScreen(getPosition(), s);
    // Keeps the label of a ship outside the view at the screen's edge. At x = 25 the bar starts at
    // 0, at x = 610 it ends at 635 of 640.
    s.x = std::clamp(s.x, 25.0f, 610.0f);
    s.y = std::clamp(s.y, -5.0f, 440.0f);
    const ulk::vector4 c = sideColor(*this, ulk::vector4(0.4f, 0.4f, 1, 1), ulk::vector4(1, 0.4f, 0.4f, 1));
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    drawRing(*this, c);

    // From here on coordinates are screen units; the ring above is placed in the world and has to
    // be drawn before this.
    ulk::ScreenMatrixSaver screen(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(c.x, c.y, c.z, c.w);
    if (ovo::App* app = ovo::getApp()) {
        const float left = s.x - 30, top = s.y + 10;
        ovo::drawText(app->getDefaultFont(), ulk::toWideStringReplacing(name), ovo::Rect(left + 640, left, top, top + 480), 1);
    }
    glDisable(GL_TEXTURE_2D);

    const float x0 = s.x - 25, y0 = s.y + 32;
    screenQuad(ulk::vector4(0, 0, 0, 0.5f), x0, y0, x0 + 50, y0 + 5);
    // The fill stays one unit inside the frame: at 150 of 300 life it runs from x0 + 1 to x0 + 24.
    screenQuad(lifeBarColor, x0 + 1, y0 + 1, x0 + 50 * getLife() / kMaxLife - 1, y0 + 4);
    if (inLocalTeam(*this)) {
        const float y1 = y0 - 5;
        const float part = charge / chargePerLevel;
        screenQuad(ulk::vector4(0, 0, 0, 0.5f), x0, y1, x0 + 50, y1 + 4);
        if (chargeLevel == 0) {
            screenQuad(getChargeLevelColor(0), x0 + 1, y1 + 1, x0 + 50 * part - 1, y1 + 3);
        } else {
            // A full bar in the present level's colour lies underneath, and the next level's
            // colour grows over it. Level 3 has no next colour and stays plain.
            screenQuad(getChargeLevelColor(chargeLevel), x0 + 1, y1 + 1, x0 + 49, y1 + 3);
            if (chargeLevel < 3)
                screenQuad(getChargeLevelColor(chargeLevel + 1), x0 + 1, y1 + 1, x0 + 50 * part - 1, y1 + 3);
        }
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

void Player::Drawer::draw() {
    // Dead ships stay in the list until they are released, so they are skipped here.
    for (Player* ship : objects)
        if (!ship->isDead()) ship->drawOverlay();
}

}  // namespace zorvan
