/*
 * Builds a team's fortress from a core, plates, gates, forts and gears parented to one sliding
 * layer, then runs it through its life and its end. Fortress::onUpdate drives both phases: while
 * the core has life it slides the layer and places the gates, and once that life is gone it hands
 * a fresh count to runDestruction. The Core handles its own damage and colours but does not end
 * itself; its life value is the signal the fortress reads. Pieces are held as plain pointers, so
 * dead ones are cleared at the start of each live update, before they are used.
 */
#include "zorvan/rule/Fortress.h"

#include <GL/glew.h>

#include <algorithm>

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/actors/Shine.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/RuleBase.h"
#include "zorvan/rule/RuleServices.h"

namespace zorvan {
namespace rule {
namespace team_fortress {

ZORVAN_REGISTER_OBJECT(Fortress, "class zorvan::rule::team_fortress::Fortress");
ZORVAN_REGISTER_OBJECT(Fortress::Parts, "class zorvan::rule::team_fortress::Fortress::Parts");
ZORVAN_REGISTER_OBJECT(Fortress::Core, "class zorvan::rule::team_fortress::Fortress::Core");

namespace {

const float kCoreLife[5] = {200, 300, 400, 500, 600};

// Levels outside the table take its nearest end, so level 7 gives 600 and level -1 gives 200.
float coreLifeForLevel(int32_t level) { return kCoreLife[std::min(std::max(level, 0), 4)]; }

// Each component moved rate of the way to the target, alpha kept.
ulk::vector4 approach(const ulk::vector4& v, float r, float g, float b, float a, float rate) {
    const float dr = r - v.x;
    const float dg = g - v.y;
    const float db = b - v.z;
    // Alpha stays put only when the caller passes v.w as the target, as updateGlow does; the life
    // bar passes 0.9 and its alpha does move.
    const float da = a - v.w;
    return ulk::vector4(v.x + dr * rate, v.y + dg * rate, v.z + db * rate, v.w + da * rate);
}

// The null test on team matters: without it a failed team lookup would equal a null team and count
// as the local one.
bool isLocalTeam(const ITeam* team) {
    IGame* game = getCurrentGame();
    if (!game || !team) return false;
    return findTeamBySID(game->getLocalPlayerSID()) == team;
}

// Null and dead objects are skipped, so callers can pass a piece's slot without checking whether
// the piece is still there.
void sendDestroy(GameObject* object, uint32_t value) {
    if (!object || object->isDead()) return;
    IGame* game = getCurrentGame();
    if (game) game->getThreadSpecificMethod()->sendDestroyMessage(nullptr, object, value);
}

template <typename T>
void dropIfDead(T*& object) {
    if (object && object->isDead()) object = nullptr;
}

struct Plate {
    float ax, ay, az, bx, by, bz;
};
// The index of a plate is its identity: build stores it in armour under this index, the stream
// keeps that order, and runDestruction picks plates by it. Reordering the rows changes which plate
// falls when.
const Plate kArmour[7] = {
    {55, 130, 30, 150, -130, -30},   {100, 55, 50, -100, 210, -50},   {-70, 65, 60, -180, 170, -60},
    {-150, 55, 40, -250, 130, -40},  {100, -55, 50, -100, -210, -50}, {-70, -65, 60, -180, -170, -60},
    {-150, -55, 40, -250, -130, -40},
};
const Plate kGates[2] = {{-85, 0, 25, -165, 70, -25}, {-85, 0, 25, -165, -70, -25}};

}  // namespace

// Parts

void Fortress::Parts::serialize(ulk::bostream& out) const {
    PartsBase::serialize(out);
    ulk::writeVector4(out, glow);
}

Fortress::Parts::Parts(ulk::bistream& in) : PartsBase(in), glow(0, 0, 0, 1) {
    ulk::readVector4(in, glow);
    checkRead(in, "Parts::Parts()");
}

void Fortress::Parts::draw() {
    // Red alone decides whether the plate glows. That is enough for runDestruction, whose glow has
    // a positive red from its first counted frame on.
    if (glow.x > 0) {
        const GLfloat emission[4] = {glow.x, glow.y, glow.z, glow.w};
        static const GLfloat none[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT, GL_EMISSION, emission);
        PartsBase::draw();
        // Emission is OpenGL state that outlives this call; without the reset, whatever is drawn
        // next would glow as well.
        glMaterialfv(GL_FRONT, GL_EMISSION, none);
    } else {
        PartsBase::draw();
    }
}

void Fortress::Parts::onDestroy(DestroyMessage* message) {
    PartsBase::onDestroy(message);
    createMediumImpact(getPosition());
}

// Core

Fortress::Core::Core(float strength_) : strength(strength_), barColor(0, 0, 0, 1) {
    setBox(ulk::Box(ulk::vector4(50, 50, 50, 1)));
    setLife(coreLifeForLevel(currentLevel()) * strength);
}

void Fortress::Core::serialize(ulk::bostream& out) const {
    CoreBase::serialize(out);
    ulk::writeValue(out, strength);
    ulk::writeVector4(out, barColor);
}

Fortress::Core::Core(ulk::bistream& in) : CoreBase(in), strength(0), barColor(0, 0, 0, 1) {
    ulk::readValue(in, strength);
    ulk::readVector4(in, barColor);
    checkRead(in, "Core::Core()");
}

// Worked out from the current level at each call, by the same formula the constructor used for the
// starting life: level 2 with strength 1.5 gives 400 * 1.5 = 600.
float Fortress::Core::getFullLife() const { return coreLifeForLevel(currentLevel()) * strength; }

void Fortress::Core::draw() {
    if (invincible) {
        CoreBase::draw();
        return;
    }
    const bool mine = isLocalTeam(team);
    // Blue for the local player's own core, red for another team's. A core without a team counts
    // as another team's.
    const GLfloat diffuse[4] = {mine ? 0.3f : 1.0f, 0.3f, mine ? 1.0f : 0.3f, 1};
    static const GLfloat normal[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    CoreBase::draw();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, normal);
}

void Fortress::Core::onUpdate(UpdateMessage* message) {
    // The enemy's update with the parent following, then updateGlow.
    CoreBase::onUpdate(message);
    // The bar turns blue at once while invincible. Otherwise it moves 5 percent of the way back
    // per update, so the red set by onDamage fades gradually: green goes from 0 to 0.04 in the
    // first update.
    if (invincible)
        barColor = ulk::vector4(0.1f, 0.1f, 1, 0.9f);
    else
        barColor = approach(barColor, 0.8f, 0.8f, 1.0f, 0.9f, 0.05f);
}

void Fortress::Core::updateGlow() {
    ulk::vector4 next;
    if (invincible)
        next = approach(glowColor, 1, 1, 1, glowColor.w, 0.03f);
    else if (isLocalTeam(team))
        next = approach(glowColor, 0.4f, 0.4f, 1, glowColor.w, 0.03f);
    else
        next = approach(glowColor, 1, 0.4f, 0.4f, glowColor.w, 0.03f);
    setGlowColor(next);
}

// Both early returns come before the base handler, so an ignored hit neither costs life nor turns
// the bar red. A null source passes the casts and counts as an ordinary hit.
void Fortress::Core::onDamage(DamageMessage* message) {
    // The players' beam and homing shot leave the core untouched.
    if (dynamic_cast<GLaser*>(message->source) || dynamic_cast<Ray*>(message->source)) return;
    if (invincible) return;
    CoreBase::onDamage(message);
    barColor = ulk::vector4(1, 0, 0, 1);
}

void Fortress::Core::onCollide(CollideMessage* message) {
    GameObject* other = message->sender;
    // Debris and drifting blocks (the large block is a medium one too).
    if (other && ((other->getKind() & 0x800) || dynamic_cast<MediumBlock*>(other))) sendDestroy(other, 0);
}

// The base version is not called, so the object stays in place with its life used up.
// Fortress::onUpdate sees that and starts the destruction sequence, which sends the core its
// destroy message at the end.
void Fortress::Core::destroy(GameObject* killer) {
    if (killer && (killer->getKind() & 0x01)) {
        if (IPlayer* ship = dynamic_cast<IPlayer*>(killer))
            addChatMessage("# " + ship->getName() + " destroyed the core!");
    }
    spawnExplodesInBox(box, getMatrix(), getExplodeCount() / 2, 1.5f);
    createBigImpact(getPosition());
}

void Fortress::Core::onDestroy(DestroyMessage* message) {
    CoreBase::onDestroy(message);
    createBossDestroyImpact(getPosition());
}

// Fortress

Fortress::Fortress()
    : core(nullptr), gears{nullptr, nullptr}, gates{nullptr, nullptr}, armour{}, forts{}, side(false), count(0),
      state(INTACT) {}

// Both sides use one layout that faces -x; for side = true updateMatrix turns the whole layer
// round. No team is set here, so the caller has to call setTeam on the result for the core and the
// forts to get one.
Fortress* Fortress::build(bool side, float strength) {
    Fortress* f = new Fortress();
    f->side = side;
    const float x = side ? -540.0f : 540.0f;
    f->setPosition(ulk::vector4(x, 0, 0, 1));
    // Both corners share the same x, so a ship's position clamped to this box can pull the
    // fortress along y, from -300 to 200, but never away from its end of the arena.
    f->track = ulk::Box(ulk::vector4(x, -300, 1, 1), ulk::vector4(x, 200, 1, 1));
    const uint32_t group = nextGroupId();

    f->core = new Core(strength);
    f->core->setParent(f);
    f->core->setGroup(group);
    // The core can be hurt from the start; while this flag is set, onDamage drops every hit.
    f->core->invincible = false;

    for (int i = 0; i < 7; ++i) {
        Parts* p = new Parts();
        p->setParent(f);
        const Plate& b = kArmour[i];
        p->setBox(ulk::Box(ulk::vector4(b.ax, b.ay, b.az, 1), ulk::vector4(b.bx, b.by, b.bz, 1)));
        p->setGroup(group);
        f->armour[i] = p;
    }
    static const float kFortAt[4][2] = {{-250, 90}, {-100, 200}, {-250, -90}, {-100, -200}};
    for (int i = 0; i < 4; ++i) {
        ArmorShip::Fort* fort = new ArmorShip::Fort();
        fort->setPosition(ulk::vector4(kFortAt[i][0], kFortAt[i][1], 0, 1));
        fort->setParent(f);
        fort->group = static_cast<int32_t>(group);
        fort->timer = 100;
        fort->coneAngle = 8;
        aimFort(ulk::vector4(-1, 0, 0, 0), fort);
        f->forts[i] = fort;
    }
    for (int i = 0; i < 2; ++i) {
        Parts* p = new Parts();
        p->setParent(f);
        const Plate& b = kGates[i];
        p->setBox(ulk::Box(ulk::vector4(b.ax, b.ay, b.az, 1), ulk::vector4(b.bx, b.by, b.bz, 1)));
        p->setGroup(group);
        f->gates[i] = p;
    }
    // The gear assemblies that hold the gates open.
    for (int i = 0; i < 2; ++i) {
        RotLayer* layer = new RotLayer();
        layer->setParent(f);
        layer->setAxis(ulk::vector4(1, 0, 0, 0));
        layer->setRotate(i == 0 ? 180.0f : 0.0f);
        layer->setPosition(ulk::vector4(-210, i == 0 ? 170.0f : -170.0f, 0, 1));
        SmallGear* gear = new SmallGear();
        gear->setParent(layer);
        gear->turnMode = IGear::kPositiveOnly;
        gear->minAngle = 0;
        gear->maxAngle = 1080;
        gear->returnRate = 0.03f;
        // Starts at maxAngle, which onUpdate turns into fully open gates.
        gear->setRotate(1080);
        gear->setGroup(group);
        f->gears[i] = gear;
    }
    return f;
}

void Fortress::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(core));
    writeObjectIds(out, gears);
    writeObjectIds(out, gates);
    writeObjectIds(out, armour);
    writeObjectIds(out, forts);
    ulk::writeBool(out, side);
    ulk::writeInt32(out, count);
    ulk::writeInt32(out, state);
    ulk::writeBox(out, track);
}

Fortress::Fortress(ulk::bistream& in)
    : Base(in), core(nullptr), gears{nullptr, nullptr}, gates{nullptr, nullptr}, armour{}, forts{}, side(false),
      count(0), state(INTACT) {
    // Sixteen ids in the order serialize wrote them: core, gears, gates, armour, forts.
    // reconstructLinkage has to claim them in the same order, or pointers end up on the wrong
    // pieces.
    readObjectIds(in, 1 + 2 + 2 + 7 + 4);
    ulk::readBool(in, side);
    ulk::readInt32(in, count);
    ulk::readInt32(in, state);
    ulk::readBox(in, track);
    checkRead(in, "Fortress::Fortress()");
}

void Fortress::reconstructLinkage() {
    Base::reconstructLinkage();
    core = ReconstructPart<Core>(this, true);
    for (SmallGear*& g : gears) g = ReconstructPart<SmallGear>(this, true);
    for (Parts*& g : gates) g = ReconstructPart<Parts>(this, true);
    for (Parts*& a : armour) a = ReconstructPart<Parts>(this, true);
    for (ArmorShip::Fort*& f : forts) f = ReconstructPart<ArmorShip::Fort>(this, true);
}

// Passes the team on to the pieces that have one. The plates carry no team, and pieces already
// dropped are skipped.
void Fortress::setTeam(ITeam* t) {
    Base::setTeam(t);
    if (core) core->setTeam(t);
    for (ArmorShip::Fort* f : forts)
        if (f) f->setTeam(t);
}

void Fortress::dropDeadPieces() {
    dropIfDead(core);
    for (SmallGear*& g : gears) dropIfDead(g);
    for (Parts*& g : gates) dropIfDead(g);
    for (Parts*& a : armour) dropIfDead(a);
    for (ArmorShip::Fort*& f : forts) dropIfDead(f);
}

void Fortress::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (isDead()) return;
    dropDeadPieces();
    ++count;
    if (state == DESTROYED) {
        runDestruction(count);
    } else if (core && core->getLife() <= 0) {
        // Restarting the count makes runDestruction's frame numbers run from the core's end. The
        // call with 0 only sets a black glow; the gears, gates and forts go at 1, in the next
        // update.
        count = 0;
        state = DESTROYED;
        runDestruction(count);
    } else if (IPlayer* ship = findNearestPlayer(getPosition(), team)) {
        // Moves 0.2 percent of the remaining distance per update, so it slows as it gets near.
        // With the fortress at y = 0 and a ship at y = 400, the target is clamped to 200 and the
        // step is 0.4.
        const ulk::vector4 target = ulk::clampToBox(ship->getPosition(), track);
        const ulk::vector4& p = getRelativePosition();
        const float dx = p.x - target.x;
        const float dy = p.y - target.y;
        const float dz = p.z - target.z;
        const float mx = dx * 0.002f;
        const float my = dy * 0.002f;
        const float mz = dz * 0.002f;
        setPosition(ulk::vector4(p.x - mx, p.y - my, p.z - mz, p.w));
    }
    // The gears hold the gates open; from frame 30 they turn back.
    float opening = 0.0f;
    for (SmallGear* g : gears) {
        if (!g) continue;
        if (count <= 29) g->setRotateSpeed(0);
        if (count == 30) g->setRotateSpeed(-15);
        opening = std::max(opening, g->rot);
    }
    // The gear turned furthest sets the gap, and 1080 degrees moves each gate 70 units, its own
    // height. With gears at 540 and 0 both gates shift by 35; with no gears left the offset is 0
    // and they stay shut.
    const float offset = opening * 70.0f / 1080.0f;
    if (gates[0]) gates[0]->setPosition(ulk::vector4(0, offset, 0, 1));
    if (gates[1]) gates[1]->setPosition(ulk::vector4(0, -offset, 0, 1));
}

void Fortress::runDestruction(int32_t n) {
    const float fn = static_cast<float>(n);
    // Grows with the count into an orange: (0.3, 0.125, 0) at frame 100 and (1.26, 0.525, 0) at
    // 420.
    const ulk::vector4 glow(0.003f * fn, 0.00125f * fn, 0, 1);
    if (core) core->setGlowColor(glow);
    for (Parts* a : armour)
        if (a) a->glow = glow;
    // Fires at 10, 40, 70 and so on up to 400, fourteen times in all.
    if (n % 30 == 10 && core) new Shine(core);
    if (n == 1) {
        for (SmallGear* g : gears) sendDestroy(g, 1);
        for (Parts* g : gates) sendDestroy(g, 1);
        for (ArmorShip::Fort* f : forts) sendDestroy(f, 1);
    }
    // Plates leave one at a time, beginning with 3 and 6, the two that reach furthest towards -x.
    // A plate already gone leaves a null slot, which sendDestroy ignores.
    static const struct {
        int32_t frame;
        int index;
    } falls[7] = {{250, 3}, {300, 6}, {340, 5}, {370, 2}, {390, 4}, {400, 0}, {410, 1}};
    for (const auto& f : falls)
        if (n == f.frame) sendDestroy(armour[f.index], 1);
    if (n == 420) {
        sendDestroy(core, 0);
        killObject(this);
    }
}

// A destroy message does not remove the fortress; it empties the core's life, so the next update
// starts the full 420-frame sequence. If that is already running, it does not start again.
void Fortress::onDestroy(DestroyMessage*) {
    if (core) core->setLife(0);
}

void Fortress::updateMatrix(ulk::matrix44& m) {
    Base::updateMatrix(m);
    if (side) m.rotateY(180.0f);
}

}  // namespace team_fortress
}  // namespace rule
}  // namespace zorvan
