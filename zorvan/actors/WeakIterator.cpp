/*
 * Builds and runs an enemy made of a body, two turning rings and four guards, with a controller
 * that brings it in, fires and takes it away. The outer ring is given no parent, so the body moves
 * it in onUpdate and passes kill and destroy messages on to it; the inner ring hangs on the outer
 * one, and two guards hang on each. A guard points back to the body, takes its colour and damage
 * from there and relays hits to it. Body and guards clear their pointers to each other once the
 * other side is dead.
 */
#include "zorvan/actors/WeakIterator.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(WeakIterator, "class zorvan::WeakIterator");
ZORVAN_REGISTER_OBJECT(WeakIterator::Guard, "class zorvan::WeakIterator::Guard");
ZORVAN_REGISTER_CONTROLER(WeakIterator_Defense, "class zorvan::WeakIterator_Defense");

namespace {

// Opposite corners of each guard's box in its ring's frame. The first pair lies along y, from 40
// to 170 out, and goes on the outer ring; the second lies along x, from 55 to 130 out, and goes on
// the inner one.
const ulk::vector4 kGuardBox[4][2] = {
    {ulk::vector4(-25, 40, -10, 1), ulk::vector4(25, 170, 10, 1)},
    {ulk::vector4(-25, -170, -10, 1), ulk::vector4(25, -40, 10, 1)},
    {ulk::vector4(55, -25, -10, 1), ulk::vector4(130, 25, 10, 1)},
    {ulk::vector4(-130, -25, -10, 1), ulk::vector4(-55, 25, 10, 1)},
};

// A null source gives false, since dynamic_cast of a null pointer is null.
bool isPlayerBeam(const GameObject* source) {
    return dynamic_cast<const GLaser*>(source) || dynamic_cast<const Ray*>(source);
}

// Diffuse and emission, the hit-flash drawing, then both back.
template <typename Draw>
void drawIn(const GLfloat* diffuse, const GLfloat* emission, Draw draw) {
    static const GLfloat none[4] = {0, 0, 0, 1};
    static const GLfloat grey[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    draw();
    // Material settings stay in force in OpenGL until changed, so without these two calls the tint
    // would carry over to whatever is drawn next.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);
}

const GLfloat kBlueEmission[4] = {0.4f, 0.4f, 1, 1};
const GLfloat kRedEmission[4] = {1, 0.2f, 0.2f, 1};

}  // namespace

// ---- Guard

WeakIterator::Guard::Guard(GameObject* ring, WeakIterator* o) : owner(o) {
    setParent(ring);
    // The owner's group is set second and so wins; the ring's group only stands when there is no
    // owner.
    if (Solid* solid = toSolid(ring)) setGroup(solid->getGroup());
    if (owner) setGroup(owner->getGroup());
    setLife(9999);
    chargeBonus = 0;
}

void WeakIterator::Guard::serialize(ulk::bostream& out) const {
    ChildEnemy::serialize(out);
    ulk::writeInt32(out, getObjectId(owner));
}
WeakIterator::Guard::Guard(ulk::bistream& in) : ChildEnemy(in), owner(nullptr) {
    // Only the id is taken here; owner stays null until reconstructLinkage.
    readLinkageId(in);
    checkRead(in, "WeakIterator::Guard::Guard()");
}

void WeakIterator::Guard::reconstructLinkage() {
    ChildEnemy::reconstructLinkage();
    owner = ReconstructLinkage<WeakIterator>();
}

void WeakIterator::Guard::draw() {
    if (!owner) return;
    static const GLfloat blue[4] = {0.8f, 0.8f, 1, 0.8f};
    static const GLfloat red[4] = {1, 0.8f, 0.8f, 0.8f};
    // The colour follows the owner's upgraded flag, not the guard's own.
    const bool up = owner->upgraded;
    drawIn(up ? red : blue, up ? kRedEmission : kBlueEmission, [this] { HitFlashLayer::draw(); });
}

void WeakIterator::Guard::onUpdate(UpdateMessage* message) {
    ChildEnemy::onUpdate(message);
    // From here on a guard without its owner draws nothing, relays no damage and deals 0.
    if (owner && owner->isDead()) owner = nullptr;
}

void WeakIterator::Guard::onDamage(DamageMessage* message) {
    // Beams have to be stopped here as well as in the body: the relayed message names this guard
    // as its source, so the body's own test would no longer see a beam.
    if (isPlayerBeam(message->source) || dynamic_cast<const Laser*>(message->source)) return;
    // The original sender is kept. A hit of 10 reaches the body as 9.
    if (owner) getThreadSpecificMethod()->sendDamageMessage(message->sender, owner, 0.9f * message->amount, this);
}

void WeakIterator::Guard::onCollide(CollideMessage* message) {
    ChildEnemy::onCollide(message);
    // Only a MediumBlock is ground down, by 0.4 for each collide message.
    if (dynamic_cast<MediumBlock*>(message->sender))
        getThreadSpecificMethod()->sendDamageMessage(this, message->sender, 0.4f, nullptr);
}

float WeakIterator::Guard::getDamage() const { return owner ? owner->getDamage() : 0.0f; }

// ---- WeakIterator

WeakIterator::WeakIterator(const boost::intrusive_ptr<IControler>& controler)
    : outer(nullptr), inner(nullptr), guards{} {
    setLife(50);
    chargeBonus = 200;
    setBox(ulk::Box(ulk::vector4(25, 25, 25, 1)));
    setAxis(ulk::vector4(1, 1, 1, 0));
    setRotateSpeed(0.3f);
    outer = new RotLayer();
    // The body's hold: the ring stays while the body lives.
    outer->attachChild();
    outer->setAxis(ulk::vector4(0, 0, 1, 0));
    outer->setRotateSpeed(0.5f);
    inner = new ChildRotLayer();
    inner->setParent(outer);
    inner->setAxis(ulk::vector4(0, 1, 1, 0));
    inner->setRotateSpeed(0.7f);
    for (int i = 0; i < 4; ++i) {
        // Guards 0 and 1 ride the outer ring, 2 and 3 the inner one, in step with the rows of
        // kGuardBox.
        GameObject* ring = i < 2 ? static_cast<GameObject*>(outer) : static_cast<GameObject*>(inner);
        Guard* g = new Guard(ring, this);
        g->setBox(ulk::Box(kGuardBox[i][0], kGuardBox[i][1]));
        guards[i] = g;
    }
    // Set last, when the rings and guards that a controller can reach through the body exist.
    setControler(controler);
}

void WeakIterator::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(outer));
    ulk::writeInt32(out, getObjectId(inner));
    for (const Guard* g : guards) ulk::writeInt32(out, getObjectId(g));
}
WeakIterator::WeakIterator(ulk::bistream& in) : Base(in), outer(nullptr), inner(nullptr), guards{} {
    // Six ids: outer, inner and the four guards. reconstructLinkage must take them in this same
    // order.
    for (int i = 0; i < 6; ++i) readLinkageId(in);
    checkRead(in, "WeakIterator::WeakIterator()");
}

void WeakIterator::reconstructLinkage() {
    Base::reconstructLinkage();
    outer = ReconstructLoosePart<RotLayer>(this);
    inner = ReconstructPart<ChildRotLayer>(this);
    for (Guard*& g : guards) g = ReconstructPart<Guard>(this, true);
}

void WeakIterator::draw() {
    // A damaged body is drawn by BasicEnemy without the blue or red material.
    if (isDamaged()) {
        BasicEnemy::draw();
        return;
    }
    static const GLfloat blue[4] = {0.3f, 0.3f, 1, 1};
    static const GLfloat red[4] = {1, 0.3f, 0.3f, 1};
    drawIn(upgraded ? red : blue, upgraded ? kRedEmission : kBlueEmission, [this] { HitFlashLayer::draw(); });
}

void WeakIterator::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    for (Guard*& g : guards)
        if (g && g->isDead()) g = nullptr;
    // Done after the base's update, which may move the body; done earlier, the ring would trail
    // one update behind.
    if (outer && !outer->isDead()) outer->setPosition(getRelativePosition());
}

void WeakIterator::onKill(KillMessage* message) {
    // The dead test comes before the base handles the message, so a kill that reaches an already
    // dead body is not passed on to the ring again.
    if (!isDead() && outer) getThreadSpecificMethod()->sendKillMessage(this, outer);
    Base::onKill(message);
}

void WeakIterator::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (outer) getThreadSpecificMethod()->sendDestroyMessage(this, outer, 0);
    // The ring gets its destroy message whatever the value is, but the impact appears only for
    // value 0.
    if (message->value == 0) createMediumImpact(getCenter());
}

void WeakIterator::onDamage(DamageMessage* message) {
    // The body turns away beams only. A Laser that a guard would absorb goes on to the base here.
    if (isPlayerBeam(message->source)) return;
    Base::onDamage(message);
}

void WeakIterator::onCollide(CollideMessage* message) {
    Base::onCollide(message);
    if (isFraction(message->sender)) getThreadSpecificMethod()->sendDestroyMessage(nullptr, message->sender, 0);
}

void WeakIterator::setGroup(uint32_t group) {
    Base::setGroup(group);
    for (Guard* g : guards)
        if (g) g->setGroup(group);
}

void WeakIterator::upgrade() {
    Base::upgrade();
    // Set after the base's upgrade so that 100, twice the starting life, is what stands.
    setLife(100);
    for (Guard* g : guards)
        if (g) g->upgrade();
}

// ---- WeakIterator_Defense

void WeakIterator_Defense::serialize(ulk::bostream& out) const {
    WeakIterator_Controler::serialize(out);
    ulk::writeInt32(out, counter);
    ulk::writeVector4(out, movement);
    ulk::writeInt32(out, phase);
}
WeakIterator_Defense::WeakIterator_Defense(ulk::bistream& in)
    : WeakIterator_Controler(in), counter(0), movement(0, 0, 0, 1), phase(0) {
    ulk::readInt32(in, counter);
    ulk::readVector4(in, movement);
    ulk::readInt32(in, phase);
    checkRead(in, "WeakIterator_Defense::WeakIterator_Defense()");
}

// The first glide's full path, 1000 along the direction held at this moment.
void WeakIterator_Defense::onConstruct(ConstructMessage*) { movement = scaled(getDirection(), 1000); }

void WeakIterator_Defense::onUpdate(UpdateMessage*) {
    // The run takes 810 updates: 360 gliding in, 90 waiting and 360 gliding out. Each phase counts
    // from 1, so the counter has to go back to 0 whenever the phase changes.
    switch (phase) {
        case 0: {
            const int32_t k = ++counter;
            // The two ease values are the progress after and before this update; their difference
            // is the share of movement due now.
            moveBy(movement, easeOut(k, 360), easeOut(k - 1, 360));
            if (k == 360) {
                phase = 1;
                counter = 0;
            }
            break;
        }
        case 1:
            ++counter;
            // Fires on the phase's first update, the 361st in all, aiming at where the target is
            // then. An upgraded body passes 8 instead of 5.
            if (counter == 1) new PararelLaser(getTargetPosition(getPosition()), object(), 65, isUpgraded() ? 8 : 5);
            if (counter == 90) {
                phase = 2;
                counter = 0;
                // The direction is read afresh, so a turn since the first glide changes the way
                // out.
                movement = scaled(getDirection(), 1000);
            }
            break;
        case 2: {
            const int32_t k = ++counter;
            moveBy(movement, easeIn(k, 360), easeIn(k - 1, 360));
            // The run ends with a kill message, which WeakIterator::onKill also hands to the outer
            // ring.
            if (k == 360) object()->getThreadSpecificMethod()->sendKillMessage(nullptr, object());
            break;
        }
        default:
            break;
    }
}

}  // namespace zorvan
