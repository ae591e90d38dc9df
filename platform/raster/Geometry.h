#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace Korvalune::Platform::Raster {

/// No target or image is wider or higher than this, so sums of pixel coordinates fit an int.
constexpr int kMaxPixels = 1 << 24;

/// Numbers beyond this are not drawn, so that the product of two coordinates is finite.
constexpr double kMaxCoordinate = 1e150;

struct Point {
    double x, y;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double factor) { return {a.x * factor, a.y * factor}; }
};

inline double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

inline double length(Point vector) {
    return std::sqrt(dot(vector, vector));
}

inline bool isDrawable(Point point) {
    return std::abs(point.x) <= kMaxCoordinate && std::abs(point.y) <= kMaxCoordinate;
}

/// `value` within [low, high]; `low` for NaN.
inline double limited(double value, double low, double high) {
    return value > low ? (value < high ? value : high) : low;
}

/// The nearest integers below and above, saturated at twice `kMaxPixels`.
inline int floorToInt(double value) {
    value = limited(value, -2.0 * kMaxPixels, 2.0 * kMaxPixels);
    const int truncated = static_cast<int>(value);
    return truncated - (value < truncated);
}

inline int ceilToInt(double value) {
    return -floorToInt(-value);
}

/// The first pixel whose centre lies after `position`. The excess keeps rounding errors from breaking a tie.
inline int pixelAfter(double position) {
    return floorToInt(position + (0.5 + 1e-7));
}

/// Whole pixels, without the right column and the bottom row.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    PixelBox moved(int x, int y) const { return {left + x, top + y, right + x, bottom + y}; }
    PixelBox grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }

    PixelBox intersection(const PixelBox& other) const {
        const PixelBox both{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                            std::min(bottom, other.bottom)};
        return both.isEmpty() ? PixelBox{} : both;
    }

    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

/// Bounds that start out holding nothing.
/// Rows of pixels, from `top` to before `bottom`.
struct RowSpan {
    int top, bottom;
};

/// Puts `spans` in order and apart, joining those that meet.
inline void sortAndJoin(std::vector<RowSpan>& spans) {
    std::ranges::sort(spans, {}, &RowSpan::top);
    size_t kept = 0;
    for (const RowSpan& span : spans) {
        if (kept > 0 && span.top <= spans[kept - 1].bottom)
            spans[kept - 1].bottom = std::max(spans[kept - 1].bottom, span.bottom);
        else
            spans[kept++] = span;
    }
    spans.resize(kept);
}

struct Box {
    static constexpr double kFar = std::numeric_limits<double>::infinity();

    double left = kFar, top = kFar, right = -kFar, bottom = -kFar;

    static Box of(const PixelBox& box) { return {1.0 * box.left, 1.0 * box.top, 1.0 * box.right, 1.0 * box.bottom}; }

    void add(Point point) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }

    bool holdsNothing() const { return !(left <= right && top <= bottom); }
    bool hasArea() const { return left < right && top < bottom; }
    Box grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }

    bool contains(const Box& other) const {
        return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
    }

    Box intersection(const Box& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    PixelBox touchedPixels() const { return {floorToInt(left), floorToInt(top), ceilToInt(right), ceilToInt(bottom)}; }

    /// The pixels whose centres are inside. A centre on the left or top edge is outside, one on the others inside.
    PixelBox centeredPixels() const {
        return {pixelAfter(left), pixelAfter(top), pixelAfter(right), pixelAfter(bottom)};
    }
};

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point mapVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    /// The bounds of the mapped corners.
    Box map(const Box& box) const {
        Box bounds;
        for (Point corner :
             {Point{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}})
            bounds.add(map(corner));
        return bounds;
    }

    /// The same for a matrix that keeps the axes, except that a NaN leaves a box without area.
    Box mapUpright(const Box& box) const {
        const Point p = map(Point{box.left, box.top}), q = map(Point{box.right, box.bottom});
        return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    }

    friend bool operator==(const Matrix&, const Matrix&) = default;

    Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
                c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }

    double determinant() const { return a * d - b * c; }
    bool isFinite() const { return isDrawable({a, b}) && isDrawable({c, d}) && isDrawable({tx, ty}); }
    bool keepsAxes() const { return (b == 0 && c == 0) || (a == 0 && d == 0); }

    /// The most that any length grows.
    double greatestScale() const { return (length({a + d, b - c}) + length({a - d, b + c})) / 2; }

    std::optional<Matrix> inverse() const {
        const double det = determinant();
        if (det == 0)
            return {};
        const Matrix result{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
        return isFinite() && result.isFinite() ? std::optional(result) : std::nullopt;
    }
};

} // namespace Korvalune::Platform::Raster
