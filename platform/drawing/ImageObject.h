#pragma once

#include "platform/drawing/CGImage.h"
#include "platform/foundation/CFObject.h"
#include "platform/raster/Pixmap.h"

struct CGImage final : CFObject {
    /// Never written to; `provider` keeps the memory.
    Korvalune::Platform::Raster::Pixmap pixels;
    CGBitmapInfo info = 0;
    Korvalune::IPtr<CGDataProvider> provider;
    Korvalune::IPtr<CGColorSpace> space;
};

namespace Korvalune::Platform {

/// Nothing for a layout that is not supported.
std::optional<Raster::PixelFormat> toPixelFormat(CGBitmapInfo info, bool isGray);

/// Pixels without their memory; nothing unless the layout is supported, the size is not empty and the rows hold it.
std::optional<Raster::Pixmap> describePixels(size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow,
                                             CGColorSpaceRef space, CGBitmapInfo info);

} // namespace Korvalune::Platform
