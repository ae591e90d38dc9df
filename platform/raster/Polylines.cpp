#include "platform/raster/Polylines.h"

namespace Korvalune::Platform::Raster {
namespace {

/// Points closer than this, in pixels, give no direction but that of rounding errors.
constexpr double kLeastDistance = 1e-7;

bool coincide(Point a, Point b) {
    return dot(a - b, a - b) < kLeastDistance * kLeastDistance;
}

/// The direction from a curve's end to the first of its other points that lies elsewhere.
Point directionFrom(Point end, std::initializer_list<Point> others) {
    for (Point other : others) {
        if (!coincide(end, other))
            return other - end;
    }
    return {};
}

/// A point of the curve at `t`.
Point pointOf(const Cubic& c, double t) {
    const double u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

/// Where the curve, having set off along `direction` from its start, first turns back against it; or, with
/// `toEnd`, where it last turns from running against `direction` to arrive along it at its end.
std::optional<double> turnAlong(const Cubic& c, Point direction, bool toEnd) {
    // The curve's speed along the direction is a (1 - t)^2 + 2b t (1 - t) + e t^2 = quadratic t^2 + 2 linear t + a,
    // up to a factor of 3; the turns are its roots where it falls, or for the end where it rises.
    const double a = dot(c[1] - c[0], direction), b = dot(c[2] - c[1], direction), e = dot(c[3] - c[2], direction);
    const double quadratic = a - 2 * b + e, linear = b - a, discriminant = linear * linear - quadratic * a;
    if (!(discriminant > 0))
        return {};
    // This form of the roots takes no difference of nearly equal numbers, and finds the one root of a line.
    const double q = -(linear + std::copysign(std::sqrt(discriminant), linear));
    const double roots[] = {quadratic != 0 ? q / quadratic : -1, q != 0 ? a / q : -1};
    std::optional<double> found;
    for (const double t : roots) {
        const double slope = quadratic * t + linear;
        if (t > 0 && t < 1 && (toEnd ? slope > 0 : slope < 0) && (!found || (toEnd ? t > *found : t < *found)))
            found = t;
    }
    return found;
}

} // namespace

void Polylines::clear() {
    vertices.clear();
    figures.clear();
    figureStart = 0;
}

void Polylines::assign(const Path& path, const Box& window, double tolerance) {
    clear();
    path.forEach([&](Verb verb, const Point* p) {
        if (verb == Verb::move) {
            // A move that nothing follows leaves no dot, so the start is added with the first segment.
            endFigure(false);
            return;
        }
        if (vertices.size() == figureStart)
            add({p[-1]});
        if (verb == Verb::close) {
            endFigure(true);
        } else if (verb == Verb::line) {
            add({*p});
        } else {
            const Cubic c = toCubic(verb, p);
            const size_t before = vertices.size();
            flatten(c, window, tolerance, [&](Point point) { add({.at = point, .smooth = true}); });
            const Point leaving = directionFrom(c[0], {c[1], c[2], c[3]}),
                        arriving = directionFrom(c[3], {c[2], c[1], c[0]}) * -1;
            if (vertices.size() == before && leaving != Point{}) {
                // A curve that ends where it starts, but goes out and back within the flatness, made no line: it
                // goes as far as where it turns back against the way it set off, and the pen turns round there.
                if (const auto turn = turnAlong(c, leaving, false)) {
                    add({.at = pointOf(c, *turn), .smooth = true});
                    add({c[3]});
                }
            }
            if (vertices.size() > before) {
                vertices[before - 1].leaving = leaving;
                vertices.back().arriving = arriving;
                vertices.back().smooth = false;
                keepTurns(c, before, leaving, arriving);
            }
        }
    });
    endFigure(false);
}

void Polylines::keepTurns(const Cubic& c, size_t first, Point leaving, Point arriving) {
    // A curve whose first or last line runs against its tangent there has turned right back within that line, and the
    // pen reaches round the turn, beyond the line's end: the point of the turn goes into the line.
    const size_t last = vertices.size() - 1;
    std::optional<double> start, end;
    if (dot(vertices[first].at - c[0], leaving) < 0)
        start = turnAlong(c, leaving, false);
    if (dot(c[3] - vertices[last - 1].at, arriving) < 0)
        end = turnAlong(c, arriving, true);
    // Each lies within its line, so they can be out of order only when the curve is one line.
    if (start && end && *start > *end)
        end.reset();
    const auto insert = [&](size_t at, double t) {
        const Point point = pointOf(c, t);
        if (!coincide(point, vertices[at - 1].at) && !coincide(point, vertices[at].at))
            vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(at), {.at = point, .smooth = true});
    };
    if (end)
        insert(last, *end);
    if (start)
        insert(first, *start);
}

void Polylines::add(const Vertex& vertex) {
    if (vertices.size() == figureStart || !coincide(vertices.back().at, vertex.at))
        vertices.push_back(vertex);
    else if (vertex.leaving != Point{})
        vertices.back().leaving = vertex.leaving;
}

void Polylines::endFigure(bool closed) {
    while (closed && vertices.size() > figureStart + 1 && coincide(vertices.back().at, vertices[figureStart].at)) {
        vertices[figureStart].arriving = vertices.back().arriving;
        vertices.pop_back();
    }
    if (vertices.size() > figureStart)
        figures.push_back({figureStart, vertices.size() - figureStart, closed});
    figureStart = vertices.size();
}

} // namespace Korvalune::Platform::Raster
