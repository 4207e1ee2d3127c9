#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {
class CollisionDetector;
class ICollision;
class PointCollision;
}

namespace zorvan {

struct FractionIndexProbe;
class GameObject;
class IGame;
class Solid;
class IThreadSpecificMethod;

// Every debris piece of the match with its orders by x and by y. Debris is
// never put into grid cells: queries bisect the two sorted lists instead.
class FractionIndex {
public:
    struct Entry {
        Solid* object;
        uint32_t id;
        const ulk::vector4* position;  // the piece's live position
        uint32_t xOrder;               // place in the x-sorted list at the last sort
        uint32_t yOrder;
        uint32_t phaseIndex = 0;       // place in the entry list at the last phase copy (derived)
    };
    typedef std::vector<Entry*> EntryList;
    // Sort scratch.
    struct Key {
        uint64_t key;  // sortable coordinate bits, then the id
        Entry* entry;
    };

    // Debris pieces lie this close (their collision radius) when they touch.
    static constexpr float kPairReach = 12.0f;

    // Runs body(begin, end) over slices of at most `slice` covering [0, n),
    // perhaps several at once on other threads; returns when all have run.
    typedef std::function<void(size_t, size_t)> Body;
    typedef std::function<void(size_t n, size_t slice, const Body& body)> ParallelFor;

    FractionIndex() {}
    // Where the index spreads its passes over the pieces; none runs them here.
    void setParallelFor(ParallelFor parallelFor) { parallelFor_ = std::move(parallelFor); }
    FractionIndex(const FractionIndex&) = delete;
    FractionIndex& operator=(const FractionIndex&) = delete;
    ~FractionIndex() { clear(); }

    // Appends an entry for the piece, orders 0.
    void add(Solid* piece);
    // Frees the entries whose piece is dead, keeping the order of the rest.
    // The sorted lists are emptied until the next sort, so nothing can reach
    // a freed entry through them.
    void removeDead();
    // The sorted list becomes the entries by position ascending, ties by id;
    // a NaN coordinate sorts after every number. Sets each entry's order.
    // The two may run at the same time: they write different lists and
    // different fields.
    void sortByX();
    void sortByY();
    // Both, reading each position once, spread by the parallel-for.
    void sortBoth();
    // Appends the pieces whose x lies in [min.x, max.x) by the x-sorted list
    // and whose y order lies between those of min.y and max.y, inclusive.
    void queryRect(const ulk::vector2& minimum, const ulk::vector2& maximum, std::vector<GameObject*>& result) const;
    // Before the debris collision tasks, with none running: copies the
    // sorted coordinates, orders and ids into flat arrays. Nothing moves
    // during that phase, so the copies equal the live positions there.
    void beginCollisionPhase();
    // Tests entry i against every piece near it with a larger id (after
    // beginCollisionPhase).
    void collide(uint32_t index, IThreadSpecificMethod& method, ulk::CollisionDetector& detector) const;
    // After the debris collision tasks, with none running: what the tests
    // leave in the shapes (their bounding boxes built) is left there now.
    void endCollisionPhase();
    void clear();

    // uint32 entry count, then per entry: id, x order, y order (uint32 each).
    void serialize(ulk::bostream& out) const;
    // Each id must name a debris piece of the match (zorvan::Error
    // otherwise); the sorted lists come back in the stored orders.
    void deserialize(ulk::bistream& in, IGame& game);

    size_t size() const { return entries_.size(); }
    const EntryList& getEntries() const { return entries_; }
    const EntryList& getSortedByX() const { return byX_; }
    const EntryList& getSortedByY() const { return byY_; }

private:
    friend struct FractionIndexProbe;  // tests compare the derived layouts
    void forEach(size_t n, size_t slice, const Body& body) const;
    void sortSpread();
    uint32_t* clearedSortCounts(size_t part);
    void placeSorted();
    static void sortBy(const EntryList& entries, int axis, EntryList& sorted, std::vector<Key>& keys,
                       std::vector<Key>& spare);

    EntryList entries_;
    EntryList byX_;
    EntryList byY_;
    EntryList dead_;  // scratch, empty between operations
    std::vector<Key> keysX_;  // sort scratch, one per axis so both sorts can run at once
    std::vector<Key> keysY_;
    std::vector<Key> spareX_;
    std::vector<Key> spareY_;
    // Spread sort: parts of kSortPart entries.
    static constexpr size_t kSortPart = 2048;
    static constexpr uint32_t kSortDigits = 1024;
    struct SortRun {
        uint32_t axis;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<uint32_t> sortCounts_;  // per part and axis, per digit: counts, then starts
    std::vector<uint32_t> sortBits_;    // per part: and, or of the x bits, of the y bits; id order
    std::vector<SortRun> sortRuns_;
    uint32_t sortShift_[2] = {22, 22};  // digit of the last spread sort, by axis
    // Flat copies for the collision phase (derived; rebuilt every phase).
    struct Candidate {
        uint32_t id;
        Solid* object;
    };
    std::vector<float> phaseX_;             // x of byX_[k]
    std::vector<float> phaseY_;             // y of byY_[k]
    std::vector<uint32_t> phaseYOrders_;    // y order of byX_[k], scanned alone
    std::vector<Candidate> phaseCandidates_;  // of byX_[k]

    // A uniform grid over the pieces of the phase. It only narrows the
    // candidates: the exact tests and their x-sorted order are the ones the
    // sorted lists give. Used when both lists are sorted and every entry's
    // orders are its places in them (always, short of a bad snapshot).
    struct Slot {
        float x;
        float y;
        uint32_t id;
        uint32_t k;  // place in the x-sorted list
    };
    // An entry's phase data, by entry index.
    // A plain sphere shape as the phase found it, for the point-point test
    // done here; point is null for any other shape (the detector tests it).
    struct Sphere {
        ulk::vector4 position;
        float radius;
        uint8_t dirty;  // its bounding box was not built
        bool dead;      // the piece's death and kind, for the messages of its pairs
        uint16_t kind;
        ulk::PointCollision* point;
    };
    struct Piece {
        float x;
        float y;
        uint32_t id;
        uint32_t xOrder;
        uint32_t yOrder;
        Solid* object;
        Sphere sphere;
    };
    bool testSpheres(uint32_t e, uint32_t k, const Sphere& a, const Sphere& b, ulk::vector4& position,
                     ulk::vector4& normal, float& depth) const;
    // The piece at a place of the y-sorted list.
    struct YEdge {
        float x;
        uint32_t id;
        uint32_t k;  // its place in the x-sorted list
    };
    bool copyByOrders();
    static Sphere sphereOf(const Entry* e);
    void planGrid();
    void buildGrid();
    void collideByScan(const Entry* e, IThreadSpecificMethod& method, ulk::CollisionDetector& detector) const;
    void collideByGrid(uint32_t index, IThreadSpecificMethod& method, ulk::CollisionDetector& detector) const;
    void testPair(Solid* a, ulk::ICollision*& shapeA, Solid* other, IThreadSpecificMethod& method,
                  ulk::CollisionDetector& detector) const;

    ParallelFor parallelFor_;
    // From this many pieces the passes are spread.
    static constexpr size_t kSpreadPieces = 8192;
    // Scratch of removeDead: flags, dead per part, the survivors.
    static constexpr size_t kDeadPart = 2048;
    std::vector<uint8_t> deadMarks_;
    std::vector<uint32_t> deadCounts_;
    EntryList keptEntries_;
    bool gridReady_ = false;
    float gridMinX_ = 0, gridMinY_ = 0;
    float gridCellX_ = 1, gridCellY_ = 1;
    int32_t gridW_ = 0, gridH_ = 0;
    std::vector<uint32_t> gridStart_;  // per cell, then the end; slots of cell c: [start[c], start[c + 1])
    std::vector<Slot> gridSlots_;
    std::vector<Piece> pieces_;
    std::vector<Sphere> phaseSpheres_;  // of byX_[k]
    // What a test needs of the piece in gridSlots_[i], at the same place.
    struct SlotShape {
        Sphere sphere;
        Solid* object;
    };
    std::vector<SlotShape> slotShapes_;
    void prefetchCells(uint32_t index, bool slots) const;
    // Shapes whose bounding box a test would have built, by x place
    // (derived; written by several tasks, so atomic).
    std::unique_ptr<std::atomic<uint8_t>[]> touched_;
    size_t touchedSize_ = 0;
    std::vector<YEdge> yEdges_;
    // Rows of cells built by one task: [begin, end) of the cells, and the
    // band's first slot.
    static constexpr size_t kGridBands = 16;
    static constexpr size_t kGridBandPieces = 2048;
    static constexpr size_t kGridPart = 2048;  // x places that find their cells together
    struct GridBand {
        uint32_t begin;
        uint32_t end;
        uint32_t offset;
    };
    static constexpr uint32_t kNoCell = 0xFFFFFFFFu;
    static constexpr uint8_t kNoBand = 0xFF;
    std::vector<GridBand> gridBands_;
    std::vector<uint8_t> gridRowBand_;     // band of each row
    std::vector<uint32_t> gridCell_;       // scratch: cell of x place k, or kNoCell
    std::vector<uint8_t> gridBandOf_;      // scratch: its band, or kNoBand
    std::vector<uint32_t> gridPartBands_;  // per part: starts of each band's x places in it, then the end
    std::vector<uint32_t> gridByBand_;     // per part: its x places by band, in x order
    std::vector<uint32_t> gridFill_;   // scratch
    std::vector<Slot> spareSlots_;     // scratch
};

}  // namespace zorvan
