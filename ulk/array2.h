#pragma once
#include <cstdint>
#include <vector>

namespace ulk {

// One pixel: the bytes r, g, b, a in that order.
template <typename T>
struct RGBA {
    T r, g, b, a;

    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const RGBA& o) const { return !(*this == o); }
};

// A width x height grid stored as one vector in row order, row 0 first:
// element (x, y) is at y * width + x.
template <typename T>
class array2 {
public:
    array2() : width_(0), height_(0) {}

    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    bool empty() const { return data_.empty(); }

    // Sets both sizes and the vector's length; a negative or zero side makes
    // the grid empty (0 x 0).
    void resize(int32_t width, int32_t height) {
        if (width <= 0 || height <= 0) width = height = 0;
        width_ = width;
        height_ = height;
        data_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }

    T& operator()(int32_t x, int32_t y) { return data_[index(x, y)]; }
    const T& operator()(int32_t x, int32_t y) const { return data_[index(x, y)]; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    std::vector<T>& getData() { return data_; }
    const std::vector<T>& getData() const { return data_; }

private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int32_t width_;
    int32_t height_;
    std::vector<T> data_;
};

}  // namespace ulk
