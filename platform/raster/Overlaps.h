#pragma once

#include "platform/raster/Sweep.h"

#include <span>
#include <vector>

namespace Korvalune::Platform::Raster {

/// A line of a shape, in pixels, running downwards.
struct Edge {
    Point top, bottom;
    int32_t winding;
    /// The consecutive edges of a figure that go the same way in y form a run, which no other edge of it crosses.
    int32_t run;
};

/// Whether `edges`, which are one closed figure's in its order, neither cross nor touch, so that the winding is nothing
/// or the figure's way everywhere: when they are convex, or all go round `middle` the same way, once in all.
bool isSimpleFigure(std::span<const Edge> edges, Point middle);

/// The part of one run within one row of a band. Positions count from the band's corner: x in steps of 2 ^ -32 pixels,
/// y in steps of coverage.
struct RunPiece {
    int32_t run, winding;
    /// The columns that the part touches.
    int32_t first, last;
    int64_t xTop, xBottom, yTop, yBottom;
    /// The run's edges in this row lie among these, of the shape's edges.
    uint32_t firstEdge, lastEdge;
    /// Whether the run goes along the row for a while, which the edges leave out.
    bool isLevelInPart;
};

/// Summing the signed areas of edges gives the integral of the winding over a pixel, and the fill rule of that is the
/// pixel's coverage only while the winding within it takes no more than two neighbouring values. That holds wherever
/// one run passes, and where two runs of opposite direction pass side by side over the same heights, as a thin
/// stroke's sides do; it fails where runs of the same direction meet, as at seams and doubled figures, where runs
/// cross, and where one passes above another within a pixel. This finds those pixels from the runs' pieces in a row
/// and writes their exact coverage into the band's cells, in such a way that the sweep's sums there give it and
/// elsewhere stay as they were. It keeps its memory from one row to the next.
class OverlapResolver {
public:
    /// Mends row `y` of `band`, whose runs left `pieces`.
    void resolve(std::span<const RunPiece> pieces, std::span<const Edge> edges, const Band& band, int y);

private:
    struct Segment {
        Point top, bottom;
        int32_t winding;
    };

    /// A run that passes wholly to the left, from one height to another.
    struct Passing {
        double top, bottom;
        int32_t winding;
    };

    /// Sorts `keys`.
    void sortInStretches();
    /// Whether the winding may take more than two neighbouring values where the pieces share pixels.
    bool conflict(const RunPiece& a, const RunPiece& b, std::span<const Edge> edges, const Band& band);
    /// Makes the cells of columns `first` to `last` of row `y` add up to the area where the rule holds.
    void resolveSpan(std::span<const RunPiece> pieces, std::span<const Edge> edges, const Band& band, int y, int first,
                     int last);

    std::vector<uint64_t> keys, merged;
    std::vector<size_t> stretchEnds;
    std::vector<std::pair<int, int>> spans;
    std::vector<Segment> segments;
    std::vector<Passing> passing;
    std::vector<double> heights, areas;
    std::vector<Point> cornersA, cornersB;
    /// The segments across a slab, by where they cross its middle.
    std::vector<std::pair<double, const Segment*>> across;
};

} // namespace Korvalune::Platform::Raster
