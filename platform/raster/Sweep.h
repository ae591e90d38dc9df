#pragma once

#include "platform/raster/Pixmap.h"

#include <bit>

namespace Korvalune::Platform::Raster {

enum class FillRule : uint8_t { nonZero, evenOdd };

/// Rows of a shape. Each cell holds how much more its pixel is covered than the one to its left, with the sign of the
/// winding; cells wrap round, and a row's add up to zero.
struct Band {
    static constexpr int kCoverageBits = 16;
    static constexpr int32_t kFullCoverage = 1 << kCoverageBits;
    /// A chunk is at least as wide as the widest vector.
    static constexpr int kLeastChunkShift = 4;

    PixelBox box;
    FillRule rule;
    /// Each row is a whole number of chunks and reaches beyond the box.
    uint32_t* cells;
    size_t cellsPerRow;
    /// For each row, a bit for each chunk of 2 ^ `chunkShift` cells that may not be zero.
    uint64_t* touched;
    int chunkShift;

    /// Notes that the cells of columns `first` to `last` of row `y`, both counted from the box's corner, may not be
    /// zero.
    void touch(int y, int first, int last) const {
        touched[y] |= (uint64_t{2} << (last >> chunkShift)) - (uint64_t{1} << (first >> chunkShift));
    }

    /// The part of row `y` outside which nothing is covered.
    PixelBox extent(int y) const {
        const uint64_t chunks = touched[y - box.top];
        return box.intersection({box.left + (std::countr_zero(chunks) << chunkShift), y,
                                 box.left + (static_cast<int>(std::bit_width(chunks)) << chunkShift), y + 1});
    }
};

// A sweep adds up each row and leaves the cells zero. Its pointer is at the box's corner.

/// Writes the coverage of each row's extent.
void sweepIntoMask(const Band& band, uint8_t* mask, size_t bytesPerRow);
/// Lays a colour over pixels in the working format.
void sweepColor(const Band& band, Pixel color, uint8_t* pixels, size_t bytesPerRow);

} // namespace Korvalune::Platform::Raster
