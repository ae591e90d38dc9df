#pragma once

#include "platform/raster/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Korvalune::Platform::Raster {

enum class Verb : uint8_t { move, line, quad, cubic, close };

constexpr size_t pointCount(Verb verb) {
    constexpr size_t counts[] = {1, 1, 2, 3, 0};
    return counts[static_cast<size_t>(verb)];
}

/// Figures of lines and curves, each of which begins with a move: a segment without a current point starts at its own
/// first point, and one after a close at the closed figure's start. A segment that fails to be added leaves it whole.
class Path {
public:
    void moveTo(Point to) { add(Verb::move, {to}); }
    void lineTo(Point to) { add(Verb::line, {to}); }
    void quadTo(Point control, Point to) { add(Verb::quad, {control, to}); }
    void cubicTo(Point control1, Point control2, Point to) { add(Verb::cubic, {control1, control2, to}); }
    void close();

    void addRect(const Box& box, const Matrix& matrix);
    void addEllipse(const Box& box, const Matrix& matrix);
    /// Continues the figure along the unit circle, mapped by `matrix`, from the angle `start` through `sweep`.
    void addArc(double start, double sweep, const Matrix& matrix);
    void addPath(const Path& other, const Matrix& matrix);

    /// Keeps the memory.
    void clear();

    bool isEmpty() const { return verbs.empty(); }
    Point currentPoint() const;
    /// False when a point is NaN or beyond `kMaxCoordinate`.
    bool isDrawable() const;
    Box controlBounds() const;
    Box curveBounds() const;
    /// The rectangle, when the path is one upright rectangle and nothing else.
    std::optional<Box> asBox() const;
    /// True when the path was made as one rectangle or ellipse and nothing else, which is convex in any transform.
    bool isOneConvexFigure() const { return isConvex; }
    /// Told by whoever made the path, as a stroker knows of its outline: outside these rows of pixels, in order and
    /// apart, the winding takes only nothing and one other value. Anything added to the path forgets it.
    void setCoveredOnceOutside(std::span<const RowSpan> rows);
    /// The rows outside which the winding is known to take only two values, or nothing when that is not known.
    std::optional<std::span<const RowSpan>> coveredOnceOutside() const {
        return knowsCover ? std::optional(std::span<const RowSpan>(coverMarks)) : std::nullopt;
    }

    /// Calls `visit(verb, points)` for each element. Before a segment's points lies the point where it starts.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        const Point* next = points.data();
        for (Verb verb : verbs) {
            visit(verb, next);
            next += pointCount(verb);
        }
    }

private:
    void add(Verb verb, std::initializer_list<Point> added);
    void makeRoom(size_t verbCount, size_t pointCount);
    void addArcCurves(Point from, Point step, int count, double handle, const Matrix& matrix);

    std::vector<Verb> verbs;
    std::vector<Point> points;
    std::vector<RowSpan> coverMarks;
    size_t figureStart = 0;
    bool isConvex = false, knowsCover = false;
};

} // namespace Korvalune::Platform::Raster
