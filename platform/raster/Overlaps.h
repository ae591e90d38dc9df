#pragma once

#include "platform/raster/Sweep.h"

#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace Korvalune::Platform::Raster {

/// A line of a shape, in pixels, running downwards.
struct Edge {
    Point top, bottom;
    int32_t winding;
    /// The consecutive edges of a figure that go the same way in y form a run, which no other edge of it crosses.
    int32_t run;
    /// The consecutive lines of a figure that never turn back in x form a stretch. One stretch alone parts a row into
    /// what lies above it and what lies below, and so leaves the winding two neighbouring values wherever it passes.
    int32_t stretch;
    /// How many edges of the shape lie here, whose windings this one's sums.
    int32_t copies = 1;
};

/// Spreads the bits of a line's ends over a word, for tables that find copies of a line by its ends.
uint64_t hashOfEnds(Point top, Point bottom);

/// Whether `edges`, which are one closed figure's in its order, neither cross nor touch, so that the winding is nothing
/// or the figure's way everywhere: when they are convex, or all go round `middle` the same way, once in all.
bool isSimpleFigure(std::span<const Edge> edges, Point middle);

/// The part of one run within one row of a band: a stretch of its consecutive edges, or one of its level lines.
/// Positions count from the band's corner: x in steps of 2 ^ -32 pixels, y in steps of coverage.
struct RunPiece {
    /// The stretch of a piece whose lines belong to more than one.
    static constexpr int32_t kManyStretches = -1;

    int32_t run, winding;
    int64_t xTop, xBottom, yTop, yBottom;
    /// The run's edges in this row are these, of the shape's edges, and none when the piece is level.
    uint32_t firstEdge, lastEdge;
    int32_t stretch;
    /// Whether the piece is a level line, which adds no area but parts the pixels it passes into above and below.
    bool isLevel;
};

/// The columns that a piece touches, and its winding times its height.
struct PieceColumns {
    int32_t first, last, held;
};

/// The pieces of one row of a band. Their columns are kept apart, since only pieces that share columns are looked at
/// further.
struct RowPieces {
    std::span<const RunPiece> pieces;
    std::span<const PieceColumns> columns;
    /// Whether a piece may stand for copies of an edge, whose winding steps by more than one.
    bool mayHoldCopies = false;

    /// Whether the `i`th piece stands for copies of an edge.
    bool holdsCopies(size_t i) const { return mayHoldCopies && std::abs(pieces[i].winding) > 1; }
};

/// Summing the signed areas of edges gives the integral of the winding over a pixel, and the fill rule of that is the
/// pixel's coverage only while the winding within it takes no more than two neighbouring values. That holds wherever
/// one run passes, and where two runs of opposite direction pass side by side over the same heights, as a thin
/// stroke's sides do; it fails where runs of the same direction meet, as at seams and doubled figures, where runs
/// cross, and where one passes above another within a pixel.
///
/// This groups the pieces of a row into clusters that share columns, in time that grows with their number, or with it
/// times its logarithm where they spread over many more columns and come in many stretches. A cluster of one piece, of
/// pieces of one stretch, or of two that keep the winding to two values, is left to the sums, and so, under the
/// non-zero rule, is one among which the winding provably never reaches nothing. Any other gets its coverage by the
/// fill rule, which is written into the band's cells so that the sweep's sums there give it and elsewhere stay as they
/// were: exactly, in slabs that no edge starts, ends or crosses inside, when its edges end and cross at few heights;
/// otherwise from sub-rows that are exact in x, whose segments are counted into the columns they cross and sorted only
/// within those where the winding may reach nothing. Either way the work is bounded by the edges times the slabs. It
/// keeps its memory from one row to the next, and up to a bound from one shape to the next.
class OverlapResolver {
public:
    /// Mends row `y` of `band`, whose runs left `pieces`.
    void resolve(const RowPieces& pieces, std::span<const Edge> edges, const Band& band, int y);

    /// Gives back what large rows took, where it is more than a bound.
    void release();
    /// The bytes that it holds for later rows.
    size_t heldBytes() const;

private:
    /// A part of an edge within the row.
    struct Segment {
        Point top, bottom;
        int32_t winding, copies;
        /// The change of x with y, so that finding x takes no division.
        double slope;

        double at(double y) const { return top.x + (y - top.y) * slope; }
        /// The place at `y`, or at the nearer end beyond them.
        double within(double y) const { return at(limited(y, top.y, bottom.y)); }
    };

    /// Sorts `keys`.
    void sortInStretches();
    /// Whether the winding may take more than two neighbouring values where the pieces share pixels.
    bool conflict(const RunPiece& a, const RunPiece& b, std::span<const Edge> edges, const Band& band);
    /// A row being mended, and the sum of its cells before column `summedTo`.
    struct Row {
        const RowPieces& pieces;
        std::span<const Edge> edges;
        const Band& band;
        int y;
        uint32_t* cells;
        int summedTo = 0;
        uint32_t sum = 0;
    };

    /// Whether the pieces of `cluster`, which share columns `first` to `last`, may leave the sums wrong there.
    bool needsMending(const Row& row, int first, int last);
    /// Whether the winding cannot reach nothing anywhere among the pieces of `cluster`, left of which it is
    /// `windingLeft`.
    bool isCoveredThroughout(const Row& row, int32_t windingLeft);
    /// Gives columns `first` to `last` of the row, left of which the winding is `windingLeft`, the coverage of the
    /// pieces of `cluster` there.
    void mend(Row& row, int first, int last, int32_t windingLeft);
    /// Takes the edges of the pieces that `cluster` names, within the row from `top` to `bottom`, into `segments`.
    void gatherSegments(std::span<const RunPiece> pieces, std::span<const Edge> edges, double top, double bottom);
    /// Takes copies of a segment, as where a figure is drawn more than once or a line is retraced, as one of their
    /// summed winding, so that each line costs once from here on; those that cancel are left with none.
    void mergeCopies();
    /// Columns of a row to be mended, and the winding left of them.
    struct Span {
        double left;
        int count;
        int32_t windingLeft;
        FillRule rule;
    };

    /// Adds the differences of coverage of the span's columns, in the row from `top`, to `areas`; exactly when its
    /// segments end and cross at few heights.
    void addAreas(const Span& span, double top);
    /// Readies `order` for slabs that come from the top down.
    void startOrder();
    /// Sorts `order` by where the segments are at `middle`.
    void orderAt(double middle);
    /// Adds the area of the segment's stretch up to `height`, from where a new one starts.
    void endStretch(uint32_t index, double height, const Span& span);
    /// Adds the coverage of a slab that no segment starts or ends within, cut where they cross.
    void addCutAtCrossings(double from, double to, const Span& span);
    /// Adds the coverage of the slab from `from` to `to`, with the segments `ordered` by where they pass its middle,
    /// taking the winding there to hold throughout.
    void addSlab(double from, double to, std::span<const uint32_t> ordered, const Span& span);
    /// Adds the coverage of the sub-row from `from` to `to`, taking the winding at its middle to hold throughout: its
    /// segments are counted into columns, and sorted only within those where the winding may reach nothing.
    void addSubRow(double from, double to, const Span& span);
    /// Lays the `active` segments out in `laidOut` by their slots in `columnOf`, from `starts`, which holds each slot's
    /// count one place on and is left holding where each slot's segments begin.
    void layOutBySlot(std::vector<size_t>& starts, std::vector<uint32_t>& laidOut);
    /// Readies the sub-rows of the row from `top`: counts the segments that span it within one column into theirs.
    void startSubRows(const Span& span, double top);
    /// The slot of the span, counted from 1, that `place` falls in; 0 left of the span, and its slots + 1 right.
    size_t slotOf(double place, const Span& span) const;
    /// Adds the coverage of the segment's part of the slab from `from` to `to`, right of which what is covered grows
    /// by `parts`.
    void addPart(uint32_t index, int32_t parts, double from, double to, const Span& span);
    /// Ends the stretches of the segments that the slab from `from` no longer holds.
    void endSlab(double from, const Span& span);
    /// Makes cells `first` to `last` of a row, whose sums up to `first` come to `before`, give the coverage whose
    /// differences are `areas` plus the sums of `ramps`, and leaves the sums from `last` + 1 on as they were; answers
    /// the sum through `last`.
    static uint32_t writeCoverage(uint32_t* cells, uint32_t before, int first, int last, std::span<const double> areas,
                                  std::span<const double> ramps);

    std::vector<uint64_t> keys, merged;
    /// For each column, where its keys start among those sorted.
    std::vector<size_t> keyCounts;
    /// The pieces of the group being looked at.
    std::vector<uint32_t> cluster;
    /// Where the bound on the winding among them steps, and by how much towards nothing.
    std::vector<std::pair<int64_t, int32_t>> bounds;
    std::vector<size_t> stretchEnds;
    std::vector<Segment> segments;
    /// The stretches of the pieces whose segments are gathered, up to a few more than kept apart.
    std::vector<int32_t> stretchesSeen;
    /// For each slot of a table of segments by their ends, the one kept there.
    std::vector<uint32_t> copies;
    std::vector<double> heights, areas, ramps;
    std::vector<Point> cornersA, cornersB;
    /// The segments by `places`, where they cross the middle of the last slab.
    std::vector<uint32_t> order;
    std::vector<double> places;
    bool isOrdered = false;
    /// The segments that span a slab, and the same being sorted.
    std::vector<uint32_t> active, shuffled;
    /// Where two segments cross, the one left of the other above.
    struct Crossing {
        double height;
        uint32_t left, right;
    };
    std::vector<Crossing> crossings;
    /// The winding left of each place in a slab; for each segment, whether it parts what is covered on its left from
    /// what is not on its right (1), the other way (-1) or neither (0), and since which height.
    std::vector<int32_t> leftOf, parting;
    std::vector<double> since;
    /// The segments of the slab before, whose stretches go on; and the last slab that each segment spanned.
    std::vector<uint32_t> carried, started;
    /// For the sub-row being added: where each column's segments start among `shuffled`, and the next free place;
    /// the windings of the segments in each column that rise and that fall; each segment's column.
    std::vector<size_t> columnStarts, fillFrom;
    std::vector<int32_t> risings, fallings;
    std::vector<uint32_t> columnOf;
    /// The same for the segments that span the row within one column, and the others, which may change columns; the
    /// segments of a column being sorted.
    std::vector<size_t> fixedStarts;
    std::vector<int32_t> fixedRisings, fixedFallings;
    std::vector<uint32_t> fixedInColumns, moving;
    std::vector<std::pair<double, uint32_t>> inColumn;
    std::vector<uint64_t> lastSlab;
    /// The slots into which each column of the sub-rows being added is parted.
    int slotsPerColumn = 1;
    uint64_t slab = 0;
    size_t crossingsLeft = 0;
};

} // namespace Korvalune::Platform::Raster
