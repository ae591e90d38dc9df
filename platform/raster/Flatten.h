#pragma once

#include "platform/raster/Path.h"

#include <array>
#include <type_traits>

namespace Korvalune::Platform::Raster {

/// How far, in pixels, the lines that stand for a curve may stray from it.
constexpr double kFlatness = 0.05;

using Cubic = std::array<Point, 4>;

/// The curve element whose own points begin at `p`, as `Path::forEach` shows it.
inline Cubic toCubic(Verb verb, const Point* p) {
    if (verb == Verb::quad)
        return {p[-1], p[-1] + (p[0] - p[-1]) * (2.0 / 3), p[1] + (p[0] - p[1]) * (2.0 / 3), p[1]};
    return {p[-1], p[0], p[1], p[2]};
}

/// Calls `lineTo(point)`, or `lineTo(point, t)` with the curve's parameter there, with points along the curve, the
/// last of which is its end. Only the parts that reach into `window` keep to the tolerance, so a curve of any size
/// makes a bounded number of lines. Lines between points on a curve cut its bends short; with `keepsArea` the points
/// between its ends lie beyond it by two thirds of that, so that the lines enclose as much as the curve does and stray
/// from it by less. `p` is the part of a curve from the parameter `start` to `end`.
template <typename LineTo>
void flatten(const Cubic& p, const Box& window, double tolerance, LineTo&& lineTo, bool keepsArea = false,
             int halvingsLeft = 40, double start = 0, double end = 1) {
    const auto emit = [&](Point point, double t) {
        if constexpr (std::is_invocable_v<LineTo, Point, double>)
            lineTo(point, t);
        else
            lineTo(point);
    };
    constexpr int kMostLines = 64;
    const Point bend1 = p[0] - p[1] * 2 + p[2], bend2 = p[1] - p[2] * 2 + p[3];
    const double needed = std::sqrt(0.75 / tolerance * std::sqrt(std::max(dot(bend1, bend1), dot(bend2, bend2))));
    if (needed > kMostLines && halvingsLeft > 0) {
        Box hull;
        for (Point point : p)
            hull.add(point);
        if (!hull.intersection(window).holdsNothing()) {
            const Point a = (p[0] + p[1]) * 0.5, b = (p[1] + p[2]) * 0.5, c = (p[2] + p[3]) * 0.5;
            const Point ab = (a + b) * 0.5, bc = (b + c) * 0.5, middle = (ab + bc) * 0.5;
            const double half = (start + end) / 2;
            flatten({p[0], a, ab, middle}, window, tolerance, lineTo, keepsArea, halvingsLeft - 1, start, half);
            flatten({middle, bc, c, p[3]}, window, tolerance, lineTo, keepsArea, halvingsLeft - 1, half, end);
            return;
        }
    }
    // Artwork's points on a grid of pixels can make the lines needed a whole number; a point moved by a millionth of a
    // pixel must not add a line, which would move the shape's pixels. A thousandth of a line more than the count
    // strays from the curve by a five-hundredth more than the tolerance.
    constexpr double kSlack = 1e-3;
    const int count = ceilToInt(limited(needed - kSlack, 1, kMostLines));
    const Point linear = (p[1] - p[0]) * 3, square = bend1 * 3, cube = bend2 - bend1;
    const double step = 1.0 / count;
    // A line across a step of the curve passes within a bend of an eighth of its second derivative times the step
    // squared, so the points move out by a twelfth of that.
    const double outwards = keepsArea ? -step * step / 12 : 0;
    for (int i = 1; i < count; ++i) {
        const double t = i * step;
        emit(p[0] + (linear + (square + cube * t) * t) * t + (square * 2 + cube * (6 * t)) * outwards,
             start + (end - start) * t);
    }
    emit(p[3], end);
}

} // namespace Korvalune::Platform::Raster
