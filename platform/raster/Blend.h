#pragma once

#include "platform/raster/Paint.h"

namespace Korvalune::Platform::Raster {

/// Somebody else's rows of coverage, one byte a pixel. Without data, every pixel is covered.
struct Coverage {
    const uint8_t* data = nullptr;
    size_t bytesPerRow = 0;

    Coverage from(int x, int y) const {
        return {data ? data + static_cast<size_t>(y) * bytesPerRow + x : nullptr, bytesPerRow};
    }
};

/// The pixels of `box` in the working format, and how much of each is painted. Both pointers are at the box's corner.
struct Block {
    PixelBox box;
    uint8_t* pixels;
    size_t bytesPerRow;
    Coverage coverage;
    uint8_t opacity;
};

/// Lays the paint over a block that is not empty.
void blend(const Block& block, const Paint& paint);

} // namespace Korvalune::Platform::Raster
