/*
 * Keeps a shrinking marker on a target and draws all markers through one shared drawer. The size
 * drives both scale and opacity, so the mark fades in as it closes. Each step first checks that
 * target and owner still live, then follows the target's centre; a marker that fails the check
 * flags itself dead.
 */
#include "zorvan/actors/LockOnMarker.h"

#include <algorithm>

#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/ParticleDraw.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(LockOnMarker, "class zorvan::LockOnMarker");
ZORVAN_REGISTER_OBJECT(LockOnMarker::Drawer, "class zorvan::LockOnMarker::Drawer");

namespace {
constexpr float kStartSize = 120.0f;
constexpr float kEndSize = 20.0f;
constexpr float kShrink = 8.0f;
}  // namespace

// Target and owner start null, and step() treats null like dead, so both must be set before the
// first step or the marker ends at once.
LockOnMarker::LockOnMarker() : target(nullptr), owner(nullptr), size(kStartSize) {
    setScale(ulk::vector4(size, size, size, 1));
    Drawer::getInstance()->add(this);
    if (IResource* resource = getActorResource()) resource->getSound("lock.wav")->play(5, 0);
}

void LockOnMarker::serialize(ulk::bostream& out) const {
    Particle::serialize(out);
    ulk::writeInt32(out, getObjectId(target));
    ulk::writeInt32(out, getObjectId(owner));
    ulk::writeValue(out, size);
}
LockOnMarker::LockOnMarker(ulk::bistream& in) : Particle(in), target(nullptr), owner(nullptr), size(kStartSize) {
    // The ids are read as target, then owner; reconstructLinkage has to resolve them in that
    // order.
    readLinkageId(in);
    readLinkageId(in);
    ulk::readValue(in, size);
    checkRead(in, "LockOnMarker::LockOnMarker()");
}

void LockOnMarker::reconstructLinkage() {
    Particle::reconstructLinkage();
    target = ReconstructLinkage<Solid>();
    owner = ReconstructLinkage<GameObject>();
}

// The marker goes back to its pool for reuse instead of being deleted.
void LockOnMarker::release() { TCache<LockOnMarker>::getInstance().recycle(this); }

void LockOnMarker::step() {
    if (!target || target->isDead() || !owner || owner->isDead()) {
        dead = true;
        return;
    }
    setPosition(target->getCenter());
    // One shrink per frame: from 120 the mark settles at 20 after 13 frames.
    if (size > kEndSize) {
        // The twelfth shrink leaves 24; the thirteenth would give 16, and the clamp holds it at
        // 20.
        size = std::max(size - kShrink, kEndSize);
        setScale(ulk::vector4(size, size, size, 1));
    }
}

void LockOnMarker::writeMatrix(BatchRecord& q) {
    q.matrix = getMatrix();
    q.color[0] = q.color[1] = q.color[2] = 255;
    // Clamped at 0 too: a size read from a stream may lie above 120.
    q.color[3] = alphaByte(1.0f - size / kStartSize);
}

void LockOnMarker::Drawer::drawItems(const std::vector<BatchRecord*>& records) {
    drawAdditiveParticles("lockon.png", records, true);
}

}  // namespace zorvan
