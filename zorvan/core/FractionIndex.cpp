#include "zorvan/core/FractionIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ulk/CollisionDetector.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/ThreadSpecificMethod.h"

namespace zorvan {

namespace {

// Float bits that order as unsigned integers the way the numbers order;
// every NaN maps above +infinity so it cannot break the sort.
uint32_t orderBits(float f) {
    if (std::isnan(f)) return 0xFFFFFFFFu;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float coordinate(const FractionIndex::Entry* e, int axis) { return axis == 0 ? e->position->x : e->position->y; }

// Place of the first entry whose coordinate is not less than v, searched in
// [first, size). NaN coordinates are never less than anything, and they sit
// at the end, so the search stays well defined.
uint32_t bisect(const FractionIndex::EntryList& list, int axis, float v, uint32_t first) {
    uint32_t lo = first;
    uint32_t hi = static_cast<uint32_t>(list.size());
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (coordinate(list[mid], axis) < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

void FractionIndex::add(Solid* piece) {
    entries_.push_back(new Entry{piece, piece->getId(), &piece->getPosition(), 0, 0});
}

void FractionIndex::removeDead() {
    dead_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->object->isDead())
            dead_.push_back(e);
        else
            entries_[kept++] = e;
    }
    if (dead_.empty()) return;
    entries_.resize(kept);
    for (Entry* e : dead_) delete e;
    dead_.clear();
    byX_.clear();
    byY_.clear();
}

void FractionIndex::sortBy(const EntryList& entries, int axis, EntryList& sorted, std::vector<Key>& keys) {
    keys.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry* e = entries[i];
        keys[i].key = (static_cast<uint64_t>(orderBits(coordinate(e, axis))) << 32) | e->id;
        keys[i].entry = e;
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    sorted.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        sorted[i] = keys[i].entry;
        if (axis == 0)
            keys[i].entry->xOrder = static_cast<uint32_t>(i);
        else
            keys[i].entry->yOrder = static_cast<uint32_t>(i);
    }
}

void FractionIndex::sortByX() { sortBy(entries_, 0, byX_, keysX_); }
void FractionIndex::sortByY() { sortBy(entries_, 1, byY_, keysY_); }

void FractionIndex::queryRect(const ulk::vector2& minimum, const ulk::vector2& maximum,
                              std::vector<GameObject*>& result) const {
    if (entries_.empty() || byX_.empty() || byY_.empty()) return;
    const uint32_t xlo = bisect(byX_, 0, minimum.x, 0);
    const uint32_t xhi = bisect(byX_, 0, maximum.x, xlo);
    const uint32_t ylo = bisect(byY_, 1, minimum.y, 0);
    const uint32_t yhi = bisect(byY_, 1, maximum.y, ylo);
    for (uint32_t k = xlo; k < xhi; ++k) {
        const Entry* c = byX_[k];
        if (c->yOrder >= ylo && c->yOrder <= yhi) result.push_back(c->object);
    }
}

void FractionIndex::collide(uint32_t index, IThreadSpecificMethod& method, ulk::CollisionDetector& detector) const {
    if (byX_.empty() || byY_.empty()) return;
    const Entry* e = entries_[index];
    const float x = e->position->x;
    const float y = e->position->y;
    const uint32_t xlo = bisect(byX_, 0, x - kPairReach, 0);
    const uint32_t xhi = bisect(byX_, 0, x + kPairReach, xlo);
    const uint32_t ylo = bisect(byY_, 1, y - kPairReach, 0);
    const uint32_t yhi = bisect(byY_, 1, y + kPairReach, ylo);
    ulk::ICollision* shapeE = nullptr;
    for (uint32_t k = xlo; k < xhi; ++k) {
        const Entry* c = byX_[k];
        if (c->yOrder < ylo || c->yOrder > yhi) continue;
        if (c->id <= e->id) continue;
        if (!shapeE) {
            shapeE = e->object->getCollision();
            if (!shapeE) return;
        }
        ulk::ICollision* shapeC = c->object->getCollision();
        if (!shapeC || !detector.detect(*shapeE, *shapeC)) continue;
        const ulk::vector4 p = detector.getPosition();
        const ulk::vector4 n = detector.getNormal();
        const float d = detector.getDepth();
        method.sendCollideMessage(e->object, c->object, p, n, d);
        method.sendCollideMessage(c->object, e->object, p, ulk::vector4(-n.x, -n.y, -n.z, n.w), d);
    }
}

void FractionIndex::clear() {
    for (Entry* e : entries_) delete e;
    entries_.clear();
    byX_.clear();
    byY_.clear();
    dead_.clear();
}

void FractionIndex::serialize(ulk::bostream& out) const {
    ulk::writeInt32(out, static_cast<uint32_t>(entries_.size()));
    for (const Entry* e : entries_) {
        ulk::writeInt32(out, e->id);
        ulk::writeInt32(out, e->xOrder);
        ulk::writeInt32(out, e->yOrder);
    }
}

void FractionIndex::deserialize(ulk::bistream& in, IGame& game) {
    clear();
    uint32_t count = 0;
    ulk::readInt32(in, count);
    checkRead(in, "FractionIndex::deserialize()");
    if (!ulk::checkCount(in, count, 12)) throw Error("FractionIndex::deserialize() : count out of range");
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0, xOrder = 0, yOrder = 0;
        ulk::readInt32(in, id);
        ulk::readInt32(in, xOrder);
        ulk::readInt32(in, yOrder);
        checkRead(in, "FractionIndex::deserialize()");
        GameObject* object = game.getObject(id);
        if (!object || (object->getKind() & (kKindSolid | kKindFraction)) != (kKindSolid | kKindFraction))
            throw Error(formatText("FractionIndex::deserialize() : id %u is no debris", static_cast<unsigned>(id)));
        Solid* piece = static_cast<Solid*>(object);
        entries_.push_back(new Entry{piece, id, &piece->getPosition(), xOrder, yOrder});
    }
    // Exactly the writer's orders, without sorting by position again.
    byX_ = entries_;
    byY_ = entries_;
    std::stable_sort(byX_.begin(), byX_.end(), [](const Entry* a, const Entry* b) { return a->xOrder < b->xOrder; });
    std::stable_sort(byY_.begin(), byY_.end(), [](const Entry* a, const Entry* b) { return a->yOrder < b->yOrder; });
}

}  // namespace zorvan
