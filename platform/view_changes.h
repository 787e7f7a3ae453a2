// The fields of a view that decide where it lies and whether it takes the pointer, and the count of
// their changes. A result computed from the whole tree (the hit test's list of pointer targets) notes
// the count when it is made and stands exactly as long as the count has not moved.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/math.h"

namespace septet {

// Counts every change to what the hit test reads: a tracked field given a different value, a view or
// a component added, destroyed, re-parented or re-ordered, a view shown or hidden, a component enabled
// or disabled. One count for the process: a change in one world also renews another world's results,
// which costs a rebuild and nothing else.
class ViewChanges {
public:
    static std::uint64_t Count() { return count_; }
    static void Note() { ++count_; }

private:
    static inline std::uint64_t count_ = 0;
};

// A field that reads like its value and counts a write that changes it. Floats compare by their bits,
// so -0 over 0 counts too and a stored value is always the one written. Not copyable: a copy made by
// `auto` would count writes to a local; copy the value out instead (`Vec2 p = view->anchoredPosition`).
template <class T>
class Tracked {
public:
    constexpr Tracked(T value = T{}) : value_(value) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& o) {
        Set(o.value_);
        return *this;
    }
    Tracked& operator=(T value) {
        Set(value);
        return *this;
    }
    constexpr operator T() const { return value_; }
    constexpr T get() const { return value_; }
    Tracked& operator+=(T v) { return *this = T(value_ + v); }
    Tracked& operator-=(T v) { return *this = T(value_ - v); }
    Tracked& operator*=(T v) { return *this = T(value_ * v); }
    Tracked& operator/=(T v) { return *this = T(value_ / v); }

private:
    void Set(T value) {
        if (Same(value, value_)) return;
        value_ = value;
        ViewChanges::Note();
    }
    static bool Same(T a, T b) {
        // By their bits with memcpy: the web build's C++ library has no std::bit_cast.
        if constexpr (std::is_same_v<T, float>) {
            std::uint32_t x, y;
            std::memcpy(&x, &a, sizeof x);
            std::memcpy(&y, &b, sizeof y);
            return x == y;
        } else {
            return a == b;
        }
    }
    T value_;
};

// Vectors keep their members: `view->sizeDelta.x = 4` is a tracked write. Being specialisations of
// Tracked<Vec2> and Tracked<Vec3>, they find the vector operators (a + b, v * s) by argument lookup.
// They are made from a vector only, so `view->pivot = {0, 1}` has one meaning.
template <>
class Tracked<Vec2> {
public:
    Tracked<float> x, y;

    constexpr Tracked(Vec2 v = {}) : x(v.x), y(v.y) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& o) { return *this = Vec2(o); }
    Tracked& operator=(Vec2 v) {
        x = v.x;
        y = v.y;
        return *this;
    }
    constexpr operator Vec2() const { return {x.get(), y.get()}; }
    constexpr Vec2 get() const { return *this; }
    Tracked& operator+=(Vec2 o) { return *this = get() + o; }
    Tracked& operator-=(Vec2 o) { return *this = get() - o; }
};

template <>
class Tracked<Vec3> {
public:
    Tracked<float> x, y, z;

    constexpr Tracked(Vec3 v = {}) : x(v.x), y(v.y), z(v.z) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& o) { return *this = Vec3(o); }
    Tracked& operator=(Vec3 v) {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    constexpr operator Vec3() const { return {x.get(), y.get(), z.get()}; }
    constexpr Vec3 get() const { return *this; }
    constexpr Vec2 xy() const { return {x.get(), y.get()}; }
};

}  // namespace septet
