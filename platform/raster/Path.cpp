/*
 * Stores figures as a list of verbs and a list of the points they take, and answers questions
 * about their bounds and shape. `add` keeps both lists in step and opens a figure where none is
 * open; arcs and ellipses are stored as cubics. Adding drops what was known of convexity and
 * cover, so methods that know better set it afterwards.
 */
#include "platform/raster/Path.h"

#include <numbers>

namespace Korvalune::Platform::Raster {
namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
/// The distance of a quarter circle's control points from its ends.
constexpr double kQuarterHandle = 4 * (std::numbers::sqrt2 - 1) / 3;

Point pointOnCubic(const Point* p, double t) {
    const double s = 1 - t;
    return p[0] * (s * s * s) + p[1] * (3 * s * s * t) + p[2] * (3 * s * t * t) + p[3] * (t * t * t);
}

/// Adds the points where the cubic turns round along one axis.
void addExtremes(Box& bounds, const Point* p, double Point::*axis) {
    // A third of the cubic's derivative is a t^2 + b t + c. Giving the square root the sign of `b`
    // keeps the sum in `q` from cancelling. For 0, 3, 3, 0 the terms are 0, -6, 3 and q is 6: q /
    // a is infinite and fails the test, while c / q = 0.5 gives the extreme 2.25.
    const double a = p[3].*axis - p[0].*axis + 3 * (p[1].*axis - p[2].*axis);
    const double b = 2 * (p[0].*axis - 2 * p[1].*axis + p[2].*axis);
    const double c = p[1].*axis - p[0].*axis;
    // This form of the roots stays exact as `a` vanishes; a root that does not exist is NaN or infinite.
    const double q = -(b + std::copysign(std::sqrt(b * b - 4 * a * c), b)) / 2;
    for (double t : {q / a, c / q}) {
        if (t > 0 && t < 1)
            bounds.add(pointOnCubic(p, t));
    }
}

} // namespace

// Reserving just what is asked could move the arrays at every addition; doubling makes such moves
// rare. With 8 verbs and no room, asking for 2 reserves 18.
void Path::makeRoom(size_t verbCount, size_t pointCount) {
    if (verbs.capacity() - verbs.size() < verbCount)
        verbs.reserve(2 * verbs.size() + verbCount);
    if (points.capacity() - points.size() < pointCount)
        points.reserve(2 * points.size() + pointCount);
}

void Path::add(Verb verb, std::initializer_list<Point> added) {
    isConvex = knowsCover = false;
    makeRoom(2, added.size() + 1);
    if (verb == Verb::move) {
        figureStart = points.size();
    } else if (verbs.empty() || verbs.back() == Verb::close) {
        // Read before `figureStart` moves on: after a close the new figure starts where the closed
        // one did, and in an empty path at the verb's own first point.
        const Point start = verbs.empty() ? *added.begin() : points[figureStart];
        figureStart = points.size();
        verbs.push_back(Verb::move);
        points.push_back(start);
    }
    verbs.push_back(verb);
    for (Point point : added)
        points.push_back(point);
}

void Path::close() {
    if (!verbs.empty() && verbs.back() != Verb::close)
        verbs.push_back(Verb::close);
}

void Path::addRect(const Box& box, const Matrix& matrix) {
    const bool wasEmpty = verbs.empty();
    moveTo(matrix.map(Point{box.left, box.top}));
    lineTo(matrix.map(Point{box.right, box.top}));
    lineTo(matrix.map(Point{box.right, box.bottom}));
    lineTo(matrix.map(Point{box.left, box.bottom}));
    close();
    // Set last, since adding the corners clears it; beside earlier figures the whole cannot be
    // taken for convex.
    isConvex = wasEmpty;
}

void Path::addEllipse(const Box& box, const Matrix& matrix) {
    const Point radius{(box.right - box.left) / 2, (box.bottom - box.top) / 2};
    const Matrix placed = Matrix{radius.x, 0, 0, radius.y, box.left + radius.x, box.top + radius.y}.then(matrix);
    const bool wasEmpty = verbs.empty();
    moveTo(placed.map(Point{1, 0}));
    addArcCurves({1, 0}, {0, 1}, 4, kQuarterHandle, placed);
    close();
    isConvex = wasEmpty;
}

void Path::addArc(double start, double sweep, const Matrix& matrix) {
    const Point from{std::cos(start), std::sin(start)};
    if (verbs.empty())
        moveTo(matrix.map(from));
    else
        lineTo(matrix.map(from));
    // A quarter turn that is a rounding error too long is still one curve.
    const int count = ceilToInt(limited(std::abs(sweep) / kQuarterTurn - 1e-9, 0, 4));
    if (count > 0) {
        // Three eighths of a turn make two curves of 3/16 each; a negative sweep makes step and
        // handle negative, and so runs the other way.
        const double step = sweep / count;
        addArcCurves(from, {std::cos(step), std::sin(step)}, count, 4 * std::tan(step / 4) / 3, matrix);
    }
}

// Each end is the point before it, turned by the angle whose cosine and sine are `step`; the
// controls lie `handle` along the tangents there. From (1, 0) by (0, 1) they are (1, h) and (h,
// 1).
void Path::addArcCurves(Point from, Point step, int count, double handle, const Matrix& matrix) {
    for (int i = 0; i < count; ++i) {
        const Point to{from.x * step.x - from.y * step.y, from.x * step.y + from.y * step.x};
        cubicTo(matrix.map(from + Point{-from.y, from.x} * handle), matrix.map(to + Point{to.y, -to.x} * handle),
                matrix.map(to));
        from = to;
    }
}

void Path::addPath(const Path& other, const Matrix& matrix) {
    // By index and with the sizes taken first, because `other` may be this path.
    const size_t verbCount = other.verbs.size(), count = other.points.size(), first = points.size();
    if (verbCount == 0)
        return;
    isConvex = first == 0 && other.isConvex;
    knowsCover = false;
    makeRoom(verbCount, count);
    figureStart = first + other.figureStart;
    verbs.resize(verbs.size() + verbCount);
    // The source is looked up after the resize, which may move it when `other` is this path; the
    // front being copied then ends before the new part begins.
    std::copy_n(other.verbs.data(), verbCount, verbs.data() + verbs.size() - verbCount);
    points.resize(first + count);
    const Matrix m = matrix;
    for (size_t i = 0; i < count; ++i)
        points[first + i] = m.map(other.points[i]);
}

void Path::clear() {
    verbs.clear();
    points.clear();
    coverMarks.clear();
    figureStart = 0;
    isConvex = knowsCover = false;
}

// This knowledge lasts until more is added or the path is cleared, so it must be given once the
// figures are complete.
void Path::setCoveredOnceOutside(std::span<const RowSpan> rows) {
    coverMarks.assign(rows.begin(), rows.end());
    knowsCover = true;
}

Point Path::currentPoint() const {
    if (verbs.empty())
        return {0, 0};
    return verbs.back() == Verb::close ? points[figureStart] : points.back();
}

bool Path::isDrawable() const {
    return std::ranges::all_of(points, [](Point point) { return Raster::isDrawable(point); });
}

Box Path::controlBounds() const {
    Box bounds;
    for (Point point : points)
        bounds.add(point);
    return bounds;
}

Box Path::curveBounds() const {
    Box bounds;
    forEach([&](Verb verb, const Point* p) {
        if (verb == Verb::close)
            return;
        bounds.add(p[pointCount(verb) - 1]);
        if (verb == Verb::quad) {
            // A quadratic is the cubic whose controls lie two thirds of the way to its own: 0, 3,
            // 0 becomes 0, 2, 2, 0, with the extreme 1.5. The curve starts at p[-1], the last
            // point of the verb before.
            const Point cubic[] = {p[-1], p[-1] + (p[0] - p[-1]) * (2.0 / 3), p[1] + (p[0] - p[1]) * (2.0 / 3), p[1]};
            addExtremes(bounds, cubic, &Point::x);
            addExtremes(bounds, cubic, &Point::y);
        } else if (verb == Verb::cubic) {
            addExtremes(bounds, p - 1, &Point::x);
            addExtremes(bounds, p - 1, &Point::y);
        }
    });
    return bounds;
}

std::optional<Box> Path::asBox() const {
    const size_t count = points.size();
    if (count != 4 && !(count == 5 && points[4] == points[0]))
        return {};
    // The first verb is a move and each line takes one point, so the loop meets any other verb,
    // and leaves, before it could run past the last.
    for (size_t i = 1; i < count; ++i) {
        if (verbs[i] != Verb::line)
            return {};
    }
    const Point* p = points.data();
    const bool acrossFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    const bool downFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    return acrossFirst || downFirst ? std::optional(controlBounds()) : std::nullopt;
}

} // namespace Korvalune::Platform::Raster
