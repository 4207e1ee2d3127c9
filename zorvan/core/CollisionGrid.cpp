/*
 * Files objects into a flat array of cells by bounding box, so that a query collects nearby
 * candidates without looking at the rest. Insertion, removal and queries share one walk over the
 * cells that getRange gives, so equal boxes visit equal cells until the next resize. Only plain
 * pointers are stored, no boxes: the caller has to erase an object with the box it was inserted
 * with, or stale pointers stay behind.
 */
#include "zorvan/core/CollisionGrid.h"

#include <algorithm>
#include <cmath>

namespace zorvan {

namespace {

// Low end: the coordinate truncated toward zero, then clamped into
// [0, bound]. Testing the float before converting keeps a huge or NaN value
// from overflowing the integer.
int32_t lowCell(float q, int32_t bound) {
    // Together with highCell's 0 this makes lo >= hi, so a NaN on either side leaves the axis
    // empty.
    if (std::isnan(q)) return bound;
    if (q <= 0) return 0;
    if (q >= static_cast<float>(bound)) return bound;
    return static_cast<int32_t>(q);
}

// High end: truncated toward zero plus one, clamped into [0, bound].
int32_t highCell(float q, int32_t bound) {
    if (std::isnan(q)) return 0;
    if (q <= -1) return 0;
    if (q >= static_cast<float>(bound)) return bound;
    // A coordinate of -0.5 gives 1 and so keeps cell 0; exactly 2.0 gives 3, so a box ending on a
    // border also takes the cell beyond it.
    int32_t hi = static_cast<int32_t>(q) + 1;
    return hi > bound ? bound : hi;
}

}  // namespace

CollisionGrid::CollisionGrid()
    : countX_(0),
      countY_(0),
      countZ_(0),
      boundX_(0),
      boundY_(0),
      boundZ_(0),
      minimum_(0, 0, 0, 1),
      maximum_(0, 0, 0, 1),
      size_(0, 0, 0, 1),
      cellSize_(100, 100, 100, 1) {}

void CollisionGrid::resize(const ulk::vector4& minimum, const ulk::vector4& maximum) {
    countX_ = boundX_ = kCellsX;
    countY_ = boundY_ = kCellsY;
    countZ_ = boundZ_ = kCellsZ;
    minimum_ = minimum;
    maximum_ = maximum;
    size_ = ulk::vector4(maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z, 1);
    cellSize_ = ulk::vector4(size_.x / kCellsX, size_.y / kCellsY, size_.z, 1);
    // Drops whatever the cells held, so objects have to be inserted again after a resize.
    cells_.assign(static_cast<size_t>(countX_) * countY_ * countZ_, Cell());
}

CollisionGrid::Range CollisionGrid::getRange(const ulk::Box& box) const {
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    const float origin[3] = {minimum_.x, minimum_.y, minimum_.z};
    const float cell[3] = {cellSize_.x, cellSize_.y, cellSize_.z};
    const int32_t bound[3] = {boundX_, boundY_, boundZ_};
    Range r;
    for (int a = 0; a < 3; ++a) {
        // With a minimum of -500 and cells 10 wide, a box from -12 to 3 gives 48.8 and 50.3, so lo
        // 48 and hi 51: cells 48, 49 and 50.
        r.lo[a] = lowCell((lo[a] - origin[a]) / cell[a], bound[a]);
        r.hi[a] = highCell((hi[a] - origin[a]) / cell[a], bound[a]);
    }
    return r;
}

bool CollisionGrid::covers(const ulk::Box& box, size_t index) const {
    // Also keeps the divisions below from a zero count before the first resize.
    if (index >= cells_.size()) return false;
    // Undoes getCellIndex: with 100 x 1 cells per row, index 205 gives x 5, rest 2, z 0, y 2.
    const int32_t x = static_cast<int32_t>(index % static_cast<size_t>(countX_));
    const size_t rest = index / static_cast<size_t>(countX_);
    const int32_t z = static_cast<int32_t>(rest % static_cast<size_t>(countZ_));
    const int32_t y = static_cast<int32_t>(rest / static_cast<size_t>(countZ_));
    const Range r = getRange(box);
    const int32_t at[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        if (at[a] < r.lo[a] || at[a] >= r.hi[a]) return false;
    return true;
}

template <typename F>
void CollisionGrid::forEachCell(const ulk::Box& box, F f) const {
    if (cells_.empty()) return;
    const Range r = getRange(box);
    for (int32_t z = r.lo[2]; z < r.hi[2]; ++z)
        for (int32_t y = r.lo[1]; y < r.hi[1]; ++y)
            for (int32_t x = r.lo[0]; x < r.hi[0]; ++x) f(getCellIndex(x, y, z));
}

void CollisionGrid::insert(const ulk::Box& box, GameObject* object) {
    forEachCell(box, [&](size_t i) { cells_[i].push_back(object); });
}

void CollisionGrid::erase(const ulk::Box& box, GameObject* object) {
    forEachCell(box, [&](size_t i) {
        Cell& cell = cells_[i];
        Cell::iterator it = std::find(cell.begin(), cell.end(), object);
        if (it != cell.end()) cell.erase(it);
    });
}

void CollisionGrid::queryBox(const ulk::Box& box, std::vector<GameObject*>& result) const {
    forEachCell(box, [&](size_t i) {
        const Cell& cell = cells_[i];
        result.insert(result.end(), cell.begin(), cell.end());
    });
}

void CollisionGrid::querySphere(const ulk::vector4& center, float radius, std::vector<GameObject*>& result) const {
    // The cube reaches past the sphere, so objects outside the radius can come too.
    ulk::Box box;
    box.max = ulk::vector4(center.x + radius, center.y + radius, center.z + radius, 1);
    box.min = ulk::vector4(center.x - radius, center.y - radius, center.z - radius, 1);
    queryBox(box, result);
}

}  // namespace zorvan
