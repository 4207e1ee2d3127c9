/*
 * Tests two spatial searches: CollisionGrid, which files objects under the cells their boxes
 * cover, and FractionIndex, which sorts debris by x and by y and finds touching pairs. Tests of
 * the index follow one order: add pieces, sort, beginCollisionPhase, collide for the entries, then
 * endCollisionPhase and removeDead where a test goes that far. Pairs and grid layouts are checked
 * against slow reference versions written here, and the passes spread over threads against the
 * serial ones. Messages sent by collide gather in a ThreadSpecificMethodAsync, whose deferred list
 * shows the pairs found and their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zorvan/core/CollisionGrid.h"
#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/Random.h"
#include "zorvan/core/FractionIndex.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {

// The grid an index built, in full, and the one a plain counting sort of
// its x-sorted list gives: the bounds of the finite coordinates, cells of
// the reach doubled until they are few enough, slots by cell in x order.
struct FractionIndexProbe {
    // Values are compared by bit pattern, so a NaN equals itself and a difference in the last
    // digit of a float still shows.
    static uint64_t bits(float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    // Signed zeros of the minima shift no cell.
    static uint64_t zeroed(float f) { return bits(f == 0 ? 0.0f : f); }
    // Flattens the grid into a list of numbers: ready flag, minima, cell sizes, dimensions, cell
    // starts, then five numbers for each slot. The order must match that of expected exactly. An
    // index without a grid gives the single value 0, which cannot equal a list from expected,
    // since those start with 1.
    static std::vector<uint64_t> layout(const FractionIndex& index) {
        std::vector<uint64_t> out;
        out.push_back(index.gridReady_);
        if (!index.gridReady_) return out;
        out.insert(out.end(), {zeroed(index.gridMinX_), zeroed(index.gridMinY_), bits(index.gridCellX_),
                               bits(index.gridCellY_), static_cast<uint64_t>(index.gridW_),
                               static_cast<uint64_t>(index.gridH_)});
        out.insert(out.end(), index.gridStart_.begin(), index.gridStart_.end());
        for (size_t i = 0; i < index.gridSlots_.size(); ++i) {
            const FractionIndex::Slot& s = index.gridSlots_[i];
            out.insert(out.end(), {bits(s.x), bits(s.y), s.id, s.k,
                                   reinterpret_cast<uintptr_t>(index.slotShapes_[i].object)});
        }
        return out;
    }
    // Works from the x-sorted list, so the index must have been sorted since pieces were last
    // added, moved or removed.
    static std::vector<uint64_t> expected(const FractionIndex& index) {
        const FractionIndex::EntryList& byX = index.getSortedByX();
        const size_t n = byX.size();
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const FractionIndex::Entry* e : byX) {
            const float x = e->position->x, y = e->position->y;
            if (std::isfinite(x)) minX = std::min(minX, x), maxX = std::max(maxX, x);
            if (std::isfinite(y)) minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Without a finite coordinate the minimum is still infinity and the maximum minus
        // infinity; both become 0, which gives one cell on that axis.
        if (!(minX <= maxX)) minX = maxX = 0;
        if (!(minY <= maxY)) minY = maxY = 0;
        double cellX = 12, cellY = 12;
        // Subtracting in double keeps a spread such as -3e38 to 3e38 from overflowing. For 0 to 25
        // with cells of 12 the result is floor(2.08) + 1 = 3.
        auto count = [](float lo, float hi, double cell) { return std::floor((static_cast<double>(hi) - lo) / cell) + 1; };
        // The limit is 4096 cells or four per piece, whichever is more. With 10000 pieces from 0
        // to 1499 on both axes, 125 x 125 = 15625 cells stay below 40000 and the cell size stays
        // 12. Wider spreads double the size on the axis that has more cells, x on a tie.
        while (count(minX, maxX, cellX) * count(minY, maxY, cellY) > std::max(4096.0, 4.0 * n)) {
            if (count(minX, maxX, cellX) >= count(minY, maxY, cellY))
                cellX *= 2;
            else
                cellY *= 2;
        }
        const int32_t w = static_cast<int32_t>(count(minX, maxX, cellX));
        const int32_t h = static_cast<int32_t>(count(minY, maxY, cellY));
        auto cellOf = [](float v, float minimum, float cell, int32_t cells) {
            const float q = (v - minimum) / cell;
            // The order of the tests matters: negative quotients and NaN go to cell 0, and large
            // or infinite ones to the last cell, before the cast is reached, since converting a
            // float that does not fit the integer is undefined.
            return !(q >= 0) ? 0 : q >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int32_t>(q);
        };
        std::vector<std::vector<uint32_t>> slots(static_cast<size_t>(w) * h);  // x places by cell
        for (uint32_t k = 0; k < n; ++k) {
            const float x = byX[k]->position->x, y = byX[k]->position->y;
            // A piece with a NaN in either coordinate gets no slot, so there can be fewer slots
            // than pieces. Infinite coordinates are kept and land in a border cell.
            if (std::isnan(x) || std::isnan(y)) continue;
            slots[cellOf(x, minX, static_cast<float>(cellX), w) + cellOf(y, minY, static_cast<float>(cellY), h) * w]
                .push_back(k);
        }
        std::vector<uint64_t> out = {1, zeroed(minX), zeroed(minY), bits(static_cast<float>(cellX)),
                                     bits(static_cast<float>(cellY)), static_cast<uint64_t>(w),
                                     static_cast<uint64_t>(h)};
        // Running total: cells holding 2, 0 and 1 pieces give starts 0, 2, 2 and then the closing
        // 3. Cell i thus spans from start i to start i + 1, and there are w * h + 1 starts.
        uint64_t at = 0;
        for (const std::vector<uint32_t>& cell : slots) {
            out.push_back(at);
            at += cell.size();
        }
        out.push_back(at);
        for (const std::vector<uint32_t>& cell : slots)
            for (uint32_t k : cell) {
                const FractionIndex::Entry* e = byX[k];
                out.insert(out.end(), {bits(e->position->x), bits(e->position->y), e->id, k,
                                       reinterpret_cast<uintptr_t>(e->object)});
            }
        return out;
    }
};

namespace {

using gametest::TestFraction;
using ulk::Box;
using ulk::vector4;

// Gives distinct non-null pointers for small n from 1 up. There is no object behind them, so they
// may be stored and compared but not dereferenced.
GameObject* fakeObject(uintptr_t n) { return reinterpret_cast<GameObject*>(n * 16); }

Box box(float x0, float y0, float x1, float y1, float z0 = -1, float z1 = 1) {
    return Box(vector4(x0, y0, z0, 1), vector4(x1, y1, z1, 1));
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes 100 x 100 cells of 30 units and a single layer in z. A coordinate v inside the
        // grid falls in cell (v + 1500) / 30, rounded down, so 1 is in cell 50 and -1 in cell 49.
        grid.resize(vector4(-1500, -1500, -1500, 1), vector4(1500, 1500, 1500, 1));
    }
    // Indices of the cells that hold the object.
    std::vector<size_t> cellsOf(GameObject* o) const {
        // An object entered twice in one cell gives that index twice, so a double insert shows in
        // the comparisons.
        std::vector<size_t> cells;
        for (size_t i = 0; i < grid.getCellCount(); ++i)
            for (GameObject* p : grid.getCell(i))
                if (p == o) cells.push_back(i);
        return cells;
    }
    CollisionGrid grid;
};

TEST(CollisionGridSizing, BeforeAndAfterResize) {
    CollisionGrid grid;
    EXPECT_EQ(0u, grid.getCellCount());
    EXPECT_FLOAT_EQ(100, grid.getCellSize().x);
    std::vector<GameObject*> out;
    grid.insert(box(0, 0, 1, 1), fakeObject(1));  // no cells: nothing happens
    grid.queryBox(box(-10, -10, 10, 10), out);
    EXPECT_TRUE(out.empty());

    grid.resize(vector4(-1500, -1500, -1500, 1), vector4(1500, 1500, 1500, 1));
    EXPECT_EQ(10000u, grid.getCellCount());
    EXPECT_FLOAT_EQ(30, grid.getCellSize().x);
    EXPECT_FLOAT_EQ(30, grid.getCellSize().y);
    EXPECT_FLOAT_EQ(3000, grid.getCellSize().z);
}

// The covered x and y ranges for boxes at the grid's edges and beyond.
TEST_F(GridTest, CoveredRanges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ranges are half-open: xlo is the first cell and xhi one past the last, so equal values mean
    // that nothing is covered. A box from -1520 to -1510 lies at -0.67 to -0.33 cells and still
    // counts as cell 0; one from -1600 to -1540 ends at -1.33 and covers none.
    struct Case {
        const char* what;
        Box b;
        int xlo, xhi, ylo, yhi;
    } cases[] = {
        {"1 x 1 inside one cell", box(1, 1, 2, 2), 50, 51, 50, 51},
        {"straddling x = 0", box(-1, 1, 1, 2), 49, 51, 50, 51},
        {"less than a cell below the minimum", box(-1520, 0, -1510, 1), 0, 1, 50, 51},
        {"more than a cell below the minimum", box(-1600, 0, -1540, 1), 0, 0, 50, 51},
        {"beyond the maximum", box(1600, 0, 1700, 1), 100, 100, 50, 51},
        {"the whole grid and more", box(-1e30f, -1e30f, 1e30f, 1e30f), 0, 100, 0, 100},
        {"infinite", box(-inf, -inf, inf, inf), 0, 100, 0, 100},
        {"NaN corner", Box(), 0, 0, 0, 0},
    };
    // The index refers to the NaN row by its place in the table, so it must change if a row is put
    // before it. The y bounds given in that row are not checked.
    cases[7].b.min = vector4(nan, 0, 0, 1);
    cases[7].b.max = vector4(nan, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionGrid::Range r = grid.getRange(c.b);
        if (c.xlo == c.xhi) {
            EXPECT_GE(r.lo[0], r.hi[0]);
        } else {
            EXPECT_EQ(c.xlo, r.lo[0]);
            EXPECT_EQ(c.xhi, r.hi[0]);
        }
        if (std::isnan(c.b.min.x)) continue;
        EXPECT_EQ(c.ylo, r.lo[1]);
        EXPECT_EQ(c.yhi, r.hi[1]);
    }
}

// The cells a box is said to cover are exactly those that insert fills and
// erase empties, at the edges and for boxes beyond them too.
TEST_F(GridTest, CoversTheCellsInsertFills) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Box nanBox;
    nanBox.min = vector4(nan, 0, 0, 1);
    nanBox.max = vector4(nan, 1, 1, 1);
    const Box boxes[] = {
        box(1, 1, 2, 2),           box(-1, -31, 31, 2),   box(-1520, 0, -1510, 1), box(1490, 1490, 1600, 1600),
        box(1600, 0, 1700, 1),     box(-1e30f, -5, 1e30f, 5), nanBox,
    };
    for (size_t k = 0; k < sizeof boxes / sizeof boxes[0]; ++k) {
        SCOPED_TRACE(k);
        GameObject* o = fakeObject(k + 1);
        grid.insert(boxes[k], o);
        std::vector<size_t> covered;
        // Goes two indices past the last cell, where covers must answer false, because cellsOf
        // cannot return such an index.
        for (size_t i = 0; i < grid.getCellCount() + 2; ++i)
            if (grid.covers(boxes[k], i)) covered.push_back(i);
        EXPECT_EQ(cellsOf(o), covered);
        grid.erase(boxes[k], o);
    }
}

TEST_F(GridTest, InsertEraseAndQueryOrder) {
    GameObject* a = fakeObject(1);
    GameObject* b = fakeObject(2);
    grid.insert(box(1, 1, 2, 2), a);
    EXPECT_EQ((std::vector<size_t>{grid.getCellIndex(50, 50, 0)}), cellsOf(a));
    grid.insert(box(-1, 1, 31, 2), b);  // cells 49, 50, 51 in x
    EXPECT_EQ(3u, cellsOf(b).size());

    std::vector<GameObject*> out;
    // The query looks at columns 48 to 51 and appends what each cell holds without removing
    // repeats, so b comes back once for each of its three cells.
    grid.queryBox(box(-40, 0, 40, 5), out);
    // In cell order: b in cell 49; a then b in cell 50; b in 51.
    EXPECT_EQ((std::vector<GameObject*>{b, a, b, b}), out);

    grid.erase(box(-1, 1, 31, 2), b);
    EXPECT_TRUE(cellsOf(b).empty());
    grid.erase(box(-1, 1, 31, 2), b);  // not there: nothing changes
    EXPECT_EQ(1u, cellsOf(a).size());
    grid.erase(box(1, 1, 2, 2), a);
    for (size_t i = 0; i < grid.getCellCount(); ++i) EXPECT_TRUE(grid.getCell(i).empty());
}

TEST_F(GridTest, SphereAndOutsideQueries) {
    GameObject* a = fakeObject(1);
    grid.insert(box(100, 100, 110, 110), a);
    std::vector<GameObject*> out;
    // Object and sphere both fall in column and row 53, so there is one hit; an object spread over
    // several queried cells would come back several times.
    grid.querySphere(vector4(105, 105, 0, 1), 1, out);
    EXPECT_EQ(1u, out.size());
    out.clear();
    grid.queryBox(box(2000, 2000, 2100, 2100), out);
    EXPECT_TRUE(out.empty());
    // z outside the grid's single layer finds nothing either.
    out.clear();
    grid.queryBox(box(100, 100, 110, 110, 1600, 1700), out);
    EXPECT_TRUE(out.empty());
}

// Debris index: sorts, rectangle bounds, NaN and removal.
class FractionIndexTest : public ::testing::Test {
protected:
    gametest::TestFraction* piece(float x, float y) {
        pieces.emplace_back(new gametest::TestFraction());
        pieces.back()->setPosition(vector4(x, y, 0, 1));
        index.add(pieces.back().get());
        return pieces.back().get();
    }
    void sort() {
        index.sortByX();
        index.sortByY();
    }
    std::vector<GameObject*> query(float x0, float y0, float x1, float y1) {
        std::vector<GameObject*> out;
        index.queryRect(ulk::vector2(x0, y0), ulk::vector2(x1, y1), out);
        return out;
    }
    std::vector<std::unique_ptr<gametest::TestFraction>> pieces;
    // Declared after pieces, so it is destroyed first, while the objects its entries point to
    // still exist.
    FractionIndex index;
};

TEST_F(FractionIndexTest, SortsAndOrders) {
    GameObject* a = piece(30, -5);
    GameObject* b = piece(-10, 20);
    GameObject* c = piece(0, 0);
    sort();
    ASSERT_EQ(3u, index.getSortedByX().size());
    EXPECT_EQ(b, index.getSortedByX()[0]->object);
    EXPECT_EQ(c, index.getSortedByX()[1]->object);
    EXPECT_EQ(a, index.getSortedByX()[2]->object);
    EXPECT_EQ(a, index.getSortedByY()[0]->object);
    // Entries carry their own places in both lists. The pair rule compares yOrder with places
    // found in the y list, so the numbers must agree with the lists.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, index.getSortedByX()[i]->xOrder);
        EXPECT_EQ(i, index.getSortedByY()[i]->yOrder);
    }
}

TEST_F(FractionIndexTest, RectangleBounds) {
    GameObject* a = piece(0, 0);
    GameObject* onMaxX = piece(10, 0);
    // Sorted by y the four pieces have 0, 0, 0 and 12, so the first place above 10 is the last
    // one, held by this piece.
    GameObject* aboveMaxY = piece(5, 12);
    piece(-20, 0);
    sort();
    std::vector<GameObject*> out = query(-1, -1, 10, 10);
    // x = max x is out; the y order right at yhi (the first piece above
    // max y) is in.
    EXPECT_EQ((std::vector<GameObject*>{a, aboveMaxY}), out);
    (void)onMaxX;
    EXPECT_TRUE(FractionIndex().getEntries().empty());
    FractionIndex empty;
    std::vector<GameObject*> none;
    empty.queryRect(ulk::vector2(-1, -1), ulk::vector2(1, 1), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FractionIndexTest, NaNCoordinatesSortLastAndQueriesStayBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 200; ++i) piece(i % 3 == 0 ? nan : static_cast<float>(100 - i), i % 5 == 0 ? nan : i * 1.0f);
    sort();
    const FractionIndex::EntryList& xs = index.getSortedByX();
    ASSERT_EQ(200u, xs.size());
    bool seenNaN = false;
    for (size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i]->position->x;
        if (std::isnan(x))
            seenNaN = true;
        else {
            EXPECT_FALSE(seenNaN) << "a number after a NaN at " << i;
            if (i > 0 && !std::isnan(xs[i - 1]->position->x)) {
                EXPECT_LE(xs[i - 1]->position->x, x);
            }
        }
    }
    EXPECT_TRUE(seenNaN);
    // Comparisons with NaN are false, so no particular result is expected; the check is that no
    // more comes back than there are pieces.
    std::vector<GameObject*> out = query(nan, nan, nan, nan);
    EXPECT_LE(out.size(), 200u);
    out = query(-1000, -1000, 1000, 1000);
    for (GameObject* o : out) EXPECT_FALSE(std::isnan(o->getPosition().x));
}

TEST_F(FractionIndexTest, RemoveDeadKeepsOrderAndEmptiesSortedLists) {
    gametest::TestFraction* a = piece(0, 0);
    gametest::TestFraction* b = piece(1, 1);
    gametest::TestFraction* c = piece(2, 2);
    sort();
    KillMessage kill;
    b->onKill(&kill);
    index.removeDead();
    ASSERT_EQ(2u, index.size());
    EXPECT_EQ(a, index.getEntries()[0]->object);
    EXPECT_EQ(c, index.getEntries()[1]->object);
    // Until the next sort nothing reaches the freed entry.
    EXPECT_TRUE(query(-10, -10, 10, 10).empty());
    sort();
    EXPECT_EQ(2u, query(-10, -10, 10, 10).size());
}

// Every touching pair of pieces is found exactly once, whatever the layout.
TEST_F(FractionIndexTest, DebrisPairsMatchBruteForce) {
    ulk::Random random(99);
    for (int i = 0; i < 600; ++i) {
        // The two draws are separate statements so that x gets the first one; as arguments of one
        // call their order would be unspecified.
        const double a = random.genReal();
        const double b = random.genReal();
        piece(static_cast<float>(a * 300), static_cast<float>(b * 200));
    }
    piece(0, 0);  // a cluster on one spot
    piece(0, 0);
    piece(0, 0);
    sort();
    index.beginCollisionPhase();
    ThreadSpecificMethodAsync method;
    ulk::CollisionDetector detector;
    // A pair is reported from the side with the smaller id, so visiting each entry once does not
    // send it twice.
    for (uint32_t i = 0; i < index.size(); ++i) index.collide(i, method, detector);
    size_t touching = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const vector4& p = pieces[i]->getPosition();
            const vector4& q = pieces[j]->getPosition();
            if ((q - p).length() < 12.0f) ++touching;
        }
    EXPECT_GT(touching, 50u);
    // Two messages per pair; left undelivered (the pool goes first).
    EXPECT_EQ(2 * touching, method.getDeferred().size());
}

// The pairs the index reports, in the order it sends them, are those of the
// plain rule over the sorted lists: x place in [first x >= x - 12, first
// x >= x + 12), y order between the same two places of the y list, both
// ends included, larger id; tested in x order. Layouts with NaN, infinity,
// signed zeros, stacks and a wide spread (coarse grid cells) included.
TEST_F(FractionIndexTest, PairsFollowTheSortedListRuleAtTheEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Layout {
        const char* name;
        std::vector<std::pair<float, float>> points;
    };
    std::vector<Layout> layouts;
    {
        Layout l{"edges", {}};
        // Points pair up by index. Seen from the origin, (-12, 0) sits on the low bound x - 12,
        // which is in range, (11.99, 0) is just inside, and a piece at x = 12 sits on the high
        // bound, which is out.
        const float xs[] = {0.0f, -0.0f, 0.0f, 11.99f, 12.0f, -12.0f, nan, inf, -inf, 5.0f};
        const float ys[] = {0.0f, -0.0f, 12.0f, 0.0f, nan, 0.0f, 0.0f, 0.0f, 0.0f, 500.0f};
        for (int i = 0; i < 10; ++i) l.points.emplace_back(xs[i], ys[i]);
        // The first piece at or above y + 12 is a candidate however far up.
        l.points.emplace_back(3.0f, 9000.0f);
        l.points.emplace_back(6.0f, 4.0f);
        layouts.push_back(l);
    }
    {
        // Here x spans about 3e6, some 250000 cells of 12, far over the limit of 4096 cells, so
        // the cell size has to be doubled many times.
        Layout l{"wide", {}};
        ulk::Random random(7);
        for (int i = 0; i < 400; ++i) {
            const double a = random.genReal();
            const double b = random.genReal();
            // Clusters far apart, so the grid cells grow past the reach.
            const float cx = (i % 4) * 1.0e6f;
            l.points.emplace_back(cx + static_cast<float>(a * 60), static_cast<float>(b * 60) - (i % 3) * 1.0e5f);
        }
        layouts.push_back(l);
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        pieces.clear();
        index.clear();
        for (const auto& p : layout.points) piece(p.first, p.second);
        sort();
        // Copies of the shapes as they stand: the reference tests these, so
        // that the boxes built by the index's tests show on the real ones.
        std::vector<ulk::PointCollision> shapes;
        for (auto& p : pieces) {
            // Dirty means that the box is not built yet. A copy taken after a test would carry a
            // built box and hide which pieces the index touched.
            ASSERT_TRUE(static_cast<ulk::PointCollision*>(p->getCollision())->isDirty());
            shapes.push_back(*static_cast<ulk::PointCollision*>(p->getCollision()));
        }
        // Returns a reference, so the box that detect builds stays on the copy for the comparison
        // of dirty flags at the end.
        auto shapeOf = [&](const GameObject* o) -> ulk::PointCollision& {
            for (size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].get() == o) return shapes[i];
            throw std::runtime_error("no piece");
        };
        index.beginCollisionPhase();
        ThreadSpecificMethodAsync method;
        ulk::CollisionDetector detector;
        for (uint32_t i = 0; i < index.size(); ++i) index.collide(i, method, detector);
        index.endCollisionPhase();

        const FractionIndex::EntryList& byX = index.getSortedByX();
        const FractionIndex::EntryList& byY = index.getSortedByY();
        // Relies on NaN standing at the end of the list: a NaN is not below v, so the scan stops
        // there. If v itself is NaN the scan stops at 0, which gives a piece with a NaN x an empty
        // x range; one at infinity has two equal bounds and gets an empty range too.
        auto firstNotBelow = [](const FractionIndex::EntryList& list, int axis, float v) {
            uint32_t k = 0;
            while (k < list.size() && (axis == 0 ? list[k]->position->x : list[k]->position->y) < v) ++k;
            return k;
        };
        std::vector<std::pair<GameObject*, GameObject*>> expected;
        for (const FractionIndex::Entry* e : index.getEntries()) {
            const float x = e->position->x;
            const float y = e->position->y;
            const uint32_t xlo = firstNotBelow(byX, 0, x - 12), xhi = firstNotBelow(byX, 0, x + 12);
            const uint32_t ylo = firstNotBelow(byY, 1, y - 12), yhi = firstNotBelow(byY, 1, y + 12);
            for (uint32_t k = xlo; k < xhi; ++k) {
                const FractionIndex::Entry* c = byX[k];
                if (c->yOrder < ylo || c->yOrder > yhi || c->id <= e->id) continue;
                // Comes after the place and id tests, because detect builds boxes and the dirty
                // flags are compared below.
                if (!detector.detect(shapeOf(e->object), shapeOf(c->object))) continue;
                expected.emplace_back(e->object, c->object);
                expected.emplace_back(c->object, e->object);
            }
        }
        std::vector<std::pair<GameObject*, GameObject*>> got;
        for (const Message* m : method.getDeferred()) got.emplace_back(m->sender, m->receiver);
        EXPECT_EQ(expected, got);
        // Every shape tested has its box built, the others not.
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(shapes[i].isDirty(), static_cast<ulk::PointCollision*>(pieces[i]->getCollision())->isDirty())
                << "piece " << i;
        if (std::string(layout.name) == "wide") {
            EXPECT_GT(got.size(), 100u);
        }
        // Done while the pieces are still alive, since the next layout clears them and the
        // messages name them as sender and receiver.
        method.flushDeferred();
        for (auto& p : pieces) p->clearMessages();
    }
}

// Runs the slices on four threads at once.
void fourThreads(size_t n, size_t slice, const FractionIndex::Body& body) {
    // Rounds up: 10000 items in slices of 4096 make 3, the last from 8192 to 10000. The slice must
    // not be 0, and n = 0 leads to no calls.
    const size_t count = (n + slice - 1) / slice;
    std::atomic<size_t> next(0);
    auto work = [&] {
        // fetch_add hands each slice number to one thread; the body must allow several slices to
        // run at the same time and in any order.
        for (size_t i; (i = next.fetch_add(1)) < count;) body(i * slice, std::min(n, (i + 1) * slice));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(work);
    // The caller works as the fourth thread, and the others are joined before returning, so no
    // call of the body outlives this function.
    work();
    for (std::thread& t : threads) t.join();
}

// With many pieces the sorts, the grid and the removal are spread over
// threads; orders, grid layout, pairs and survivors must be the serial
// ones. Ties across part borders, NaN, infinities, signed zeros, one spot,
// a tight cluster, far clusters, and pieces added out of id order.
TEST(FractionIndexSpread, MatchesTheSerialPasses) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int kCount = 10000;
    struct Layout {
        const char* name;
        bool shuffled;  // added out of id order
        bool collide;   // sparse enough to test every pair
        std::function<std::pair<float, float>(int, ulk::Random&)> at;
    };
    const Layout layouts[] = {
        {"integer ties", false, true,
         [](int, ulk::Random& r) {
             const float x = std::floor(static_cast<float>(r.genReal() * 1500));
             return std::make_pair(x, std::floor(static_cast<float>(r.genReal() * 1500)));
         }},
        {"specials", false, true,
         [nan, inf](int i, ulk::Random& r) {
             // Walks through nine odd values: x changes at multiples of 7 and y at multiples of
             // 11, so both change at multiples of 77, and piece 0 is NaN in both.
             const float odd[] = {nan, -nan, inf, -inf, 0.0f, -0.0f, 1e-45f, -1e-45f, 3e38f};
             float x = static_cast<float>(r.genReal() * 3000 - 1500);
             float y = static_cast<float>(r.genReal() * 3000 - 1500);
             if (i % 7 == 0) x = odd[(i / 7) % 9];
             if (i % 11 == 0) y = odd[(i / 11) % 9];
             return std::make_pair(x, y);
         }},
        {"one spot", false, false, [](int, ulk::Random&) { return std::make_pair(5.0f, -5.0f); }},
        {"tight cluster", false, false,
         [](int, ulk::Random& r) {
             const float x = 600 + static_cast<float>(r.genReal());
             return std::make_pair(x, 5.0f);
         }},
        {"far clusters, shuffled", true, true,
         [](int i, ulk::Random& r) {
             const float x = (i % 4) * 1.0e6f + static_cast<float>(r.genReal() * 1000);
             return std::make_pair(x, std::floor(static_cast<float>(r.genReal() * 800)) - (i % 3) * 1.0e5f);
         }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ulk::Random random(5);
        std::vector<std::unique_ptr<gametest::TestFraction>> pieces;
        for (int i = 0; i < kCount; ++i) {
            const std::pair<float, float> p = layout.at(i, random);
            pieces.emplace_back(new gametest::TestFraction());
            pieces.back()->setPosition(vector4(p.first, p.second, 0, 1));
        }
        std::vector<size_t> addOrder(pieces.size());
        for (size_t i = 0; i < addOrder.size(); ++i) addOrder[i] = i;
        // Shuffles from the end, swapping place i with one from 0 to i. The pieces are already
        // constructed in index order, so this separates entry order from id order; their positions
        // have been drawn by then and do not change.
        if (layout.shuffled)
            for (size_t i = addOrder.size() - 1; i > 0; --i)
                std::swap(addOrder[i], addOrder[static_cast<size_t>(random.genReal() * static_cast<double>(i + 1))]);
        // Also one whose parallel-for runs everything in one call, as with
        // no workers.
        FractionIndex serial, spread, oneCall;
        spread.setParallelFor(fourThreads);
        // Ignores the slice size, so the body must cope with a range longer than one slice.
        oneCall.setParallelFor([](size_t n, size_t, const FractionIndex::Body& body) { body(0, n); });
        for (size_t i : addOrder) {
            serial.add(pieces[i].get());
            spread.add(pieces[i].get());
            oneCall.add(pieces[i].get());
        }
        // Two rounds, so the second one starts from the first's digits, with
        // some pieces removed and moved in between (enough left to spread).
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            serial.sortBoth();
            for (FractionIndex* other : {&spread, &oneCall}) {
                other->sortBoth();
                ASSERT_EQ(serial.size(), other->size());
                for (size_t k = 0; k < serial.size(); ++k) {
                    ASSERT_EQ(serial.getSortedByX()[k]->object, other->getSortedByX()[k]->object) << "x place " << k;
                    ASSERT_EQ(serial.getSortedByY()[k]->object, other->getSortedByY()[k]->object) << "y place " << k;
                    ASSERT_EQ(serial.getEntries()[k]->xOrder, other->getEntries()[k]->xOrder);
                    ASSERT_EQ(serial.getEntries()[k]->yOrder, other->getEntries()[k]->yOrder);
                }
            }
            serial.beginCollisionPhase();
            spread.beginCollisionPhase();
            oneCall.beginCollisionPhase();
            const std::vector<uint64_t> expected = FractionIndexProbe::expected(serial);
            EXPECT_TRUE(expected == FractionIndexProbe::layout(serial));
            EXPECT_TRUE(expected == FractionIndexProbe::layout(spread));
            EXPECT_TRUE(expected == FractionIndexProbe::layout(oneCall));
            if (layout.collide) {
                ThreadSpecificMethodAsync methodSerial, methodSpread;
                ulk::CollisionDetector detector;
                // The indexes send to separate methods, and the messages are compared one by one,
                // so the order must match as well as the set of pairs.
                for (uint32_t i = 0; i < serial.size(); ++i) {
                    serial.collide(i, methodSerial, detector);
                    spread.collide(i, methodSpread, detector);
                }
                ASSERT_EQ(methodSerial.getDeferred().size(), methodSpread.getDeferred().size());
                for (size_t m = 0; m < methodSerial.getDeferred().size(); ++m) {
                    ASSERT_EQ(methodSerial.getDeferred()[m]->sender, methodSpread.getDeferred()[m]->sender);
                    ASSERT_EQ(methodSerial.getDeferred()[m]->receiver, methodSpread.getDeferred()[m]->receiver);
                }
                if (std::string(layout.name) == "integer ties") {
                    EXPECT_GT(methodSerial.getDeferred().size(), 1000u);
                }
                methodSerial.flushDeferred();
                methodSpread.flushDeferred();
                for (auto& p : pieces) p->clearMessages();
            }
            serial.endCollisionPhase();
            spread.endCollisionPhase();
            oneCall.endCollisionPhase();
            KillMessage kill;
            // Round 0 takes pieces 0, 10, 20 and so on, round 1 those at 1, 11, 21: up to 1000
            // each time, which leaves about 9000 for the second sort.
            for (size_t i = round; i < pieces.size(); i += 10) {
                if (!pieces[i]->isDead()) pieces[i]->onKill(&kill);
            }
            serial.removeDead();
            spread.removeDead();
            oneCall.removeDead();
            ASSERT_EQ(serial.size(), spread.size());
            for (size_t k = 0; k < serial.size(); ++k)
                ASSERT_EQ(serial.getEntries()[k]->object, spread.getEntries()[k]->object);
            for (auto& p : pieces) {
                const vector4& q = p->getPosition();
                // Halving x and adding 1 never reverses two pieces in x but can create ties, and
                // it brings pieces closer together, so the second round sorts other digits. NaN
                // and infinite values stay NaN and infinite.
                p->setPosition(vector4(q.x * 0.5f + 1.0f, q.y, 0, 1));
            }
        }
    }
}

// A match with enough pieces for the spread passes, stepped with one
// thread and with four: the same objects and index after every frame.
TEST(FractionIndexSpread, MatchIsTheSameOnOneAndFourThreads) {
    // Both from the same object ids and groups.
    const uint32_t firstId = getObjectIdCounter();
    const uint32_t firstGroup = getGroupCounter();
    auto run = [firstId, firstGroup](int threads) {
        setObjectIdCounter(firstId);
        setGroupCounter(firstGroup);
        std::vector<std::vector<char>> frames;
        ulk::Scheduler scheduler(threads);
        gametest::MessageLog::get().setEnabled(false);
        setInputClient(std::make_shared<gametest::FakeInputClient>());
        {
            // The inner block ends the game and the factory before the input client is removed and
            // the scheduler is destroyed.
            gametest::TestFactory factory;
            GameSettings settings;
            settings.mode = 3;
            settings.seed = 3;
            boost::intrusive_ptr<Game> game = createGame(settings);
            for (int i = 0; i < 11000; ++i) {
                TestFraction* f = static_cast<TestFraction*>(factory.createFraction());
                f->scatter(*game, 1100, 800, 1);
                // One piece in nine, 1223 in all, gets a life of 2 to 5 and the others get 0. Even
                // without those 1223 there are 9777 left, above the 8192 checked after each frame.
                f->setLife(i % 9 == 0 ? 2 + i % 4 : 0);
            }
            for (int frame = 0; frame < 6; ++frame) {
                game->update();
                // Must come before the snapshot, since work of the update may still be running
                // until this returns.
                game->waitForAsyncUpdate();
                ulk::bbuffer out;
                // The snapshot holds the objects in the game's own order, followed by the index,
                // so a change of order alone makes two frames unequal.
                for (GameObject* o : game->getObjects()) SerializeObject(out, *o);
                game->getFractionIndex().serialize(out);
                frames.push_back(out.bytes());
                EXPECT_GE(game->getFractionIndex().size(), 8192u);
            }
        }
        setInputClient(nullptr);
        return frames;
    };
    const std::vector<std::vector<char>> one = run(1);
    const std::vector<std::vector<char>> four = run(4);
    ASSERT_EQ(one.size(), four.size());
    for (size_t frame = 0; frame < one.size(); ++frame) EXPECT_TRUE(one[frame] == four[frame]) << "frame " << frame;
}

}  // namespace
}  // namespace zorvan
