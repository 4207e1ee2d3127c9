/*
 * Simulates debris cubes in two phases. step() copies the position into the collision sphere and
 * the draw matrix, and deals with pieces that were destroyed or have left the play box;
 * asyncUpdate() answers the queued contacts and then processes messages, where onUpdate moves the
 * piece. A fast piece acts as a projectile that damages what it touches and is spent, while a slow
 * one bounces or is crushed. pusher and destroyer remember which player earns the charge.
 */
#include "zorvan/actors/Fraction.h"

#include <GL/glew.h>

#include <cmath>

#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/ITeam.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_POOLED_OBJECT(Fraction, "class zorvan::Fraction");
ZORVAN_REGISTER_OBJECT(Fraction::Drawer, "class zorvan::Fraction::Drawer");

namespace {

// The same limit as in isFast(); the two have to change together, since accelerate and onDamage
// use one and the collision response the other.
constexpr float kFast = 5.0f;
constexpr float kSlowRadius = 6.0f;

// The static pointer holds a reference, so the raw pointer handed out stays valid. A failed lookup
// is tried again on the next call.
IVertexBufferObject* cubeBuffer() {
    static boost::intrusive_ptr<IVertexBufferObject> cube;
    if (!cube) {
        if (IResource* resource = getActorResource()) cube = resource->getVertexBuffer("cube");
    }
    return cube.get();
}

// Strictly inside on every axis.
bool inside(const ulk::Box& box, const ulk::vector4& p) {
    return p.x < box.max.x && p.x > box.min.x && p.y < box.max.y && p.y > box.min.y && p.z < box.max.z &&
           p.z > box.min.z;
}

void raiseCharge(IPlayer* player) { player->setCharge(player->getCharge() + 1); }

}  // namespace

float fractionHitDamage(int32_t level) {
    static const float kDamage[5] = {4.0f, 2.7f, 2.0f, 1.4f, 0.9f};
    // Levels outside the table use its ends: -3 gives 4.0 and 9 gives 0.9.
    if (level < 0) level = 0;
    if (level > 4) level = 4;
    return kDamage[level];
}

Fraction::Fraction()
    : pusher(nullptr),
      destroyer(nullptr),
      vel(0, 0, 0, 1),
      accel(0, 0, 0, 0),
      glow(0),
      pendingPosition(0, 0, 0, 1),
      hasPendingPosition(false) {
    collision.setPosition(ulk::vector4(0, 0, 0, 1));
    collision.setRadius(0);
    getCurrentGame()->addObject(this);
    Drawer::getInstance()->add(this);
    accel = getDriftVelocity();
    collision.setRadius(kSlowRadius);
}

void Fraction::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(pusher));
    ulk::writeInt32(out, getObjectId(destroyer));
    collision.serialize(out);
    ulk::writeVector4(out, vel);
    ulk::writeVector4(out, accel);
    ulk::writeValue(out, glow);
    ulk::writeMatrix44(out, drawMatrix);
    ulk::writeVector4(out, pendingPosition);
    ulk::writeBool(out, hasPendingPosition);
}
Fraction::Fraction(ulk::bistream& in)
    : Base(in),
      pusher(nullptr),
      destroyer(nullptr),
      vel(0, 0, 0, 1),
      accel(0, 0, 0, 0),
      glow(0),
      pendingPosition(0, 0, 0, 1),
      hasPendingPosition(false) {
    readLinkageId(in);
    readLinkageId(in);
    // The collision reports failure by its return value; marking the stream lets the checkRead
    // below see it.
    if (!collision.deserialize(in)) in.markFailed();
    ulk::readVector4(in, vel);
    ulk::readVector4(in, accel);
    ulk::readValue(in, glow);
    ulk::readMatrix44(in, drawMatrix);
    ulk::readVector4(in, pendingPosition);
    ulk::readBool(in, hasPendingPosition);
    checkRead(in, "Fraction::Fraction()");
}

void Fraction::reconstructLinkage() {
    Base::reconstructLinkage();
    pusher = ReconstructLinkage<IPlayer>();
    destroyer = ReconstructLinkage<IPlayer>();
}

void Fraction::release() { TCache<Fraction>::getInstance().recycle(this); }

float Fraction::getVolume() const {
    // With the fast radius of 0 the volume is 0; with the slow radius of 6 it is about 905.
    const float r = collision.getRadius();
    return 4.0f / 3.0f * static_cast<float>(M_PI) * r * r * r;
}

void Fraction::accelerate(const ulk::vector4& v) {
    vel.x += v.x;
    vel.y += v.y;
    vel.z += v.z;
    if (isFast()) collision.setRadius(0);
}

bool Fraction::call(const std::string& verb, std::any* value) {
    // A known verb counts as handled even when value is null or holds another type; any_cast then
    // yields null and nothing changes.
    if (verb == "setVel") {
        if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setVel(*v);
        return true;
    }
    if (verb == "accel") {
        if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) accelerate(*v);
        return true;
    }
    return false;
}

bool Fraction::canStepOnWorker() const {
    // Without globals yet, the main thread's step makes them.
    if (!Globals::peekInstance()) return false;
    // The states ruled out here are those in which step spawns, plays the shared sound, changes a
    // player's charge or sends a kill.
    return !isDestroyed() && !isDead() && inside(getGlobalsBox1(), getPosition());
}

// Main thread, once per frame (or a worker, see canStepOnWorker); the
// messages wait for asyncUpdate.
void Fraction::step() {
    if (isDestroyed()) {
        spawnCubeExplode(getPosition());
        static boost::intrusive_ptr<ISound> sound;
        if (!sound) {
            if (IResource* resource = getActorResource()) {
                sound = resource->getSound("explosion1.wav");
                explosionSound = sound.get();
            }
        }
        if (sound) playExplosionOncePerFrame(getCurrentGame()->getFrame());
        if (destroyer) {
            raiseCharge(destroyer);
            if (ITeam* team = destroyer->getTeam()) team->addFractionKill(destroyer->getSessionID());
            // A ship that died a frame ago goes at the end of this step,
            // while this piece still sits in the next snapshot.
            if (isReleasedThisStep(destroyer)) destroyer = nullptr;
        }
        return;
    }
    // A piece already killed at the edge has been paid for.
    if (isDead()) return;
    collision.setPosition(getPosition());
    drawMatrix = getMatrix();
    if (!inside(getGlobalsBox1(), getPosition())) {
        getThreadSpecificMethod()->sendKillMessage(nullptr, this);
        if (pusher && isFast()) raiseCharge(pusher);
    }
}

void Fraction::asyncUpdate() {
    // Contacts come first: they leave a new vel and pendingPosition for onUpdate, and they are
    // read from the message queue before it is processed. onCollide is empty because all contacts
    // are weighed together here.
    respondToCollisions();
    processMessages();
}

void Fraction::respondToCollisions() {
    IThreadSpecificMethod* method = getThreadSpecificMethod();
    const float speed0 = vel.length();
    const bool fast = speed0 > kFast;
    const std::vector<Message*>& queue = getMessages();
    int count = 0;
    float depthSum = 0;
    ulk::vector4 normalSum(0, 0, 0, 0);
    float damage = 0;
    if (fast) damage = fractionHitDamage(getCurrentGame()->getLevel());
    // The queue can grow while we send (messages to ourselves): walk the
    // messages that were there when the response began.
    const size_t n = queue.size();
    for (size_t i = 0; i < n; ++i) {
        const Message* m = queue[i];
        if (m->getType() != Message::kCollide) continue;
        const CollideMessage* c = static_cast<const CollideMessage*>(m);
        ++count;
        depthSum += c->depth;
        normalSum.x += c->normal.x;
        normalSum.y += c->normal.y;
        normalSum.z += c->normal.z;
        // Everything touched takes the full damage, in the pusher's name: at level 2, three
        // contacts get 2.0 each.
        if (fast) method->sendDamageMessage(pusher, c->sender, damage, this);
    }
    if (count == 0) return;
    if (fast) {
        // A fast piece is spent on contact and does not bounce. With pusher as the sender,
        // onDestroy can credit that player.
        method->sendDestroyMessage(pusher, this, 0);
        return;
    }

    // Crushed between two solids pressing from opposite sides.
    // The kind the message carries; one made by hand may carry none.
    auto pressing = [](const CollideMessage* c) {
        const uint16_t kind = c->senderKind ? c->senderKind : (c->sender ? c->sender->getKind() : 0);
        return (kind & kKindSolid) && !(kind & kKindFraction);
    };
    bool crushed = false;
    for (size_t i = 0; i < n && !crushed; ++i) {
        if (queue[i]->getType() != Message::kCollide) continue;
        const CollideMessage* a = static_cast<const CollideMessage*>(queue[i]);
        if (!pressing(a)) continue;
        for (size_t j = i + 1; j < n; ++j) {
            if (queue[j]->getType() != Message::kCollide) continue;
            const CollideMessage* b = static_cast<const CollideMessage*>(queue[j]);
            if (!pressing(b)) continue;
            // Opposed normals have a negative dot product: (1, 0, 0) and (-1, 0, 0) give -1 and
            // crush the piece, while two contacts with the same flat wall give 1. A right angle
            // gives 0 and does not count.
            if (ulk::dot(a->normal, b->normal) < 0) {
                method->sendDestroyMessage(nullptr, this, 0);
                crushed = true;
                break;
            }
        }
    }

    const float inv = static_cast<float>(count);
    const ulk::vector4 N(normalSum.x / inv, normalSum.y / inv, normalSum.z / inv, 0);
    const float d = depthSum / inv;
    const ulk::vector4& p = getPosition();
    // Moved out along the mean normal by the mean depth: normals (1, 0, 0) and (0, 1, 0) with
    // depths 2 and 4 give N = (0.5, 0.5, 0), d = 3 and a shift of (1.5, 1.5, 0). The next onUpdate
    // starts from this point.
    pendingPosition = ulk::vector4(p.x + N.x * d, p.y + N.y * d, p.z + N.z * d, 1);
    hasPendingPosition = true;

    const float speed = vel.length();
    if (speed > 0.5f) {
        const ulk::vector4 dir(vel.x / speed, vel.y / speed, vel.z / speed, 0);
        if (ulk::dot(dir, N) < 0) {
            // Turned half a turn about N and scaled by -0.4: a reflection
            // keeping 40 % of the speed.
            const float k = 2.0f * ulk::dot(N, vel);
            // With N = (0, 1, 0) and vel = (3, -2, 0), k is -4 and the result is (1.2, 0.8, 0).
            vel = ulk::vector4(-0.4f * (k * N.x - vel.x), -0.4f * (k * N.y - vel.y), -0.4f * (k * N.z - vel.z), 1);
            return;
        }
    }
    // Not bounced, so nudged away along N. The cap of 4.8 stays below the fast limit of 5: a push
    // from 4.6 to 5.1 is cut back, so this nudge alone does not turn debris into a projectile.
    if (speed0 < 4.8f) {
        vel.x += N.x * 0.5f;
        vel.y += N.y * 0.5f;
        vel.z += N.z * 0.5f;
        const float len = vel.length();
        if (len > 4.8f) vel = ulk::vector4(vel.x / len * 4.8f, vel.y / len * 4.8f, vel.z / len * 4.8f, 1);
    }
}

void Fraction::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    if (pusher && pusher->isDead()) pusher = nullptr;
    vel.x += accel.x;
    vel.y += accel.y;
    vel.z += accel.z;
    // Cancels accel.z as well; together with the 0.95 below, which takes z from 10 to 9.5, this
    // draws a piece back to the plane z = 0.
    vel.z = 0;
    const float speed = vel.length();
    if (speed > kFast) {
        collision.setRadius(0);
        glow = std::min(glow + 0.12f, 1.2f);
    } else {
        collision.setRadius(kSlowRadius);
        glow -= 0.01f;
    }
    if (speed > 3.0f) {
        vel.x *= 0.985f;
        vel.y *= 0.985f;
        vel.z *= 0.985f;
    }
    // A position corrected by a collision is used once; the flag is then cleared so that later
    // updates start from the real position.
    const ulk::vector4 base = hasPendingPosition ? pendingPosition : getPosition();
    hasPendingPosition = false;
    setPosition(ulk::vector4(base.x + vel.x, base.y + vel.y, (base.z + vel.z) * 0.95f, base.w));
    collision.setPosition(getPosition());
}

void Fraction::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (IPlayer* player = toPlayer<IPlayer>(message->sender)) destroyer = player;
}

void Fraction::onDamage(DamageMessage* message) {
    // The amount does not matter: any damage breaks a slow piece, and a fast one ignores it.
    if (!isFast()) getThreadSpecificMethod()->sendDestroyMessage(message->sender, this, 0);
}

void Fraction::onAccel(AccelMessage* message) {
    accelerate(message->accel);
    if (IPlayer* player = toPlayer<IPlayer>(message->sender)) pusher = player;
}

void Fraction::drawCube() {
    IVertexBufferObject* cube = cubeBuffer();
    if (!cube) return;
    glPushMatrix();
    glMultMatrixf(drawMatrix.m);
    cube->draw();
    glPopMatrix();
}

void Fraction::draw() {
    if (glow < 0.02f) {
        drawCube();
        return;
    }
    const float emission[4] = {glow, 0.25f * glow, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    drawCube();
    const float none[4] = {0, 0, 0, 1};
    // Material state outlives this call, and cubes below the glow limit set none of their own, so
    // black has to be restored.
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

void Fraction::Drawer::draw() {
    IVertexBufferObject* cube = cubeBuffer();
    glShadeModel(GL_FLAT);
    glDisable(GL_BLEND);
    if (cube) cube->bind();
    BatchDrawer<Fraction>::draw();
    if (cube) cube->unbind();
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
}

}  // namespace zorvan
