#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvan/core/CollisionGrid.h"
#include "ulk/CollisionDetector.h"
#include "ulk/PointCollision.h"
#include "ulk/Random.h"
#include "zorvan/core/FractionIndex.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {
namespace {

using ulk::Box;
using ulk::vector4;

GameObject* fakeObject(uintptr_t n) { return reinterpret_cast<GameObject*>(n * 16); }

Box box(float x0, float y0, float x1, float y1, float z0 = -1, float z1 = 1) {
    return Box(vector4(x0, y0, z0, 1), vector4(x1, y1, z1, 1));
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(vector4(-1500, -1500, -1500, 1), vector4(1500, 1500, 1500, 1));
    }
    // Indices of the cells that hold the object.
    std::vector<size_t> cellsOf(GameObject* o) const {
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

TEST_F(GridTest, InsertEraseAndQueryOrder) {
    GameObject* a = fakeObject(1);
    GameObject* b = fakeObject(2);
    grid.insert(box(1, 1, 2, 2), a);
    EXPECT_EQ((std::vector<size_t>{grid.getCellIndex(50, 50, 0)}), cellsOf(a));
    grid.insert(box(-1, 1, 31, 2), b);  // cells 49, 50, 51 in x
    EXPECT_EQ(3u, cellsOf(b).size());

    std::vector<GameObject*> out;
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
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, index.getSortedByX()[i]->xOrder);
        EXPECT_EQ(i, index.getSortedByY()[i]->yOrder);
    }
}

TEST_F(FractionIndexTest, RectangleBounds) {
    GameObject* a = piece(0, 0);
    GameObject* onMaxX = piece(10, 0);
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
        const float xs[] = {0.0f, -0.0f, 0.0f, 11.99f, 12.0f, -12.0f, nan, inf, -inf, 5.0f};
        const float ys[] = {0.0f, -0.0f, 12.0f, 0.0f, nan, 0.0f, 0.0f, 0.0f, 0.0f, 500.0f};
        for (int i = 0; i < 10; ++i) l.points.emplace_back(xs[i], ys[i]);
        // The first piece at or above y + 12 is a candidate however far up.
        l.points.emplace_back(3.0f, 9000.0f);
        l.points.emplace_back(6.0f, 4.0f);
        layouts.push_back(l);
    }
    {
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
            ASSERT_TRUE(static_cast<ulk::PointCollision*>(p->getCollision())->isDirty());
            shapes.push_back(*static_cast<ulk::PointCollision*>(p->getCollision()));
        }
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
        method.flushDeferred();
        for (auto& p : pieces) p->clearMessages();
    }
}

}  // namespace
}  // namespace zorvan
