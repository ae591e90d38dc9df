#pragma once

#include "platform/raster/Overlaps.h"
#include "platform/raster/Path.h"

namespace Korvalune::Platform::Raster {

/// Turns outlines into coverage: exact areas when antialiasing, and otherwise whole pixels whose centres are inside.
/// It keeps its memory from one shape to the next.
class Rasterizer {
public:
    /// Starts on a path, given in pixels, of which only what lies in `visible` matters. Every figure counts as closed.
    void setShape(const Path& path, const PixelBox& visible);

    /// The pixels that the shape may cover.
    PixelBox bounds() const { return pixelBounds; }

    /// Calls `sweep(band)`, which must sweep the band, from the top down.
    template <typename Sweep>
    void forEachBand(FillRule rule, bool antialias, Sweep&& sweep) {
        const PixelBox box = bounds();
        if (box.isEmpty())
            return;
        Band band = prepareBand(box, rule);
        const int rows = band.box.height();
        for (; band.box.top < box.bottom; band.box.top += rows) {
            band.box.bottom = std::min(band.box.top + rows, box.bottom);
            accumulate(band, antialias);
            sweep(band);
        }
        cellsAreZero = true;
    }

    /// The coverage of `bounds`, in rows without padding.
    std::vector<uint8_t> makeMask(FillRule rule, bool antialias);

private:
    void addClippedEdge(Edge edge);
    Band prepareBand(const PixelBox& box, FillRule rule);
    void accumulate(const Band& band, bool antialias);

    Box window;
    PixelBox pixelBounds;
    /// A level line of a figure, which belongs to a run.
    struct Flat {
        double left, right, y;
        int32_t run, stretch;
    };

    /// Within the window.
    std::vector<Edge> edges;
    /// Within the window, not on a pixel's border, and sorted by height.
    std::vector<Flat> flats;
    /// For each row of a band, the pieces of the runs that pass it.
    std::vector<RowPieces> runPieces;
    OverlapResolver overlaps;
    std::vector<uint32_t> cells;
    std::vector<uint64_t> touched;
    /// Whether the shape is one figure that neither crosses nor touches itself, so that no pixel needs mending.
    bool isSimple = false;
    bool cellsAreZero = true;
};

} // namespace Korvalune::Platform::Raster
