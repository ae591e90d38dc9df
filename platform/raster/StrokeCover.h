#pragma once

#include "platform/raster/Polylines.h"

#include <span>
#include <vector>

namespace Korvalune::Platform::Raster {

/// Learns, from what a stroker traced, the rows outside which its outline covers no point more than once, so that
/// the winding there takes only nothing and one value.
///
/// Why that holds: the outline of a run of lines whose directions all lie within a quarter turn, and whose inner
/// corners were cut where the offsets cross within half of each line, goes forth along one side and back along the
/// other, each side moving on along the middle of those directions, so the run covers a point at most once. A
/// point that the pen reaches from two lines is reached from one such run, or from two neighbouring lines whose
/// corner was cut, unless it lies where the boxes round two other lines meet, whose rows are marked, as are those
/// round a corner whose inner side went back through its vertex.
class StrokeCover {
public:
    using Vertex = Polylines::Vertex;

    /// Forgets what was added; the pen's edge lies within `radius` of the line it draws.
    void clear(double radius);
    /// A figure as the pen traced it: its vertices, the box of what it traced round each, and for each whether the
    /// inner side of a corner there went other than straight through the crossing of its offsets.
    void addFigure(std::span<const Vertex> vertices, std::span<const Box> traced, std::span<const uint8_t> uncut,
                   bool closed);
    /// Finds where lines that are not neighbours come within reach of each other; false when it gave up, as it does
    /// after a bounded amount of work or of marks.
    bool finish();
    /// The rows that may be covered more than once, in order and apart, once `finish` succeeded.
    std::span<const RowSpan> markedRows() const { return marks; }

private:
    /// A line of the traced path with the box of all that the pen traced along it.
    struct Line {
        Box box;
        uint32_t figure;
        /// Its place in the figure, and the last place, counted on past the figure's end when it is closed, up to
        /// which the lines from it form one run.
        uint32_t place, runsTo;
    };

    bool mark(const Box& box);
    bool areNeighbours(const Line& a, const Line& b) const;

    std::vector<Line> lines;
    /// For each figure, its first line and the number of its lines, and whether it is closed.
    struct Figure {
        uint32_t first, count;
        bool closed;
    };
    std::vector<Figure> figures;
    std::vector<double> lowest, highest;
    std::vector<size_t> least, greatest;
    std::vector<uint32_t> cellStarts, cellLines;
    std::vector<RowSpan> marks;
    double radius = 0;
    bool gaveUp = false;
};

} // namespace Korvalune::Platform::Raster
