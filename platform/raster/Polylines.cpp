#include "platform/raster/Polylines.h"

namespace Korvalune::Platform::Raster {
namespace {

/// Points closer than this, in pixels, give no direction but that of rounding errors.
constexpr double kLeastDistance = 1e-7;
/// How often a line is halved so that the curve turns along it by no more than it may.
constexpr int kMostHalvings = 8;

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

/// The direction of the curve at `t`: a third of its derivative.
Point derivativeOf(const Cubic& c, double t) {
    const double u = 1 - t;
    return (c[1] - c[0]) * (u * u) + (c[2] - c[1]) * (2 * t * u) + (c[3] - c[2]) * (t * t);
}

/// The length of the curve from the parameter `from` to `to`, as `measure` maps it: its speed there is smooth, which a
/// Gauss-Legendre rule of five points integrates to far within a part in a thousand.
double lengthOf(const Cubic& c, double from, double to, const Matrix& measure) {
    constexpr double kNodes[] = {0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640, -0.9061798459386640};
    constexpr double kWeights[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                                   0.2369268850561891};
    const Cubic mapped{measure.mapVector(c[0]), measure.mapVector(c[1]), measure.mapVector(c[2]),
                       measure.mapVector(c[3])};
    const double middle = (from + to) / 2, half = (to - from) / 2;
    double sum = 0;
    for (size_t i = 0; i < std::size(kNodes); ++i)
        sum += kWeights[i] * length(derivativeOf(mapped, middle + half * kNodes[i]));
    return 3 * half * sum;
}

/// The angle between two lines, or none where either is shorter than a thousandth of a pixel: there the curve's
/// points that a rounding error moves would swing its direction round.
double turnOf(Point a, Point b) {
    constexpr double kShortest = 1e-3;
    if (dot(a, a) < kShortest * kShortest || dot(b, b) < kShortest * kShortest)
        return 0;
    return std::abs(std::atan2(a.x * b.y - a.y * b.x, dot(a, b)));
}

} // namespace

void Polylines::clear() {
    vertices.clear();
    figures.clear();
    figureStart = 0;
}

void Polylines::assign(const Path& path, const Box& window, double tolerance, double mostTurn, double turningSize,
                       const Matrix* measure) {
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
            parameters.assign(1, 0);
            Box hull;
            for (const Point point : c)
                hull.add(point);
            const bool turnsWithin = std::max(hull.right - hull.left, hull.bottom - hull.top) < turningSize;
            flatten(c, window, tolerance, [&](Point point, double t) {
                if (turnsWithin)
                    addTurns(c, parameters.back(), t, mostTurn, kMostHalvings);
                addOnCurve(point, t, true);
            });
            const Point leaving = directionFrom(c[0], {c[1], c[2], c[3]}),
                        arriving = directionFrom(c[3], {c[2], c[1], c[0]}) * -1;
            if (vertices.size() == before && leaving != Point{}) {
                // A curve that ends where it starts, but goes out and back within the flatness, made no line: it
                // goes as far as where it turns back against the way it set off, and the pen turns round there.
                if (const auto turn = turnAlong(c, leaving, false)) {
                    addOnCurve(pointOf(c, *turn), *turn, true);
                    addOnCurve(c[3], 1, false);
                }
            }
            if (vertices.size() > before) {
                vertices[before - 1].leaving = leaving;
                vertices.back().arriving = arriving;
                vertices.back().smooth = false;
                keepTurns(c, before, leaving, arriving);
                for (size_t i = 1; measure && i < parameters.size(); ++i) {
                    Vertex& vertex = vertices[before - 1 + i];
                    vertex.length = lengthOf(c, parameters[i - 1], parameters[i], *measure);
                    if (vertex.smooth)
                        vertex.tangent = derivativeOf(c, parameters[i]);
                }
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
        if (!coincide(point, vertices[at - 1].at) && !coincide(point, vertices[at].at)) {
            vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(at), {.at = point, .smooth = true});
            parameters.insert(parameters.begin() + static_cast<std::ptrdiff_t>(at + 1 - first), t);
        }
    };
    if (end)
        insert(last, *end);
    if (start)
        insert(first, *start);
}

void Polylines::addTurns(const Cubic& c, double from, double to, double mostTurn, int halvingsLeft) {
    // Lines that keep within the flatness of a small curve may each stand for much of a turn, or for a turn and back,
    // and the pen turns round a corner between two lines the shorter way, with its edge on the inner side cut short
    // by the corners of the lines' sides: the curve is halved until it turns along each line by no more than it may.
    // The lines across the two halves turn by about half as much as the curve along the whole. A curve's own direction
    // at a point where it stops has no meaning, and would swing round as the point moved by a rounding error.
    const double middle = (from + to) / 2;
    const Point start = pointOf(c, from), half = pointOf(c, middle), end = pointOf(c, to);
    if (halvingsLeft == 0 || turnOf(half - start, end - half) <= mostTurn / 2)
        return;
    addTurns(c, from, middle, mostTurn, halvingsLeft - 1);
    addOnCurve(pointOf(c, middle), middle, true);
    addTurns(c, middle, to, mostTurn, halvingsLeft - 1);
}

void Polylines::addOnCurve(Point point, double t, bool smooth) {
    const size_t count = vertices.size();
    add({.at = point, .smooth = smooth});
    // A point merged into the last one moves that one's parameter on, so that no part of the curve goes unmeasured.
    if (vertices.size() > count)
        parameters.push_back(t);
    else
        parameters.back() = t;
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
        vertices[figureStart].length = vertices.back().length;
        vertices.pop_back();
    }
    if (vertices.size() > figureStart)
        figures.push_back({figureStart, vertices.size() - figureStart, closed});
    figureStart = vertices.size();
}

} // namespace Korvalune::Platform::Raster
