#pragma once

#include "platform/raster/Flatten.h"

#include <span>

namespace Korvalune::Platform::Raster {

/// A path as straight lines that remember what a pen must know of the curves they stand for.
class Polylines {
public:
    struct Vertex {
        Point at;
        /// The directions in which a curve arrives and leaves here; zero where the line's own direction holds.
        Point arriving{}, leaving{};
        /// Within a curve, where the pen turns smoothly whatever its join.
        bool smooth = false;
    };

    void clear();
    /// See `flatten` for the window and the tolerance.
    void assign(const Path& path, const Box& window, double tolerance);

    /// Continues the figure that is being made. A vertex where the last one lies is merged into it.
    void add(const Vertex& vertex);
    void endFigure(bool closed);

    /// Calls `visit(vertices, closed)`. A closed figure does not repeat its start; a figure of one vertex is a dot.
    template <typename Visit>
    void forEachFigure(Visit&& visit) const {
        for (const Figure& figure : figures)
            visit(std::span(vertices).subspan(figure.start, figure.count), figure.closed);
    }

private:
    /// Adds the points where the curve `c`, whose lines have just been added from vertex `first` on, turns right back
    /// within its first or last line.
    void keepTurns(const Cubic& c, size_t first, Point leaving, Point arriving);

    struct Figure {
        size_t start, count;
        bool closed;
    };

    std::vector<Vertex> vertices;
    std::vector<Figure> figures;
    size_t figureStart = 0;
};

} // namespace Korvalune::Platform::Raster
