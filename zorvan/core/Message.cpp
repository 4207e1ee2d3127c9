/*
 * Writes messages to a state stream and restores them in two steps. deserialize reads the plain
 * fields and queues object ids; reconstructLinkage later pops those ids and turns them into
 * pointers. Each override calls its base first, in both steps and in serialize, so bytes and ids
 * keep one order throughout.
 */
#include "zorvan/core/Message.h"

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/NamedCall.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

// Must pop in the order deserialize pushed. Swapping the two lines would exchange sender and
// receiver without any error, as both are plain GameObjects.
void Message::reconstructLinkage() {
    sender = ReconstructLinkage<GameObject>();
    receiver = ReconstructLinkage<GameObject>();
}

void Message::deserialize(ulk::bistream& in) {
    // A reused message must not keep pointers from its last use: until the
    // second pass they are null, not stale.
    sender = nullptr;
    receiver = nullptr;
    readLinkageId(in);  // sender
    readLinkageId(in);  // receiver
    ulk::readBool(in, inUse);
}

void Message::serialize(ulk::bostream& out) const {
    ulk::writeInt32(out, getObjectId(sender));
    ulk::writeInt32(out, getObjectId(receiver));
    ulk::writeBool(out, inUse);
}

void DamageMessage::reconstructLinkage() {
    Message::reconstructLinkage();
    // The third id of this message: for queued ids 5, 9, 0 the sender is 5, the receiver 9 and the
    // source null.
    source = ReconstructLinkage<GameObject>();
}

void DamageMessage::deserialize(ulk::bistream& in) {
    Message::deserialize(in);
    source = nullptr;
    readLinkageId(in);  // source
    ulk::readInt32(in, amount);
}

void DamageMessage::serialize(ulk::bostream& out) const {
    Message::serialize(out);
    ulk::writeInt32(out, getObjectId(source));
    ulk::writeInt32(out, amount);
}

void DestroyMessage::deserialize(ulk::bistream& in) {
    Message::deserialize(in);
    ulk::readInt32(in, value);
}

void DestroyMessage::serialize(ulk::bostream& out) const {
    Message::serialize(out);
    ulk::writeInt32(out, value);
}

void CollideMessage::reconstructLinkage() {
    Message::reconstructLinkage();
    // Can't be taken in deserialize, where the sender is still null. Until this runs, a reused
    // message keeps the kind from its last use.
    senderKind = sender ? sender->getKind() : 0;
}

void CollideMessage::deserialize(ulk::bistream& in) {
    Message::deserialize(in);
    ulk::readVector4(in, position);
    ulk::readVector4(in, normal);
    ulk::readInt32(in, depth);
    ulk::readInt32(in, reserved);
}

void CollideMessage::serialize(ulk::bostream& out) const {
    Message::serialize(out);
    ulk::writeVector4(out, position);
    ulk::writeVector4(out, normal);
    ulk::writeInt32(out, depth);
    ulk::writeInt32(out, reserved);
}

void AccelMessage::deserialize(ulk::bistream& in) {
    Message::deserialize(in);
    ulk::readVector4(in, accel);
}

void AccelMessage::serialize(ulk::bostream& out) const {
    Message::serialize(out);
    ulk::writeVector4(out, accel);
}

void CallMessage::deserialize(ulk::bistream& in) {
    Message::deserialize(in);
    ulk::readString(in, verb);
    // Stops before the value is read, since its reader would otherwise start on a stream that has
    // already failed.
    if (in.readFailed()) throw Error("CallMessage::deserialize() : truncated stream");
    deserialize_any(in, value);
}

void CallMessage::serialize(ulk::bostream& out) const {
    Message::serialize(out);
    ulk::writeString(out, verb);
    serialize_any(out, value);
}

void serializeMessage(ulk::bostream& out, const Message& message) {
    // The type id comes ahead of the message's own fields because a reader has to know the class
    // before it can call deserialize, which doesn't read the id itself.
    ulk::writeInt32(out, message.getType());
    message.serialize(out);
}

Message* deserializeMessage(ulk::bistream& in) {
    IGame* game = getCurrentGame();
    IThreadSpecificMethod* method = game ? game->getThreadSpecificMethod() : nullptr;
    if (!method) throw Error("deserializeMessage() : no current game");
    return method->deserializeMessage(in);
}

}  // namespace zorvan
