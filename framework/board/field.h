// A board's grid of cell contents, indexed [x, y] like the boards themselves.
#pragma once

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace septet {

// Cells are stored x outer, y inner (element x * height + y), which is both the order a saved board
// uses and the order boards are scanned in; begin()/end() walk the cells in that order.
template <class T>
class Field {
    // std::vector<bool> packs bits and cannot hand out a bool&; use char or an enum for flags.
    static_assert(!std::is_same_v<T, bool>, "Field<bool> is not supported; use Field<char>");

public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Field() = default;
    Field(int width, int height, const T& value = T{})
        : width_(CheckedSize(width)), height_(CheckedSize(height)),
          cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_), value) {}

    int width() const { return width_; }
    int height() const { return height_; }

    // 0 gives the width, 1 the height, as a two-dimensional array reports its lengths.
    int GetLength(int dimension) const {
        if (dimension == 0) return width_;
        if (dimension == 1) return height_;
        throw std::out_of_range("Field::GetLength: dimension must be 0 or 1");
    }

    bool Contains(Coords c) const { return c.x >= 0 && c.x < width_ && c.y >= 0 && c.y < height_; }

    // Unchecked in release builds, like any array access: test with Contains first.
    T& operator[](Coords c) { return At(c.x, c.y); }
    const T& operator[](Coords c) const { return At(c.x, c.y); }
    T& At(int x, int y) { return cells_[IndexOf(x, y)]; }
    const T& At(int x, int y) const { return cells_[IndexOf(x, y)]; }

    void Fill(const T& value) { std::fill(cells_.begin(), cells_.end(), value); }

    iterator begin() { return cells_.begin(); }
    iterator end() { return cells_.end(); }
    const_iterator begin() const { return cells_.begin(); }
    const_iterator end() const { return cells_.end(); }

    friend bool operator==(const Field& a, const Field& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.cells_ == b.cells_;
    }
    friend bool operator!=(const Field& a, const Field& b) { return !(a == b); }

private:
    static int CheckedSize(int size) {
        if (size < 0) throw std::invalid_argument("Field: width and height must not be negative");
        return size;
    }

    size_t IndexOf(int x, int y) const {
        assert(x >= 0 && x < width_ && y >= 0 && y < height_);
        return static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> cells_;
};

}  // namespace septet
