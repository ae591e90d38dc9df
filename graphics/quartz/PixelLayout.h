#pragma once

#include "graphics/DrawTypes.h"
#include "platform/drawing/CGContext.h"

namespace Korvalune::Graphics {

constexpr size_t kBytesPerPixel = 4;

/// Where a bitmap's pixels are and how they are arranged. It does not own them.
struct PixelLayout {
    uint8* address;
    /// In whole pixels.
    size_t width, height;
    size_t bytesPerRow;
    PixelFormat format;
    bool premultiplied;

    uint8* row(size_t y) const { return address + y * bytesPerRow; }

    /// An image over the pixels, which `provider` must hand out and keep alive; null when none can be made.
    IPtr<CGImage> createImage(CGDataProviderRef provider, CGColorSpaceRef space) const;
    /// A context over the pixels with y growing upwards; null when none can be made.
    IPtr<CGContext> createContext(CGColorSpaceRef space) const;

    /// Both convert in place. `unpremultiply` answers false, with the pixels unchanged, when it cannot.
    bool unpremultiply() const;
    void premultiply() const;
};

} // namespace Korvalune::Graphics
