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
        /// The length of the curve that the line from the vertex before stands for, which the line cuts short; zero
        /// where the line's own length holds.
        double length = 0;
        /// Within a curve whose lengths are kept, the direction in which it runs here.
        Point tangent{};
    };

    void clear();
    /// See `flatten` for the window and the tolerance. A curve smaller than `turningSize` each way turns along each
    /// line by no more than `mostTurn`, in radians. With `measure`, curves' lengths are kept as that matrix maps them.
    void assign(const Path& path, const Box& window, double tolerance, double mostTurn, double turningSize,
                const Matrix* measure = nullptr);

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
    /// Adds points of the curve between its parameters `from` and `to`, whose points are added before and after,
    /// where it turns too far for one line.
    void addTurns(const Cubic& c, double from, double to, double mostTurn, int halvingsLeft);
    /// Continues the curve being added with a point at its parameter `t`.
    void addOnCurve(Point point, double t, bool smooth);

    struct Figure {
        size_t start, count;
        bool closed;
    };

    std::vector<Vertex> vertices;
    /// The parameters of the curve being added at its vertices, from the one where it starts.
    std::vector<double> parameters;
    std::vector<Figure> figures;
    size_t figureStart = 0;
};

} // namespace Korvalune::Platform::Raster
