#pragma once

#include "graphics/quartz/PixelBuffer.h"
#include "graphics/quartz/QBitmapBase.h"

namespace Korvalune::Graphics {

/// A bitmap whose premultiplied BGRA pixels the library owns. It starts with pixels or with an image, and makes the
/// other when that is first needed. Once it has pixels, it keeps them at the same address.
class QBitmap : public ImplementsImpl<QBitmapBase, Directly<IQBitmap>> {
public:
    /// A transparent bitmap; null for a size that is empty, is not finite or cannot be had.
    static IPtr<QBitmap> create(const VSize<double>& size);
    /// A bitmap that shows the image; null when that is null.
    static IPtr<QBitmap> create(IPtr<CGImage> image);

    IBitmapPixelAccessor* lockPixels(uint32 flags) override;
    CGContextRef createBitmapContext() override;
    void ensurePixels() override;
    void invalidate() override { pixelsChanged(); }
    void setColorSpace(CGColorSpaceRef space) override { colorSpace = share(space); }
    void draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner, CGColorSpaceRef space) override;
    QBitmap* getQBitmap() override { return this; }

    /// A new bitmap of the rectangle's size, transparent where that lies outside this one; null when all of it does.
    /// The origin is rounded down to a whole pixel.
    IPtr<QBitmap> createSubBitmap(const VRect<double>& rect);
    /// `resultInvalidArgument` unless both have the same size and row length, and the source has content.
    ResultCode copyPixelsFrom(QBitmap& source);

protected:
    /// Without pixels and without an image.
    explicit QBitmap(const VSize<double>& size) : ImplementsImpl(size) {}

    void pixelsChanged() override;
    IPtr<CGImage> imageToDraw() override;

    /// True until the bitmap gets an image or its pixels change.
    bool isPristine() const { return imageState == ImageState::absent; }
    /// Call it with the mutex held.
    bool hasPixels() const { return pixels != nullptr; }

private:
    enum class ImageState { absent, current, stale };

    bool allocatePixels();
    /// Makes the pixels of a bitmap that has only an image, and answers whether there are pixels then.
    bool preparePixels();
    bool renderImageToPixels();
    void rebuildImage();
    IPtr<CGImage> findOrCreateCopy(uint64 cacheOwner, CGColorSpaceRef space);

    PixelLayout layout() const;
    CGColorSpaceRef effectiveColorSpace() const;

    IPtr<PixelBuffer> pixels;
    size_t bytesPerRow = 0;
    /// The pixels are still the zeros that they were made with.
    bool pixelsUntouched = false;
    std::atomic<ImageState> imageState{ImageState::absent};
    /// A bitmap that is drawn only once is not worth a converted copy.
    std::atomic<bool> missedCache{false};
    /// Null for the default one.
    IPtr<CGColorSpace> colorSpace;
};

} // namespace Korvalune::Graphics
