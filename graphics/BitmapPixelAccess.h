#pragma once

#include "graphics/IBitmap.h"

namespace Korvalune::Graphics {

/// Locks a bitmap's pixels for the length of one job, and says where each channel lies within a pixel.
/// The bitmap may be null and the lock may fail: test `pixel` or `accessor` before touching memory.
struct BitmapPixelAccess {
    static constexpr uint32 kBytesPerPixel = 4;

    /// The flags are those of `IBitmap::lockPixels`.
    BitmapPixelAccess(IBitmap* bitmap, uint32 flags);
    BitmapPixelAccess(const BitmapPixelAccess&) = delete;
    BitmapPixelAccess& operator=(const BitmapPixelAccess&) = delete;

    /// The first byte of a pixel that lies inside a locked bitmap.
    uint8* address(uint32 column, uint32 row) const {
        return static_cast<uint8*>(accessor->getAddress(row)) + size_t{kBytesPerPixel} * column;
    }

    IPtr<IBitmap> bitmap;
    IPtr<IBitmapPixelAccessor> accessor;
    /// In whole pixels.
    uint32 width = 0, height = 0;
    /// The current pixel and its address, at first the top left one.
    uint32 x = 0, y = 0;
    uint8* pixel = nullptr;
    /// Byte positions within a pixel; those of BGRA unless the accessor names another format.
    uint8 red = 2, green = 1, blue = 0, alpha = 3;
};

} // namespace Korvalune::Graphics
