/*
 * Runs an armour ship through pointers to its parts, which are saved as object ids and turned back
 * into pointers by reconstructLinkage. On each update the ship first drops pointers to dead parts,
 * then eases the rotor's speed and copies the fort's direction to the head; with no head left it
 * sends itself a destroy message. FloatingTurret_Wait moves the ship as a whole: a timed slide
 * with the velocity added on top.
 */
#include "zorvan/actors/FloatingTurret.h"

#include "ulk/streamio.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Turtle.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(FloatingTurret, "class zorvan::FloatingTurret");
ZORVAN_REGISTER_OBJECT(FloatingTurret::HeadParts, "class zorvan::FloatingTurret::HeadParts");
ZORVAN_REGISTER_CONTROLER(FloatingTurret_Wait, "class zorvan::FloatingTurret_Wait");

namespace {

// Taken by reference so that the member itself is cleared; a null pointer is left as it is.
template <typename T>
void forgetDead(T*& p) {
    if (p && p->isDead()) p = nullptr;
}

}  // namespace

void FloatingTurret::HeadParts::onAccel(AccelMessage* message) {
    // The original sender is kept, so the parent sees who pushed; without a parent the push is
    // dropped.
    if (GameObject* p = getParent()) getThreadSpecificMethod()->sendAccelMessage(message->sender, p, message->accel);
}

FloatingTurret::FloatingTurret()
    : fort(nullptr), rotor(nullptr), head(nullptr), sidePlates{}, plates{}, group(0) {}

void FloatingTurret::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeInt32(out, getObjectId(fort));
    ulk::writeInt32(out, getObjectId(rotor));
    ulk::writeInt32(out, getObjectId(head));
    writeObjectIds(out, sidePlates);
    writeObjectIds(out, plates);
    ulk::writeInt32(out, group);
}
FloatingTurret::FloatingTurret(ulk::bistream& in)
    : Base(in), fort(nullptr), rotor(nullptr), head(nullptr), sidePlates{}, plates{}, group(0) {
    // Nine ids in the order fort, rotor, head, side plates, plates. The pointers stay null until
    // reconstructLinkage, which has to take them in that same order.
    readObjectIds(in, 3 + 2 + 4);
    ulk::readInt32(in, group);
    checkRead(in, "FloatingTurret::FloatingTurret()");
}

void FloatingTurret::reconstructLinkage() {
    Base::reconstructLinkage();
    fort = ReconstructPart<ArmorShip::Fort>(this, true);
    rotor = ReconstructPart<ChildRotLayer>(this, true);
    head = ReconstructPart<HeadParts>(this, true);
    for (ArmorShip::Parts*& p : sidePlates) p = ReconstructPart<ArmorShip::Parts>(this, true);
    for (ArmorShip::Parts*& p : plates) p = ReconstructPart<ArmorShip::Parts>(this, true);
}

void FloatingTurret::onUpdate(UpdateMessage* message) {
    Base::onUpdate(message);
    forgetDead(head);
    for (ArmorShip::Parts*& p : sidePlates) forgetDead(p);
    for (ArmorShip::Parts*& p : plates) forgetDead(p);
    forgetDead(rotor);
    // A dead fort is forgotten too, so the head never reads a released one.
    forgetDead(fort);
    if (rotor) {
        const float s = rotor->rotSpeed;
        // Closes 0.5 % of the gap to 2 on each update: a speed of 0 becomes 0.01, and 4 becomes
        // 3.99.
        rotor->setRotateSpeed(s + (2 - s) * 0.005f);
    }
    if (head) {
        if (fort) head->setDirection(fort->direction);
        return;
    }
    // Reached only without a head, so a ship that was built empty asks for this on its first
    // update too.
    getThreadSpecificMethod()->sendDestroyMessage(nullptr, this, 0);
}

void FloatingTurret::onDestroy(DestroyMessage* message) {
    Base::onDestroy(message);
    if (IResource* resource = getActorResource())
        if (boost::intrusive_ptr<ISound> sound = resource->getSound("explosion2.wav")) sound->play(1, 0);
}

void FloatingTurret::setGroup(uint32_t g) {
    group = static_cast<int32_t>(g);
    if (head) head->setGroup(g);
    if (fort) fort->group = static_cast<int32_t>(g);
    for (ArmorShip::Parts* p : plates)
        if (p) p->setGroup(g);
    for (ArmorShip::Parts* p : sidePlates)
        if (p) p->setGroup(g);
}

// ---- FloatingTurret_Wait

void FloatingTurret_Wait::serialize(ulk::bostream& out) const {
    FloatingTurret_Controler::serialize(out);
    ulk::writeVector4(out, offset);
    ulk::writeInt32(out, frame);
}
FloatingTurret_Wait::FloatingTurret_Wait(ulk::bistream& in)
    : FloatingTurret_Controler(in), offset(0, 0, 0, 1), frame(0) {
    ulk::readVector4(in, offset);
    ulk::readInt32(in, frame);
    checkRead(in, "FloatingTurret_Wait::FloatingTurret_Wait()");
}

void FloatingTurret_Wait::onConstruct(ConstructMessage*) { setDirection(ulk::vector4(0, 1, 0, 0)); }

void FloatingTurret_Wait::onUpdate(UpdateMessage*) {
    const int32_t n = ++frame;
    // Counting starts at 1, so updates 1 to 150 slide. The velocity below is added during the
    // slide as well, not only after it.
    if (n <= 150) {
        const float f = armorSlideStep(n, 150);
        const ulk::vector4& p = getRelativePosition();
        setPosition(ulk::vector4(p.x + offset.x * f, p.y + offset.y * f, p.z + offset.z * f, 1));
    }
    // Read again, because the slide above may just have moved the position.
    const ulk::vector4& p = getRelativePosition();
    const ulk::vector4& v = getVelocity();
    setPosition(ulk::vector4(p.x + v.x, p.y + v.y, p.z + v.z, 1));
}

}  // namespace zorvan
