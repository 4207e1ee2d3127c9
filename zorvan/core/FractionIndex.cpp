#include "zorvan/core/FractionIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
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

void FractionIndex::forEach(size_t n, size_t slice, const Body& body) const {
    if (n == 0) return;
    // Below some thousands of pieces one thread does a pass sooner than it
    // can wake the others.
    if (parallelFor_ && n > slice && entries_.size() >= kSpreadPieces)
        parallelFor_(n, slice, body);
    else
        body(0, n);
}

void FractionIndex::removeDead() {
    const size_t n = entries_.size();
    const size_t parts = (n + kDeadPart - 1) / kDeadPart;
    // The flags first, spread: reading each piece is the slow part. Each
    // part counts its dead, so that parts can move their survivors apart.
    deadMarks_.resize(n);
    deadCounts_.resize(parts);
    forEach(parts, 1, [this, n](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            uint32_t dead = 0;
            for (size_t i = s * kDeadPart; i < std::min(n, (s + 1) * kDeadPart); ++i) {
                if (i + 8 < n) __builtin_prefetch(entries_[i + 8]->object);
                deadMarks_[i] = entries_[i]->object->isDead() ? 1 : 0;
                dead += deadMarks_[i];
            }
            deadCounts_[s] = dead;
        }
    });
    uint32_t dead = 0;
    for (size_t s = 0; s < parts; ++s) {
        const uint32_t count = deadCounts_[s];
        deadCounts_[s] = dead;  // dead before this part
        dead += count;
    }
    if (dead == 0) return;
    keptEntries_.resize(n - dead);
    dead_.resize(dead);
    forEach(parts, 1, [this, n](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            size_t deadAt = deadCounts_[s];
            size_t keptAt = s * kDeadPart - deadAt;
            for (size_t i = s * kDeadPart; i < std::min(n, (s + 1) * kDeadPart); ++i) {
                if (deadMarks_[i])
                    dead_[deadAt++] = entries_[i];
                else
                    keptEntries_[keptAt++] = entries_[i];
            }
        }
    });
    entries_.swap(keptEntries_);
    for (Entry* e : dead_) delete e;
    dead_.clear();
    byX_.clear();
    byY_.clear();
    phaseX_.clear();
    phaseY_.clear();
    phaseYOrders_.clear();
    phaseCandidates_.clear();
    gridReady_ = false;
}

namespace {

typedef FractionIndex::Key Key;

// Stable counting passes, one per digit of Bits bits at each shift, lowest
// first; a digit that every key shares moves nothing and is skipped. Sorts
// [keys, keys + n) with scratch of the same size; returns where the sorted
// keys ended, keys or scratch.
template <int Bits, size_t Passes>
Key* radixSort(Key* keys, Key* scratch, size_t n, const int (&shifts)[Passes]) {
    constexpr size_t kDigits = size_t{1} << Bits;
    constexpr uint64_t kMask = kDigits - 1;
    Key* from = keys;
    Key* to = scratch;
    uint32_t count[kDigits + 1];
    for (int shift : shifts) {
        std::fill(count, count + kDigits + 1, 0);
        for (size_t i = 0; i < n; ++i) ++count[((from[i].key >> shift) & kMask) + 1];
        bool same = false;
        for (size_t b = 1; b <= kDigits && !same; ++b) same = count[b] == n;
        if (same) continue;
        for (size_t b = 0; b < kDigits; ++b) count[b + 1] += count[b];
        for (size_t i = 0; i < n; ++i) to[count[(from[i].key >> shift) & kMask]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Keys are unique (the id is part of them), so any correct sort gives the
// same order; a byte-wise radix sort is the fast one for thousands.
Key* sortKeys(Key* keys, Key* scratch, size_t n) {
    static const int kShifts[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    return radixSort<8>(keys, scratch, n, kShifts);
}

// The same order from the coordinate half alone, for keys already in id
// order: a stable sort keeps the ids ascending among equal coordinates.
// Three passes of 11 bits.
Key* sortKeysByCoordinate(Key* keys, Key* scratch, size_t n) {
    static const int kShifts[3] = {32, 43, 54};
    return radixSort<11>(keys, scratch, n, kShifts);
}

bool keyLess(const Key& a, const Key& b) { return a.key < b.key; }

// Sorts the vector in place, by the whole key or (keys in id order) by the
// coordinate half.
void sortKeyVector(std::vector<Key>& keys, std::vector<Key>& spare, bool byCoordinate) {
    const size_t n = keys.size();
    if (n < 256) {
        std::sort(keys.begin(), keys.end(), keyLess);
        return;
    }
    spare.resize(n);
    const Key* sorted =
        byCoordinate ? sortKeysByCoordinate(keys.data(), spare.data(), n) : sortKeys(keys.data(), spare.data(), n);
    if (sorted != keys.data()) std::copy(sorted, sorted + n, keys.data());
}

}  // namespace

void FractionIndex::sortBy(const EntryList& entries, int axis, EntryList& sorted, std::vector<Key>& keys,
                           std::vector<Key>& spare) {
    keys.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry* e = entries[i];
        keys[i].key = (static_cast<uint64_t>(orderBits(coordinate(e, axis))) << 32) | e->id;
        keys[i].entry = e;
    }
    sortKeyVector(keys, spare, false);
    sorted.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        sorted[i] = keys[i].entry;
        if (axis == 0)
            keys[i].entry->xOrder = static_cast<uint32_t>(i);
        else
            keys[i].entry->yOrder = static_cast<uint32_t>(i);
    }
}

void FractionIndex::sortByX() { sortBy(entries_, 0, byX_, keysX_, spareX_); }
void FractionIndex::sortByY() { sortBy(entries_, 1, byY_, keysY_, spareY_); }

void FractionIndex::sortBoth() {
    const size_t n = entries_.size();
    if (parallelFor_ && n >= kSpreadPieces) {
        sortSpread();
        return;
    }
    keysX_.resize(n);
    keysY_.resize(n);
    std::atomic<bool> idOrder(true);
    forEach(n, 2048, [this, &idOrder](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            Entry* e = entries_[i];
            if (i > 0 && entries_[i - 1]->id >= e->id) idOrder.store(false, std::memory_order_relaxed);
            const ulk::vector4& p = *e->position;
            keysX_[i] = Key{(static_cast<uint64_t>(orderBits(p.x)) << 32) | e->id, e};
            keysY_[i] = Key{(static_cast<uint64_t>(orderBits(p.y)) << 32) | e->id, e};
        }
    });
    // Entries in id order (as they are added) need only the coordinate.
    const bool byCoordinate = idOrder.load(std::memory_order_relaxed);
    sortKeyVector(keysX_, spareX_, byCoordinate);
    sortKeyVector(keysY_, spareY_, byCoordinate);
    placeSorted();
}

// The sorted lists and the entries' orders from the sorted keys.
void FractionIndex::placeSorted() {
    const size_t n = keysX_.size();
    byX_.resize(n);
    byY_.resize(n);
    forEach(n, 2048, [this, n](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (i + 8 < n) {
                __builtin_prefetch(keysX_[i + 8].entry, 1);
                __builtin_prefetch(keysY_[i + 8].entry, 1);
            }
            byX_[i] = keysX_[i].entry;
            keysX_[i].entry->xOrder = static_cast<uint32_t>(i);
            byY_[i] = keysY_[i].entry;
            keysY_[i].entry->yOrder = static_cast<uint32_t>(i);
        }
    });
}

// A part's digit counts, x then y, zeroed.
uint32_t* FractionIndex::clearedSortCounts(size_t part) {
    uint32_t* counts = &sortCounts_[part * 2 * kSortDigits];
    std::fill(counts, counts + 2 * kSortDigits, 0);
    return counts;
}

// The same orders in three spread passes: the keys with a histogram of one
// 10-bit digit of the coordinate per part; a stable scatter by that digit
// (parts in order within each digit, so equal digits keep the entry order);
// then runs of whole digits sorted apart, each one a stable sort of keys
// that no other run's keys fall between. The digit is the highest one in
// which the coordinates differ, so the runs come out about even.
void FractionIndex::sortSpread() {
    const size_t n = entries_.size();
    const size_t parts = (n + kSortPart - 1) / kSortPart;
    keysX_.resize(n);
    keysY_.resize(n);
    spareX_.resize(n);
    spareY_.resize(n);
    byX_.resize(n);
    byY_.resize(n);
    sortCounts_.resize(parts * 2 * kSortDigits);
    sortBits_.resize(parts * 5);
    // Last sort's digit: the coordinates move little between sorts.
    const uint32_t guess[2] = {sortShift_[0], sortShift_[1]};
    std::atomic<bool> whole(false);
    forEach(parts, 1, [this, n, parts, &guess, &whole](size_t first, size_t last) {
        if (first == 0 && last == parts) whole.store(true, std::memory_order_relaxed);
        for (size_t s = first; s < last; ++s) {
            const size_t begin = s * kSortPart;
            const size_t end = std::min(n, begin + kSortPart);
            uint32_t* countX = clearedSortCounts(s);
            uint32_t* countY = countX + kSortDigits;
            uint32_t andX = ~0u, orX = 0, andY = ~0u, orY = 0;
            uint32_t idOrder = 1;
            for (size_t i = begin; i < end; ++i) {
                if (i + 8 < n) __builtin_prefetch(entries_[i + 8]->position);
                Entry* e = entries_[i];
                if (i > 0 && entries_[i - 1]->id >= e->id) idOrder = 0;
                const ulk::vector4& p = *e->position;
                const uint32_t bx = orderBits(p.x);
                const uint32_t by = orderBits(p.y);
                keysX_[i] = Key{(static_cast<uint64_t>(bx) << 32) | e->id, e};
                keysY_[i] = Key{(static_cast<uint64_t>(by) << 32) | e->id, e};
                andX &= bx;
                orX |= bx;
                andY &= by;
                orY |= by;
                ++countX[(bx >> guess[0]) & (kSortDigits - 1)];
                ++countY[(by >> guess[1]) & (kSortDigits - 1)];
            }
            uint32_t* bits = &sortBits_[s * 5];
            bits[0] = andX;
            bits[1] = orX;
            bits[2] = andY;
            bits[3] = orY;
            bits[4] = idOrder;
        }
    });
    uint32_t allAnd[2] = {~0u, ~0u}, allOr[2] = {0, 0};
    bool byCoordinate = true;
    for (size_t s = 0; s < parts; ++s) {
        const uint32_t* bits = &sortBits_[s * 5];
        allAnd[0] &= bits[0];
        allOr[0] |= bits[1];
        allAnd[1] &= bits[2];
        allOr[1] |= bits[3];
        if (!bits[4]) byCoordinate = false;
    }
    if (whole.load(std::memory_order_relaxed)) {
        // All on this thread (no workers): there the plain sorts cost less.
        sortKeyVector(keysX_, spareX_, byCoordinate);
        sortKeyVector(keysY_, spareY_, byCoordinate);
        placeSorted();
        return;
    }
    uint32_t shift[2];
    bool again = false;
    for (int axis = 0; axis < 2; ++axis) {
        const uint32_t differ = allAnd[axis] ^ allOr[axis];
        const int top = differ ? 31 - __builtin_clz(differ) : 31;
        shift[axis] = static_cast<uint32_t>(std::max(top - 9, 0));
        if (shift[axis] != guess[axis]) again = true;
        sortShift_[axis] = shift[axis];
    }
    if (again) {
        forEach(parts, 1, [this, n, &shift](size_t first, size_t last) {
            for (size_t s = first; s < last; ++s) {
                const size_t begin = s * kSortPart;
                const size_t end = std::min(n, begin + kSortPart);
                uint32_t* countX = clearedSortCounts(s);
                uint32_t* countY = countX + kSortDigits;
                for (size_t i = begin; i < end; ++i) {
                    ++countX[(keysX_[i].key >> (32 + shift[0])) & (kSortDigits - 1)];
                    ++countY[(keysY_[i].key >> (32 + shift[1])) & (kSortDigits - 1)];
                }
            }
        });
    }
    // Starts of each (digit, part), digit first: the digits' totals, their
    // starts, then each part's after the parts before it (sweeps over all
    // digits at once, which vectorize). Runs of whole digits of about one
    // part's size each.
    sortRuns_.clear();
    uint32_t start[kSortDigits];
    for (uint32_t axis = 0; axis < 2; ++axis) {
        std::fill(start, start + kSortDigits, 0);
        for (size_t s = 0; s < parts; ++s) {
            const uint32_t* count = &sortCounts_[(s * 2 + axis) * kSortDigits];
            for (uint32_t d = 0; d < kSortDigits; ++d) start[d] += count[d];
        }
        uint32_t at = 0;
        uint32_t runStart = 0;
        for (uint32_t d = 0; d < kSortDigits; ++d) {
            if (at - runStart >= kSortPart) {
                sortRuns_.push_back(SortRun{axis, runStart, at});
                runStart = at;
            }
            const uint32_t total = start[d];
            start[d] = at;
            at += total;
        }
        if (at > runStart) sortRuns_.push_back(SortRun{axis, runStart, at});
        for (size_t s = 0; s < parts; ++s) {
            uint32_t* count = &sortCounts_[(s * 2 + axis) * kSortDigits];
            for (uint32_t d = 0; d < kSortDigits; ++d) {
                const uint32_t c = count[d];
                count[d] = start[d];
                start[d] += c;
            }
        }
    }
    forEach(parts, 1, [this, n, &shift](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            const size_t begin = s * kSortPart;
            const size_t end = std::min(n, begin + kSortPart);
            for (int axis = 0; axis < 2; ++axis) {
                const Key* from = axis == 0 ? keysX_.data() : keysY_.data();
                Key* to = axis == 0 ? spareX_.data() : spareY_.data();
                uint32_t* at = &sortCounts_[(s * 2 + axis) * kSortDigits];
                const int keyShift = 32 + static_cast<int>(shift[axis]);
                for (size_t i = begin; i < end; ++i) to[at[(from[i].key >> keyShift) & (kSortDigits - 1)]++] = from[i];
            }
        }
    });
    forEach(sortRuns_.size(), 1, [this, byCoordinate](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r) {
            const SortRun run = sortRuns_[r];
            Key* keys = (run.axis == 0 ? spareX_.data() : spareY_.data()) + run.begin;
            Key* scratch = (run.axis == 0 ? keysX_.data() : keysY_.data()) + run.begin;
            const size_t m = run.end - run.begin;
            const Key* sorted = keys;
            if (m < 256)
                std::stable_sort(keys, keys + m, keyLess);
            else
                sorted = byCoordinate ? sortKeysByCoordinate(keys, scratch, m) : sortKeys(keys, scratch, m);
            EntryList& list = run.axis == 0 ? byX_ : byY_;
            for (size_t j = 0; j < m; ++j) {
                if (j + 8 < m) __builtin_prefetch(sorted[j + 8].entry, 1);
                Entry* e = sorted[j].entry;
                const uint32_t place = run.begin + static_cast<uint32_t>(j);
                list[place] = e;
                if (run.axis == 0)
                    e->xOrder = place;
                else
                    e->yOrder = place;
            }
        }
    });
}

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

void FractionIndex::beginCollisionPhase() {
    gridReady_ = false;
    if (copyByOrders()) {
        buildGrid();
        return;
    }
    phaseX_.resize(byX_.size());
    phaseY_.resize(byY_.size());
    phaseYOrders_.resize(byX_.size());
    phaseCandidates_.resize(byX_.size());
    for (size_t k = 0; k < byX_.size(); ++k) {
        const Entry* e = byX_[k];
        phaseX_[k] = e->position->x;
        phaseYOrders_[k] = e->yOrder;
        phaseCandidates_[k] = Candidate{e->id, e->object};
    }
    for (size_t k = 0; k < byY_.size(); ++k) phaseY_[k] = byY_[k]->position->y;
}

// The same copies, filled in entry order from each entry's orders, when
// those are the places of the entries in the sorted lists (they are after a
// sort, and after reading a sound snapshot). False, with nothing promised
// about the copies, otherwise.
FractionIndex::Sphere FractionIndex::sphereOf(const Entry* e) {
    Solid* object = e->object;
    const bool dead = object->isDead();
    const uint16_t kind = object->getKind();
    Sphere sphere{ulk::vector4(0, 0, 0, 1), 0, 0, dead, kind, nullptr};
    // Only the plain sphere: the test below is its detector test.
    ulk::ICollision* shape = object->getCollision();
    if (!shape || typeid(*shape) != typeid(ulk::PointCollision)) return sphere;
    ulk::PointCollision* point = static_cast<ulk::PointCollision*>(shape);
    const ulk::IPointCollision::Sphere s = point->getSphere();
    sphere = Sphere{s.position, s.radius, static_cast<uint8_t>(point->isDirty() ? 1 : 0), dead, kind, point};
    if (!sphere.dirty) {
        // A built box that is not the sphere's own (only a written one can
        // be) leaves the pair to the detector.
        const ulk::Box box = point->getBoundingBox();
        const ulk::vector4& q = s.position;
        const float r = s.radius;
        if (!(box.max.x == q.x + r && box.max.y == q.y + r && box.max.z == q.z + r && box.min.x == q.x - r &&
              box.min.y == q.y - r && box.min.z == q.z - r))
            sphere.point = nullptr;
    }
    return sphere;
}

namespace {

// Cell of a coordinate, clamped to [0, count); monotone in v, so a range
// of coordinates maps onto the range of cells between its ends. NaN is
// never asked for.
int32_t cellOf(float v, float minimum, float cell, int32_t count) {
    const float q = (v - minimum) / cell;
    if (!(q >= 0)) return 0;
    if (q >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int32_t>(q);
}

// Smallest and largest finite value of a sorted list, found at its ends:
// -infinity sorts first, +infinity and NaN last. False when there is none.
bool finiteEnds(const std::vector<float>& list, float& minimum, float& maximum) {
    const uint32_t below = orderBits(-INFINITY);
    const uint32_t above = orderBits(INFINITY);
    const float* a = list.data();
    uint32_t lo = 0, hi = static_cast<uint32_t>(list.size());
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (orderBits(a[mid]) <= below)
            lo = mid + 1;
        else
            hi = mid;
    }
    const uint32_t first = lo;
    hi = static_cast<uint32_t>(list.size());
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (orderBits(a[mid]) < above)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (first >= lo) return false;
    minimum = a[first];
    maximum = a[lo - 1];
    // An unsorted list (then the grid is not used) gives anything here.
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum <= maximum;
}

}  // namespace

bool FractionIndex::copyByOrders() {
    const size_t n = entries_.size();
    if (n == 0 || byX_.size() != n || byY_.size() != n) return false;
    pieces_.resize(n);
    phaseX_.resize(n);
    phaseY_.resize(n);
    phaseYOrders_.resize(n);
    phaseCandidates_.resize(n);
    yEdges_.resize(n);
    gridSlots_.resize(n);
    phaseSpheres_.resize(n);
    if (touchedSize_ < n) {
        touched_.reset(new std::atomic<uint8_t>[n]);
        touchedSize_ = n;
    }
    // Three gathers, by entry, then by x place and by y place, so that no
    // two slices write near each other. Both lists hold every entry once;
    // the orders are their places when each entry sits at its own order.
    std::atomic<bool> placed(true);
    forEach(n, 2048, [this, n](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // The shape is read next to the position: ask for both ahead.
            if (i + 8 < n) {
                __builtin_prefetch(entries_[i + 8]->object);
                __builtin_prefetch(entries_[i + 8]->position);
            }
            if (i + 4 < n) {
                if (const char* shape = reinterpret_cast<const char*>(entries_[i + 4]->object->getCollision())) {
                    __builtin_prefetch(shape);
                    __builtin_prefetch(shape + 64);
                }
            }
            Entry* e = entries_[i];
            const ulk::vector4& p = *e->position;
            e->phaseIndex = static_cast<uint32_t>(i);
            pieces_[i] = Piece{p.x, p.y, e->id, e->xOrder, e->yOrder, e->object, sphereOf(e)};
        }
    });
    // Places [0, n) of the x list, then [n, 2n) of the y list.
    forEach(2 * n, 2048, [this, n, &placed](size_t begin, size_t end) {
        bool inPlace = true;
        for (size_t k = begin; k < std::min(end, n); ++k) {
            // Entries in x order lie anywhere: ask for them, then for what
            // they point at, some places ahead.
            if (k + 16 < n) __builtin_prefetch(byX_[k + 16]);
            if (k + 8 < n) {
                const Entry* ahead = byX_[k + 8];
                __builtin_prefetch(ahead->position);
                __builtin_prefetch(&pieces_[ahead->phaseIndex].sphere);
            }
            const Entry* e = byX_[k];
            if (e->xOrder != k) inPlace = false;
            const ulk::vector4& p = *e->position;
            touched_[k].store(0, std::memory_order_relaxed);
            phaseSpheres_[k] = pieces_[e->phaseIndex].sphere;
            phaseX_[k] = p.x;
            phaseYOrders_[k] = e->yOrder;
            phaseCandidates_[k] = Candidate{e->id, e->object};
            gridSlots_[k] = Slot{p.x, p.y, e->id, static_cast<uint32_t>(k)};
        }
        for (size_t j = std::max(begin, n) - n; j + n < end; ++j) {
            if (j + 16 < n) __builtin_prefetch(byY_[j + 16]);
            if (j + 8 < n) __builtin_prefetch(byY_[j + 8]->position);
            const Entry* e = byY_[j];
            if (e->yOrder != j) inPlace = false;
            const ulk::vector4& p = *e->position;
            phaseY_[j] = p.y;
            yEdges_[j] = YEdge{p.x, e->id, e->xOrder};
        }
        if (!inPlace) placed.store(false, std::memory_order_relaxed);
    });
    return placed.load(std::memory_order_relaxed);
}

// The grid's extent and cells, from the ends of the sorted lists.
void FractionIndex::planGrid() {
    const size_t n = phaseX_.size();
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (!finiteEnds(phaseX_, minX, maxX)) minX = maxX = 0;
    if (!finiteEnds(phaseY_, minY, maxY)) minY = maxY = 0;
    // Cells the size of the reach, coarser where the pieces spread far.
    const double cap = std::max<double>(4096.0, 4.0 * static_cast<double>(n));
    double cellX = kPairReach, cellY = kPairReach;
    double w = std::floor((static_cast<double>(maxX) - minX) / cellX) + 1;
    double h = std::floor((static_cast<double>(maxY) - minY) / cellY) + 1;
    while (w * h > cap) {
        if (w >= h)
            cellX *= 2;
        else
            cellY *= 2;
        w = std::floor((static_cast<double>(maxX) - minX) / cellX) + 1;
        h = std::floor((static_cast<double>(maxY) - minY) / cellY) + 1;
    }
    gridMinX_ = minX;
    gridMinY_ = minY;
    gridCellX_ = static_cast<float>(cellX);
    gridCellY_ = static_cast<float>(cellY);
    gridW_ = static_cast<int32_t>(w);
    gridH_ = static_cast<int32_t>(h);
}

// Counting sort of the slots by cell, each cell keeping the x order.
// Bands of whole rows, about even in pieces, each build their own cells:
// parts of the x list first find their pieces' cells and group them by
// band, in x order; then each band counts, sums and fills its cells from
// the parts in order. The layout is the one-band one.
void FractionIndex::buildGrid() {
    const size_t n = phaseX_.size();
    planGrid();
    const size_t cells = static_cast<size_t>(gridW_) * static_cast<size_t>(gridH_);
    const size_t bands = std::max<size_t>(1, std::min<size_t>(kGridBands, n / kGridBandPieces));
    const size_t parts = (n + kGridPart - 1) / kGridPart;
    gridCell_.resize(n);
    gridStart_.resize(cells + 1);
    gridFill_.resize(cells);
    gridBands_.resize(bands);
    gridRowBand_.resize(static_cast<size_t>(gridH_));
    gridPartBands_.resize(parts * (bands + 1));
    gridByBand_.resize(n);
    gridBandOf_.resize(n);
    uint32_t row = 0;
    for (size_t b = 0; b < bands; ++b) {
        // From the row of the piece that starts this share of the y list.
        if (b > 0) {
            const float y = phaseY_[b * n / bands];
            const uint32_t at = std::isnan(y) ? static_cast<uint32_t>(gridH_)
                                              : static_cast<uint32_t>(cellOf(y, gridMinY_, gridCellY_, gridH_));
            row = std::max(row, at);
        }
        gridBands_[b].begin = row * static_cast<uint32_t>(gridW_);
    }
    for (size_t b = 0; b < bands; ++b) {
        GridBand& band = gridBands_[b];
        band.end = b + 1 < bands ? gridBands_[b + 1].begin : static_cast<uint32_t>(cells);
        for (uint32_t r = band.begin / gridW_; r < band.end / gridW_; ++r) gridRowBand_[r] = static_cast<uint8_t>(b);
    }
    // The grid gives the candidates of the scan only while the lists are
    // sorted: checked here too, each part up to the place before it.
    std::atomic<bool> sorted(true);
    forEach(parts, 1, [this, n, bands, &sorted](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            const size_t begin = s * kGridPart;
            const size_t end = std::min(n, begin + kGridPart);
            uint32_t previousX = begin > 0 ? orderBits(phaseX_[begin - 1]) : 0;
            uint32_t previousY = begin > 0 ? orderBits(phaseY_[begin - 1]) : 0;
            bool inOrder = true;
            uint32_t* count = &gridPartBands_[s * (bands + 1)];
            std::fill(count, count + bands + 1, 0);
            for (size_t k = begin; k < end; ++k) {
                const uint32_t bx = orderBits(phaseX_[k]);
                const uint32_t by = orderBits(phaseY_[k]);
                if (bx < previousX || by < previousY) inOrder = false;
                previousX = bx;
                previousY = by;
                const Slot& slot = gridSlots_[k];
                if (std::isnan(slot.x) || std::isnan(slot.y)) {
                    gridCell_[k] = kNoCell;  // meets no range
                    gridBandOf_[k] = kNoBand;
                    continue;
                }
                const int32_t cy = cellOf(slot.y, gridMinY_, gridCellY_, gridH_);
                gridCell_[k] = static_cast<uint32_t>(cellOf(slot.x, gridMinX_, gridCellX_, gridW_) + cy * gridW_);
                gridBandOf_[k] = gridRowBand_[cy];
                ++count[gridBandOf_[k] + 1];
            }
            if (!inOrder) sorted.store(false, std::memory_order_relaxed);
            // Starts in the part's share of gridByBand_, by band.
            for (size_t b = 0; b < bands; ++b) count[b + 1] += count[b];
            uint32_t at[kGridBands];
            std::copy(count, count + bands, at);
            for (size_t k = begin; k < end; ++k) {
                const uint8_t b = gridBandOf_[k];
                if (b != kNoBand) gridByBand_[begin + at[b]++] = static_cast<uint32_t>(k);
            }
        }
    });
    if (!sorted.load(std::memory_order_relaxed)) return;
    uint32_t total = 0;
    for (size_t b = 0; b < bands; ++b) {
        gridBands_[b].offset = total;
        for (size_t s = 0; s < parts; ++s)
            total += gridPartBands_[s * (bands + 1) + b + 1] - gridPartBands_[s * (bands + 1) + b];
    }
    gridStart_[0] = 0;
    std::vector<Slot>& sortedSlots = spareSlots_;
    sortedSlots.resize(total);
    slotShapes_.resize(total);
    // Slots move into cell order; the flat copy stays in x order above.
    forEach(bands, 1, [this, bands, parts, &sortedSlots](size_t first, size_t last) {
        for (size_t b = first; b < last; ++b) {
            const GridBand& band = gridBands_[b];
            uint32_t* start = gridStart_.data();
            uint32_t* fill = gridFill_.data();
            const uint32_t c0 = band.begin;
            // Cell c counts in start[c + 1]; then starts, from the band's.
            std::fill(start + c0 + 1, start + band.end + 1, 0);
            for (size_t s = 0; s < parts; ++s) {
                const uint32_t* range = &gridPartBands_[s * (bands + 1) + b];
                const uint32_t* k = &gridByBand_[s * kGridPart];
                for (uint32_t j = range[0]; j < range[1]; ++j) ++start[gridCell_[k[j]] + 1];
            }
            for (uint32_t c = c0; c < band.end; ++c) {
                fill[c] = c == c0 ? band.offset : start[c];
                start[c + 1] += fill[c];
            }
            for (size_t s = 0; s < parts; ++s) {
                const uint32_t* range = &gridPartBands_[s * (bands + 1) + b];
                const uint32_t* k = &gridByBand_[s * kGridPart];
                for (uint32_t j = range[0]; j < range[1]; ++j) {
                    const uint32_t place = k[j];
                    const uint32_t i = fill[gridCell_[place]]++;
                    sortedSlots[i] = gridSlots_[place];
                    slotShapes_[i] = SlotShape{phaseSpheres_[place], phaseCandidates_[place].object};
                }
            }
        }
    });
    gridSlots_.swap(sortedSlots);
    gridReady_ = true;
}

namespace {

// Place of the first key not less than v in [first, last); last when none.
uint32_t bisectFlat(const float* keys, float v, uint32_t first, uint32_t last) {
    uint32_t lo = first;
    uint32_t hi = last;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (keys[mid] < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The same place, searched outward from the entry's own place in the list:
// its neighbours are what it looks for, so a few steps near it replace a
// search over the whole list. Equal to bisection over a sorted list.
uint32_t searchFrom(const std::vector<float>& list, float v, uint32_t hint) {
    const uint32_t n = static_cast<uint32_t>(list.size());
    const float* a = list.data();
    if (hint > n) hint = n;
    if (hint < n && a[hint] < v) {
        // After hint: double the step until a key is not less than v.
        uint32_t lo = hint + 1;
        uint32_t step = 1;
        uint32_t probe = hint + step;
        while (probe < n && a[probe] < v) {
            lo = probe + 1;
            step *= 2;
            probe = hint + step;
        }
        return bisectFlat(a, v, lo, probe < n ? probe : n);
    }
    // At or before hint, where a[hi] is not less than v (or hi is n).
    uint32_t hi = hint;
    uint32_t step = 1;
    for (;;) {
        if (hi < step) return bisectFlat(a, v, 0, hi);
        const uint32_t probe = hi - step;
        if (a[probe] < v) return bisectFlat(a, v, probe + 1, hi);
        hi = probe;
        step *= 2;
    }
}

}  // namespace

void FractionIndex::collide(uint32_t index, IThreadSpecificMethod& method, ulk::CollisionDetector& detector) const {
    if (phaseX_.empty() || phaseY_.empty() || phaseX_.size() != byX_.size()) return;
    if (gridReady_ && index < pieces_.size())
        collideByGrid(index, method, detector);
    else
        collideByScan(entries_[index], method, detector);
}

void FractionIndex::testPair(Solid* a, ulk::ICollision*& shapeA, Solid* other, IThreadSpecificMethod& method,
                             ulk::CollisionDetector& detector) const {
    ulk::ICollision* shapeC = other->getCollision();
    if (!shapeC || !detector.detect(*shapeA, *shapeC)) return;
    const ulk::vector4 p = detector.getPosition();
    const ulk::vector4 n = detector.getNormal();
    const float d = detector.getDepth();
    method.sendCollideMessage(a, other, p, n, d);
    method.sendCollideMessage(other, a, p, ulk::vector4(-n.x, -n.y, -n.z, n.w), d);
}

// Every piece whose x-sorted place lies in the x window and whose y order
// lies in the y window (both ends included), in x order.
void FractionIndex::collideByScan(const Entry* e, IThreadSpecificMethod& method,
                                  ulk::CollisionDetector& detector) const {
    const float x = e->position->x;
    const float y = e->position->y;
    const uint32_t eid = e->id;
    const uint32_t xlo = searchFrom(phaseX_, x - kPairReach, e->xOrder);
    const uint32_t xhi = searchFrom(phaseX_, x + kPairReach, e->xOrder);
    const uint32_t ylo = searchFrom(phaseY_, y - kPairReach, e->yOrder);
    const uint32_t yhi = searchFrom(phaseY_, y + kPairReach, e->yOrder);
    const uint32_t* yOrders = phaseYOrders_.data();
    const Candidate* candidates = phaseCandidates_.data();
    // ylo <= order <= yhi as one unsigned compare (nothing when yhi < ylo).
    const uint32_t span = yhi - ylo;
    const bool anyY = yhi >= ylo;
    ulk::ICollision* shapeE = nullptr;
    for (uint32_t k = xlo; k < xhi && anyY; ++k) {
        if (yOrders[k] - ylo > span) continue;
        const Candidate c = candidates[k];
        if (c.id <= eid) continue;
        if (!shapeE) {
            shapeE = e->object->getCollision();
            if (!shapeE) return;
        }
        testPair(e->object, shapeE, c.object, method, detector);
    }
}

// The same pieces. With sorted lists, a place in the x window is an x in
// [x - reach, x + reach), and a y order in [ylo, yhi) a y in the same
// window about y; the one piece at yhi itself, the first at or past
// y + reach, is added by hand. The grid cells covering the window hold all
// the others.
void FractionIndex::collideByGrid(uint32_t index, IThreadSpecificMethod& method,
                                  ulk::CollisionDetector& detector) const {
    const Piece& e = pieces_[index];
    const float x = e.x;
    const float y = e.y;
    const uint32_t eid = e.id;
    const float x0 = x - kPairReach;
    const float x1 = x + kPairReach;
    const float y0 = y - kPairReach;
    const float y1 = y + kPairReach;
    // The next pieces' cells are far from this one's: ask for them early.
    prefetchCells(index + 4, false);
    prefetchCells(index + 2, true);
    const uint32_t yhi = searchFrom(phaseY_, y1, e.yOrder);

    // Scratch of this thread: the tasks run this at the same time. Each is
    // the x place, then the slot (or none, for the piece at yhi).
    thread_local std::vector<uint64_t> found;
    found.clear();
    constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    if (!std::isnan(x) && !std::isnan(y) && gridW_ > 0) {
        const int32_t cx0 = cellOf(x0, gridMinX_, gridCellX_, gridW_);
        const int32_t cx1 = cellOf(x1, gridMinX_, gridCellX_, gridW_);
        const int32_t cy0 = cellOf(y0, gridMinY_, gridCellY_, gridH_);
        const int32_t cy1 = cellOf(y1, gridMinY_, gridCellY_, gridH_);
        const Slot* slots = gridSlots_.data();
        for (int32_t cy = cy0; cy <= cy1; ++cy) {
            const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(gridW_);
            const uint32_t end = gridStart_[row + static_cast<size_t>(cx1) + 1];
            for (uint32_t i = gridStart_[row + static_cast<size_t>(cx0)]; i < end; ++i) {
                const Slot& s = slots[i];
                if (s.id > eid && s.x >= x0 && s.x < x1 && s.y >= y0 && s.y < y1)
                    found.push_back((static_cast<uint64_t>(s.k) << 32) | i);
            }
        }
    }
    if (yhi < yEdges_.size()) {
        const YEdge& edge = yEdges_[yhi];
        if (edge.id > eid && edge.x >= x0 && edge.x < x1) found.push_back((static_cast<uint64_t>(edge.k) << 32) | kNoSlot);
    }
    const size_t count = found.size();
    if (count == 0) return;
    // Into x order (a handful, mostly in order already).
    for (size_t i = 1; i < count; ++i) {
        const uint64_t v = found[i];
        size_t j = i;
        for (; j > 0 && found[j - 1] > v; --j) found[j] = found[j - 1];
        found[j] = v;
    }
    const Candidate* candidates = phaseCandidates_.data();
    if (e.sphere.point) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t k = static_cast<uint32_t>(found[i] >> 32);
            const uint32_t slot = static_cast<uint32_t>(found[i]);
            const Sphere& other = slot == kNoSlot ? phaseSpheres_[k] : slotShapes_[slot].sphere;
            Solid* object = slot == kNoSlot ? candidates[k].object : slotShapes_[slot].object;
            if (!other.point) {
                ulk::ICollision* shapeE = e.sphere.point;
                testPair(e.object, shapeE, object, method, detector);
                continue;
            }
            ulk::vector4 p, n;
            float d;
            if (!testSpheres(e.xOrder, k, e.sphere, other, p, n, d)) continue;
            // Both objects as the phase copy found them: neither is read here.
            method.sendCollidePair(IThreadSpecificMethod::CollideParty{e.object, e.sphere.kind, e.sphere.dead},
                                   IThreadSpecificMethod::CollideParty{object, other.kind, other.dead}, p, n, d);
        }
        return;
    }
    ulk::ICollision* shapeE = e.object->getCollision();
    if (!shapeE) return;
    for (size_t i = 0; i < count; ++i) testPair(e.object, shapeE, candidates[found[i] >> 32].object, method, detector);
}

void FractionIndex::prefetchCells(uint32_t index, bool slots) const {
    if (index >= pieces_.size() || gridW_ <= 0) return;
    const Piece& p = pieces_[index];
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    const int32_t cx = cellOf(p.x - kPairReach, gridMinX_, gridCellX_, gridW_);
    const int32_t cy0 = cellOf(p.y - kPairReach, gridMinY_, gridCellY_, gridH_);
    const int32_t cy1 = cellOf(p.y + kPairReach, gridMinY_, gridCellY_, gridH_);
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
        const size_t at = static_cast<size_t>(cy) * static_cast<size_t>(gridW_) + static_cast<size_t>(cx);
        if (!slots) {
            __builtin_prefetch(&gridStart_[at]);
            continue;
        }
        const uint32_t first = gridStart_[at];
        if (first < gridSlots_.size()) {
            __builtin_prefetch(&gridSlots_[first]);
            __builtin_prefetch(&slotShapes_[first]);
        }
    }
    if (!slots) __builtin_prefetch(&phaseY_[p.yOrder]);
}

// The detector's sphere test, step for step: the bounding boxes first (which
// builds them, so both shapes are marked), then the spheres.
bool FractionIndex::testSpheres(uint32_t e, uint32_t k, const Sphere& a, const Sphere& b, ulk::vector4& position,
                                ulk::vector4& normal, float& depth) const {
    if (a.dirty) touched_[e].store(1, std::memory_order_relaxed);
    if (b.dirty) touched_[k].store(1, std::memory_order_relaxed);
    const ulk::vector4& pa = a.position;
    const ulk::vector4& pb = b.position;
    const float ra = a.radius;
    const float rb = b.radius;
    const bool overlaps = pa.x + ra > pb.x - rb && !(pa.x - ra > pb.x + rb) && pa.y + ra > pb.y - rb &&
                          !(pa.y - ra > pb.y + rb) && pa.z + ra > pb.z - rb && !(pa.z - ra > pb.z + rb);
    if (!overlaps) return false;
    const ulk::vector4 d = pb - pa;
    const float dist = d.length();
    const float sum = ra + rb;
    if (!(sum > dist)) return false;
    depth = sum - dist;
    normal = ulk::normalize(d);
    normal.w = 0;
    position = pa + d * (ra / sum);
    position.w = 1;
    return true;
}

void FractionIndex::endCollisionPhase() {
    if (!gridReady_) return;
    // Each box lies in its piece, anywhere in memory: small parts, asked for
    // ahead.
    const size_t n = phaseSpheres_.size();
    forEach(n, 1024, [this](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            if (k + 8 < end && touched_[k + 8].load(std::memory_order_relaxed))
                __builtin_prefetch(phaseSpheres_[k + 8].point);
            if (!touched_[k].load(std::memory_order_relaxed)) continue;
            phaseSpheres_[k].point->getBoundingBox();
        }
    });
}

void FractionIndex::clear() {
    for (Entry* e : entries_) delete e;
    entries_.clear();
    byX_.clear();
    byY_.clear();
    dead_.clear();
    phaseX_.clear();
    phaseY_.clear();
    phaseYOrders_.clear();
    phaseCandidates_.clear();
    gridReady_ = false;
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
