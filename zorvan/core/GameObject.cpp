/*
 * Gives an object its method object at construction and turns incoming messages into changes of
 * two life flags. step() works through the queue; a destroy marks the object and sends it a kill,
 * and the kill marks it dead. The stream constructor must read the flags in the order serialize()
 * writes them.
 */
#include "zorvan/core/GameObject.h"

#include "ulk/streamio.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(GameObject, "class zorvan::GameObject");

namespace {
// Null when no match is current; the default constructor then skips the ConstructMessage.
IThreadSpecificMethod* mainThreadMethod() {
    IGame* game = getCurrentGame();
    return game ? game->getThreadSpecificMethod() : nullptr;
}
}  // namespace

GameObject::GameObject() : killed_(false), destroyed_(false) {
    setThreadSpecificMethod(mainThreadMethod());
    if (IThreadSpecificMethod* method = getThreadSpecificMethod()) method->sendConstructMessage(nullptr, this);
}

GameObject::GameObject(ulk::bistream& in) : Base(in), killed_(false), destroyed_(false) {
    setThreadSpecificMethod(mainThreadMethod());
    ulk::readBool(in, killed_);
    ulk::readBool(in, destroyed_);
    checkRead(in, "GameObject::GameObject()");
}

void GameObject::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeBool(out, killed_);
    ulk::writeBool(out, destroyed_);
}

void GameObject::step() { processMessages(); }

void GameObject::onKill(KillMessage*) {
    killed_ = true;
    clearMessages();
}

void GameObject::onDestroy(DestroyMessage* message) {
    // Set before the kill is sent, so onKill() and later callers can tell a destroyed object from
    // one that was merely killed.
    destroyed_ = true;
    getThreadSpecificMethod()->sendKillMessage(message->sender, this);
}

void GameObject::onCall(CallMessage* message) { call(message->verb, &message->value); }

void GameObject::sendDamage(GameObject* from, GameObject* to, float amount, GameObject* source) {
    getThreadSpecificMethod()->sendDamageMessage(from, to, amount, source);
}

}  // namespace zorvan
