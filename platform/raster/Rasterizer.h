#pragma once

#include "platform/raster/Overlaps.h"
#include "platform/raster/Path.h"

#include <algorithm>
#include <span>
#include <vector>

namespace Korvalune::Platform::Raster {

/// Turns outlines into coverage: exact areas when antialiasing, and otherwise whole pixels whose centres are inside.
/// It keeps the memory of a band from one shape to the next, and gives back what a large shape took beyond that.
class Rasterizer {
public:
    /// Starts on a path, given in pixels, of which only what lies in `visible` matters. Every figure counts as closed.
    void setShape(const Path& path, const PixelBox& visible);

    /// The pixels that the shape may cover.
    PixelBox bounds() const { return pixelBounds; }

    /// Calls `sweep(band)`, which must sweep the band, from the top down. The shape is spent then: its bounds stay, but
    /// it has no more bands.
    template <typename Sweep>
    void forEachBand(FillRule rule, bool antialias, Sweep&& sweep) {
        const PixelBox box = bounds();
        mostHeldBytes = heldBytes();
        if (box.isEmpty())
            return endShape();
        // Without antialiasing a pixel's winding is taken at its centre, which copies of an edge leave as it is; a
        // figure that neither crosses nor touches itself has none.
        if (antialias && !isSimple)
            mergeCopies();
        Band band = prepareBand(box, rule);
        const int rows = band.box.height();
        for (; band.box.top < box.bottom; band.box.top = band.box.bottom) {
            band.box.bottom = std::min(band.box.top + rows, box.bottom);
            accumulate(band, antialias);
            mostHeldBytes = std::max(mostHeldBytes, heldBytes());
            sweep(band);
        }
        cellsAreZero = true;
        endShape();
    }

    /// The coverage of `bounds`, in rows without padding. Like `forEachBand`, it spends the shape.
    std::vector<uint8_t> makeMask(FillRule rule, bool antialias);

    /// The bytes that it holds for later shapes.
    size_t heldBytes() const;

    /// The most bytes that it held while the last shape was drawn, as seen once each band was accumulated, when all
    /// that the band's pieces and their mending took is still held.
    size_t mostHeldBytesOfLastShape() const { return mostHeldBytes; }

private:
    void addClippedEdge(Edge edge);
    /// Takes copies of an edge, as where a figure is drawn more than once or a line is retraced, as one of their
    /// summed winding; runs and stretches are numbered on from the last ones.
    void mergeCopies();
    Band prepareBand(const PixelBox& box, FillRule rule);
    /// Accumulates the band's edges, once its rows are cut to those whose pieces may be held at once.
    void accumulate(Band& band, bool antialias);
    /// Lays out room for the pieces of each row of `band`, and cuts the band where they would be more than may be held.
    void makeRoomForPieces(Band& band);
    void endShape();

    Box window;
    PixelBox pixelBounds;
    /// A level line of a figure, which belongs to a run.
    struct Flat {
        double left, right, y;
        int32_t run, stretch;
    };
    /// The flats that lie within `box`'s rows.
    std::span<const Flat> flatsWithin(const Box& box) const;

    /// Within the window.
    std::vector<Edge> edges;
    /// While merging copies: a table of edges by their ends, and for each edge the one that took it.
    std::vector<uint32_t> copySlots, copyOf;
    /// Within the window, not on a pixel's border, and sorted by height.
    std::vector<Flat> flats;
    /// The pieces of the runs that pass a band's rows: each row's are at its offset, and there is room for at least as
    /// many as its edges and flats.
    std::vector<RunPiece> pieces;
    std::vector<PieceColumns> pieceColumns;
    std::vector<uint32_t> pieceOffsets, pieceCounts;
    OverlapResolver overlaps;
    std::vector<uint32_t> cells;
    std::vector<uint64_t> touched;
    /// Whether the shape is one figure that neither crosses nor touches itself, so that no pixel needs mending.
    bool isSimple = false;
    /// Whether an edge stands for copies of one.
    bool hasCopies = false;
    /// Whether the shape's pieces were gathered, so that it may have taken more memory than its edges.
    bool mayHaveMended = false;
    /// The numbers of the shape's last run and stretch.
    int32_t lastRun = 0, lastStretch = 0;
    bool cellsAreZero = true;
    size_t mostHeldBytes = 0;
};

} // namespace Korvalune::Platform::Raster
