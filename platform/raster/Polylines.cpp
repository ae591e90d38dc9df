#include "platform/raster/Polylines.h"

#include "platform/raster/Flatten.h"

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
            if (vertices.size() > before) {
                vertices[before - 1].leaving = directionFrom(c[0], {c[1], c[2], c[3]});
                vertices.back().arriving = directionFrom(c[3], {c[2], c[1], c[0]}) * -1;
                vertices.back().smooth = false;
            }
        }
    });
    endFigure(false);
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
