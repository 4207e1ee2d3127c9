/*
 * Provides a minimal game, two object kinds that log handlers, and helpers for comparing record
 * bytes. A FakeGame is the current game while it lives, and objects built with the plain
 * constructors join its list by themselves. Objects read from a stream do not and must be adopted.
 * The list owns what it holds and releases it at the end.
 */
#include "zorvan/core/support/FakeGame.h"

#include <algorithm>
#include <cstdio>

#include "ulk/streamio.h"
#include "zorvan/core/ObjectStream.h"

namespace zorvan {
namespace test {

ZORVAN_REGISTER_OBJECT(Probe, "class zorvan::test::Probe");
ZORVAN_REGISTER_OBJECT(Block, "class zorvan::test::Block");

FakeGame::FakeGame() {
    setCurrentGame(this);
    method_ = new ThreadSpecificMethodSync();
}

FakeGame::~FakeGame() {
    // Released while this is still the current game, so code run by an object's end can still
    // reach it.
    for (GameObject* object : objects_) object->release();
    setCurrentGame(nullptr);
}

GameObject* FakeGame::getObject(uint32_t id) {
    // Id 0 means "no object", so it never matches, even if a listed object has it.
    if (id == 0) return nullptr;
    for (GameObject* object : objects_)
        if (object->getId() == id) return object;
    return nullptr;
}

void FakeGame::getObjectsInSphere(std::vector<GameObject*>& result, const ulk::vector4& center, float radius) {
    for (GameObject* object : objects_) {
        // A copy, because the subtraction must not move the object itself. Matches are appended,
        // and whatever result already held stays.
        ulk::vector4 d = object->getPosition();
        d -= center;
        if (d.length() <= radius) result.push_back(object);
    }
}

void FakeGame::getObjectsInBox(std::vector<GameObject*>& result, const ulk::Box& box) {
    for (GameObject* object : objects_) {
        const ulk::vector4& p = object->getPosition();
        if (p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
            p.z <= box.max.z)
            result.push_back(object);
    }
}

void FakeGame::releaseObject(GameObject* object) {
    // The entry goes first, since release may destroy the object and the list must not keep a dead
    // pointer. The object should be listed, because release runs either way.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
    object->release();
}

Probe::Probe(const ulk::vector4& position) : position_(position) {
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

// Reads in the order serialize writes, base part first; a change to one needs the same change in
// the other.
Probe::Probe(ulk::bistream& in) : GameObject(in) { ulk::readVector4(in, position_); }

void Probe::serialize(ulk::bostream& out) const {
    GameObject::serialize(out);
    ulk::writeVector4(out, position_);
}

bool Probe::call(const std::string& verb, std::any* value) {
    if (verb == "setPosition") {
        // The value must hold a vector4; any other type raises std::bad_any_cast.
        position_ = std::any_cast<ulk::vector4&>(*value);
        return true;
    }
    return GameObject::call(verb, value);
}

// Each handler logs before it calls the base, so the entry comes ahead of any that the base
// handling causes.
void Probe::onConstruct(ConstructMessage* m) {
    log.push_back("construct");
    GameObject::onConstruct(m);
}
void Probe::onUpdate(UpdateMessage* m) {
    log.push_back("update");
    GameObject::onUpdate(m);
}
void Probe::onKill(KillMessage* m) {
    log.push_back("kill");
    GameObject::onKill(m);
}
void Probe::onDestroy(DestroyMessage* m) {
    log.push_back("destroy " + std::to_string(m->value));
    GameObject::onDestroy(m);
}
void Probe::onDamage(DamageMessage* m) {
    char text[32];
    // %g drops trailing zeros: 10 gives "damage 10" and 2.5 gives "damage 2.5".
    std::snprintf(text, sizeof text, "damage %g", m->amount);
    log.push_back(text);
    GameObject::onDamage(m);
}
void Probe::onCollide(CollideMessage* m) {
    log.push_back("collide");
    GameObject::onCollide(m);
}
void Probe::onAccel(AccelMessage* m) {
    log.push_back("accel");
    GameObject::onAccel(m);
}
void Probe::onCall(CallMessage* m) {
    log.push_back("call " + m->verb);
    GameObject::onCall(m);
}

Block::Block() {
    if (IGame* game = getCurrentGame()) game->addObject(this);
}

// The position is not part of the record, so a block read back has a default one.
Block::Block(ulk::bistream& in) : Solid(in) {}

void Block::onDamage(DamageMessage* m) {
    log.push_back("damage");
    Solid::onDamage(m);
}

ulk::bbuffer recordOf(const GameObject& object) {
    ulk::bbuffer b;
    SerializeObject(b, object);
    return b;
}

std::string hex(const std::vector<char>& bytes) {
    std::string s;
    // Room for two digits, a space and the terminator. The cast below keeps it to two digits; a
    // negative char would otherwise widen to a negative int and print as eight.
    char text[4];
    for (char c : bytes) {
        std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned char>(c));
        s += text;
    }
    return s;
}

std::vector<char> bytesOf(std::initializer_list<int> values) {
    std::vector<char> v;
    // Taking ints lets callers write values such as 0xFF without a narrowing error.
    for (int x : values) v.push_back(static_cast<char>(x));
    return v;
}

// The first argument is a copy, so the caller's vector stays unchanged.
std::vector<char> concatBytes(std::vector<char> a, const std::vector<char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace test
}  // namespace zorvan
