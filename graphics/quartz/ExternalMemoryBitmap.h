#pragma once

#include "graphics/IBitmapFactory.h"
#include "graphics/quartz/QBitmapBase.h"

namespace Korvalune::Graphics {

/// A bitmap over the host's memory. Only the end of a lock renews its image and its id.
class ExternalMemoryBitmap final : public QBitmapBase {
public:
    /// The memory goes to `releaseFunction`, or to `free` when that is null, once neither the bitmap nor an image of it
    /// is left. A description that is empty or that the memory does not cover gives null, and the memory stays the
    /// host's; an unknown pixel format gives null after the memory was released.
    static IPtr<ExternalMemoryBitmap> create(const ExternalBitmapDescription& description, void* memory, uint64 size,
                                             IBitmapFactory3::ReleaseFunction releaseFunction, void* context);

    IBitmapPixelAccessor* lockPixels(uint32 flags) override;
    CGContextRef createBitmapContext() override;
    void ensurePixels() override {}
    void invalidate() override {}

private:
    explicit ExternalMemoryBitmap(const PixelLayout& pixels);

    void pixelsChanged() override;

    const PixelLayout pixels;
    /// Serves every image of the bitmap, and owns the memory.
    IPtr<CGDataProvider> provider;
};

} // namespace Korvalune::Graphics
