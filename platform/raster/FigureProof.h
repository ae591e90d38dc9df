#pragma once

#include "platform/raster/Overlaps.h"

#include <span>
#include <vector>

namespace Korvalune::Platform::Raster {

/// Proves from a shape's figures alone, before any row is accumulated, where the winding can take only two
/// neighbouring values in every pixel, so that the plain sums of areas are the coverage and nothing needs mending. It
/// marks the rows where it cannot: those of a figure that may cross or touch itself, and those that two figures share
/// whose pixels meet unless they are apart with the same way or nested with opposite ways and cross nowhere.
///
/// Why that is enough: among the figures whose pixels hold a given pixel, each pair is then apart and alike or nested
/// and opposed; so no point lies inside three of them, the outermost go the same way, and the winding in the pixel is
/// nothing or that way, but within loops of a figure too small to change a level, which are left out of it to prove
/// it. The figures are the edges that the rasteriser sees, which are the figure's own only where none
/// was clipped; a clipped figure's rows are marked.
class FigureProof {
public:
    /// Off, nothing is proven and every row is looked at; the tests turn it off to compare with what proofs clear.
    static void setEnabled(bool enabled);

    /// Forgets the last shape's figures.
    void clear();
    /// Takes what the maker of the shape knew: that the winding takes only nothing and one value outside `rows`,
    /// which hold then whatever the figures, and however they were clipped, since clipping keeps the winding within
    /// the window and lays what it cut off on the window's border, between pixels.
    void knowCover(std::span<const RowSpan> rows);
    /// The figure whose edges, in its order, are `[first, end)` of the shape's; `isWhole` when none was clipped.
    void addFigure(size_t first, size_t end, bool isWhole);
    /// Proves what it can of the figures added since `clear`, whose edges are `edges`. It gives up when the figures
    /// are so many or meet so often that trying would cost more than a small part of accumulating them.
    void prove(std::span<const Edge> edges);

    /// Whether no row needs looking at.
    bool clearsAll() const { return hasProven && marks.empty(); }
    /// Whether every row needs looking at.
    bool clearsNothing() const { return !hasProven; }
    /// The rows that need looking at, in order and apart; only when it clears some but not all.
    std::span<const RowSpan> markedRows() const { return marks; }

    /// Gives back what many figures took.
    void release();
    size_t heldBytes() const;

private:
    struct Figure {
        uint32_t first, end;
        Box box;
        PixelBox pixels;
        /// The sign of its area, which is its winding inside when it is simple.
        int32_t way;
        bool isWhole, isSimple;
        /// Whether it is simple without leaving out its steps back, so that it may go round another middle so too.
        bool goesRoundAsItIs;
    };

    /// Whether every ray from `middle` meets the figure once, as it is when `tryAsItIs` or else when its steps back are
    /// left out; `corners` are then the corners that do, from the middle, by rising angles.
    bool goesRoundOnce(std::span<const Edge> own, Point middle, std::vector<Point>& corners, bool tryAsItIs);
    /// Whether the winding in any pixel that both hold stays nothing or one way.
    bool agree(const Figure& a, const Figure& b, std::span<const Edge> edges);
    bool mark(int top, int bottom);

    std::vector<Figure> figures;
    std::vector<uint32_t> order, active;
    std::vector<Point> innerPoints, outerPoints, spare;
    std::vector<RowSpan> marks, knownMarks;
    /// What is left of the work that it may spend, in figures compared and edges looked at.
    int64_t budget = 0;
    bool hasProven = false, knowsCover = false;
};

} // namespace Korvalune::Platform::Raster
