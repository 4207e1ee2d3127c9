/*
 * Gives game objects a collision group, which is stored in streams after the base data and can be
 * changed by a verb.
 */
#include "zorvan/core/Solid.h"

#include "ulk/streamio.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

ZORVAN_REGISTER_TYPE_NAME(Solid, "class zorvan::Solid");

Solid::Solid() : group_(nextGroupId()) {}

Solid::Solid(ulk::bistream& in) : GameObject(in), group_(0) {
    ulk::readInt32(in, group_);
    checkRead(in, "Solid::Solid()");
    // Comes after checkRead, so a truncated stream never moves the counter.
    raiseGroupCounter(group_);
}

void Solid::serialize(ulk::bostream& out) const {
    GameObject::serialize(out);
    ulk::writeInt32(out, group_);
}

bool Solid::call(const std::string& verb, std::any* value) {
    if (verb == "setGroup") {
        // The cast needs exactly unsigned int; a plain int throws too.
        setGroup(std::any_cast<unsigned int&>(*value));
        return true;
    }
    return GameObject::call(verb, value);
}

std::string Solid::describe() const {
    return GameObject::describe() + formatText("  group: %d\n", static_cast<int>(getGroup()));
}

}  // namespace zorvan
