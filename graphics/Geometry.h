#pragma once

#include <cstddef>

// Plain values of points, sizes, rectangles and affine maps; any thread may use them.

namespace Korvalune::Geometry {

template <typename T>
struct VPoint {
    T x{}, y{};

    bool operator==(const VPoint&) const = default;
};

template <typename T>
struct VSize {
    T width{}, height{};

    bool operator==(const VSize&) const = default;
};

/// An origin and a size, which may be zero or negative: a rectangle is never normalised.
template <typename T>
struct VRect {
    T x{}, y{}, width{}, height{};

    bool operator==(const VRect&) const = default;
};

/// The affine map of (x, y) to (m0 x + m1 y + m4, m2 x + m3 y + m5); the identity by default.
template <typename T>
struct VTransform {
    T m0{1}, m1{}, m2{}, m3{1}, m4{}, m5{};

    constexpr VPoint<T> operator()(const VPoint<T>& p) const {
        return {m0 * p.x + m1 * p.y + m4, m2 * p.x + m3 * p.y + m5};
    }

    /// The map that applies `first` and then this one.
    constexpr VTransform operator*(const VTransform& first) const {
        return {m0 * first.m0 + m1 * first.m2, m0 * first.m1 + m1 * first.m3,      m2 * first.m0 + m3 * first.m2,
                m2 * first.m1 + m3 * first.m3, m0 * first.m4 + m1 * first.m5 + m4, m2 * first.m4 + m3 * first.m5 + m5};
    }

    bool operator==(const VTransform&) const = default;
};

static_assert(sizeof(VPoint<double>) == 16 && sizeof(VSize<double>) == 16);
static_assert(sizeof(VRect<double>) == 32 && offsetof(VRect<double>, width) == 16);
static_assert(sizeof(VTransform<double>) == 48 && offsetof(VTransform<double>, m4) == 32);

} // namespace Korvalune::Geometry
