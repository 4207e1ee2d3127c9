#pragma once
#include <cstdint>

#include "zorvan/core/GameObject.h"

namespace zorvan {

class Solid;
class IPlayer;
class IEnemy;
class ILayer;
class IFraction;

// Bits of GameObject::getKind.
enum Kind : uint16_t {
    kKindPlayer = 0x001,
    kKindEnemy = 0x002,
    kKindGround = 0x004,
    kKindBullet = 0x008,
    kKindEffect = 0x010,
    kKindLayer = 0x020,
    kKindSolid = 0x400,
    kKindFraction = 0x800,
};

// True only for a non-null object whose kind has the bit. A debris piece
// carries the enemy bit too: code meaning enemies only tests isFraction as well.
inline bool hasKind(const GameObject* object, uint16_t bit) { return object && (object->getKind() & bit) != 0; }
inline bool isPlayer(const GameObject* object) { return hasKind(object, kKindPlayer); }
inline bool isEnemy(const GameObject* object) { return hasKind(object, kKindEnemy); }
inline bool isGround(const GameObject* object) { return hasKind(object, kKindGround); }
inline bool isLayer(const GameObject* object) { return hasKind(object, kKindLayer); }
inline bool isSolid(const GameObject* object) { return hasKind(object, kKindSolid); }
inline bool isFraction(const GameObject* object) { return hasKind(object, kKindFraction); }

// The object typed as the interface when its kind has the bit and its class
// implements the interface, else null. The bit alone is not enough: debris
// carries the enemy bit without being an IEnemy.
template <typename I>
I* kindCast(GameObject* object, uint16_t bit) {
    return hasKind(object, bit) ? dynamic_cast<I*>(object) : nullptr;
}

// Templates only so that the interface needs to be complete where a cast is
// used, not here; call them as toEnemy(object).
template <typename I = IPlayer>
I* toPlayer(GameObject* object) {
    return kindCast<I>(object, kKindPlayer);
}
template <typename I = IEnemy>
I* toEnemy(GameObject* object) {
    return kindCast<I>(object, kKindEnemy);
}
template <typename I = ILayer>
I* toLayer(GameObject* object) {
    return kindCast<I>(object, kKindLayer);
}
template <typename I = Solid>
I* toSolid(GameObject* object) {
    return kindCast<I>(object, kKindSolid);
}
template <typename I = IFraction>
I* toFraction(GameObject* object) {
    return kindCast<I>(object, kKindFraction);
}

}  // namespace zorvan
