#pragma once
#include <cstdint>
#include <vector>

#include "ulk/Box.h"
#include "ulk/vector.h"

namespace zorvan {

class GameObject;

// Uniform grid over the play volume holding the solids that are not debris.
// An object sits in every cell its bounding box covers; the cells span the
// whole z range, so a query touches few of them.
class CollisionGrid {
public:
    typedef std::vector<GameObject*> Cell;

    static constexpr int32_t kCellsX = 100;
    static constexpr int32_t kCellsY = 100;
    static constexpr int32_t kCellsZ = 1;

    // No cells until resize.
    CollisionGrid();

    // 100 x 100 x 1 empty cells between the two corners.
    void resize(const ulk::vector4& minimum, const ulk::vector4& maximum);

    // Appends the object to every covered cell.
    void insert(const ulk::Box& box, GameObject* object);
    // Removes the first occurrence of the object from every covered cell.
    void erase(const ulk::Box& box, GameObject* object);
    // Appends the contents of every covered cell, in cell order; an object
    // covering several cells comes once per cell.
    void queryBox(const ulk::Box& box, std::vector<GameObject*>& result) const;
    // queryBox over the sphere's bounding cube.
    void querySphere(const ulk::vector4& center, float radius, std::vector<GameObject*>& result) const;

    // Cells in storage order: index x + (z + y * nz) * nx.
    size_t getCellCount() const { return cells_.size(); }
    const Cell& getCell(size_t index) const { return cells_[index]; }
    Cell& getCell(size_t index) { return cells_[index]; }
    size_t getCellIndex(int32_t x, int32_t y, int32_t z) const {
        return static_cast<size_t>(x + (z + y * countZ_) * countX_);
    }

    const ulk::vector4& getMinimum() const { return minimum_; }
    const ulk::vector4& getMaximum() const { return maximum_; }
    const ulk::vector4& getCellSize() const { return cellSize_; }

    // Half-open ranges [lo, hi) of cell coordinates a box covers, already
    // clamped to the grid: a huge box stops at the edge, a NaN corner covers
    // nothing, and a box less than one cell below the minimum still covers
    // cell 0 (truncation toward zero).
    struct Range {
        int32_t lo[3];
        int32_t hi[3];
    };
    Range getRange(const ulk::Box& box) const;
    // Whether the cell of that index is one of those the box covers (one
    // that insert and erase with the box visit).
    bool covers(const ulk::Box& box, size_t index) const;

private:
    template <typename F>
    void forEachCell(const ulk::Box& box, F f) const;

    int32_t countX_, countY_, countZ_;  // used for indexing
    std::vector<Cell> cells_;
    int32_t boundX_, boundY_, boundZ_;  // used for bounds
    ulk::vector4 minimum_;
    ulk::vector4 maximum_;
    ulk::vector4 size_;
    ulk::vector4 cellSize_;
};

}  // namespace zorvan
