#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <typeinfo>
#include <vector>

#include "ulk/bstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

// References between objects travel as ids (0 for none). Reading a state
// takes two passes: stream constructors push the ids they read onto one
// first-in first-out queue, then reconstructLinkage of every object, in
// reading order, pops them back in the same order and resolves them.
std::deque<uint32_t>& getLinkageQueue();
// Called by the state reader before the first pass of every whole read, so
// ids left by a read that failed never reach the next one.
void clearLinkageQueue();
void pushLinkageId(uint32_t id);
// Reads a 4-byte id and pushes it.
void readLinkageId(ulk::bistream& in);
// Raises zorvan::Error on an empty queue: the stream was malformed.
uint32_t popLinkageId();

namespace detail {
// "%s (%d)" + "ReconstructLinkage() : object not found\n"
[[noreturn]] void throwObjectNotFound(const std::type_info& expected, uint32_t id);
// "%s / %s (%d)" + "ReconstructLinkage() : type not matched\n"
[[noreturn]] void throwTypeNotMatched(const std::type_info& found, const std::type_info& expected, uint32_t id);
GameObject* findObject(uint32_t id);
}  // namespace detail

// Pops one id and resolves it to a T: 0 gives null; an id of no object, or of
// an object that is not a T, raises zorvan::Error.
template <typename T>
T* ReconstructLinkage() {
    const uint32_t id = popLinkageId();
    if (id == 0) return nullptr;
    GameObject* object = detail::findObject(id);
    if (!object) detail::throwObjectNotFound(typeid(T), id);
    T* typed = dynamic_cast<T*>(object);
    if (!typed) detail::throwTypeNotMatched(typeid(*object), typeid(T), id);
    return typed;
}

template <>
GameObject* ReconstructLinkage<GameObject>();

// A part an owner carries and will follow until it is released with it:
// the owner, the part, and whether the owner lets go of a part it sees dead
// before the match releases it (otherwise a dead part needs a dead owner).
struct PartClaim {
    const GameObject* owner;
    const GameObject* part;
    bool dropsDead;
    bool loose;  // stands on its own while it lives: hangs from nothing
};
// Claims made by the relink pass of the read under way; the state reader
// checks them once every parent link is resolved (checkPartClaims in the
// game state) and clears them with the linkage queue.
std::vector<PartClaim>& getPartClaims();

// ReconstructLinkage<T>() for a part of owner: besides the id and type, a
// live part must hang from owner (directly or through its other parts), no
// other owner may claim it, and a dead one needs a dead owner unless
// dropsDead. Checked once the relink is done.
template <typename T>
T* ReconstructPart(const GameObject* owner, bool dropsDead = false) {
    T* part = ReconstructLinkage<T>();
    if (part) getPartClaims().push_back(PartClaim{owner, part, dropsDead, false});
    return part;
}

// ReconstructPart<T>(owner) for a part that the owner keeps beside itself
// rather than below: a live one hangs from nothing (or from the owner).
template <typename T>
T* ReconstructLoosePart(const GameObject* owner, bool dropsDead = false) {
    T* part = ReconstructLinkage<T>();
    if (part) getPartClaims().push_back(PartClaim{owner, part, dropsDead, true});
    return part;
}

// Pops one id and gives the object with it, or null (id 0 or no such
// object); never raises beyond an empty queue.
GameObject* lookupLinkageObject();

// N references one after another, no count.
template <typename T, size_t N>
void writeObjectIds(ulk::bostream& out, T* const (&objects)[N]) {
    for (size_t i = 0; i < N; ++i) ulk::writeInt32(out, getObjectId(objects[i]));
}
void readObjectIds(ulk::bistream& in, size_t n);

// A count, then the references.
template <typename T>
void writeObjectIdVector(ulk::bostream& out, const std::vector<T*>& objects) {
    ulk::writeInt32(out, static_cast<uint32_t>(objects.size()));
    for (T* object : objects) ulk::writeInt32(out, getObjectId(object));
}
// Bounded by the bytes that remain; the vector gets count null elements.
void readObjectIdCount(ulk::bistream& in, size_t& count);
template <typename T>
void readObjectIdVector(ulk::bistream& in, std::vector<T*>& objects) {
    size_t count = 0;
    readObjectIdCount(in, count);
    objects.assign(count, nullptr);
    readObjectIds(in, count);
}
// Every element, first to last, becomes ReconstructLinkage<T>().
template <typename T>
void relinkObjectVector(std::vector<T*>& objects) {
    for (T*& object : objects) object = ReconstructLinkage<T>();
}

}  // namespace zorvan
