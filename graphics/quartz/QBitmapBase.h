#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmap.h"
#include "graphics/IQuartz.h"
#include "graphics/quartz/BitmapImage.h"
#include "graphics/quartz/PixelLayout.h"

#include <atomic>
#include <mutex>

namespace Korvalune::Graphics {

/// What every bitmap of the library has: a size, an image, the id of its content, and locks on its pixels.
class QBitmapBase
    : public Implements<Directly<IBitmap, IQuartzBitmap, IQuartzBitmapDrawer, IBitmapUUID, IQuartzBitmapImage>> {
public:
    ~QBitmapBase() override;

    VSize<double> getSize() override { return size; }
    BitmapUUID getUUID() override { return id; }
    void setColorSpace(CGColorSpaceRef) override {}
    void draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner, CGColorSpaceRef colorSpace) override;
    void drawTiled(CGContextRef context, const VRect<double>& rect) override;
    /// The image stays the bitmap's too, until its next change.
    CGImageRef getCGImage() override { return imageToDraw().get(); }
    CGImageRef copyCGImage() override { return imageToDraw().detach(); }

protected:
    explicit QBitmapBase(const VSize<double>& size);

    /// Called at the end of every lock that may have changed the pixels.
    virtual void pixelsChanged() = 0;

    /// Drops every copy that was made of the present content. All changes of content, and the bitmap's end, come here.
    void retireContent();

    /// The image to draw, with a reference that keeps it alive through the draw; made first where the bitmap needs it.
    virtual IPtr<CGImage> imageToDraw() { return sharedImage(); }

    /// The image as it is, with a reference. May be called while another thread replaces it.
    IPtr<CGImage> sharedImage() const;
    /// Call it with the mutex held: only then does the image stay.
    CGImageRef getStoredImage() const { return image.get(); }
    /// Retires the old image's content, and gives the bitmap a new id. Call it with the mutex held; the old image lives
    /// on for as long as a draw holds it.
    void replaceImage(IPtr<CGImage> replacement);

    /// The converted copy of the image that the object cache keeps for an owner, or null.
    IPtr<CGImage> findCachedCopy(uint64 cacheOwner);
    void cacheCopy(uint64 cacheOwner, CGImageRef copy);
    void removeCachedCopies();

    /// Locks the bitmap's pixels; null when they cannot be converted. Pixels that are all zero need no conversion.
    IPtr<IBitmapPixelAccessor> createAccessor(const PixelLayout& pixels, uint32 flags, bool allZero);

    /// A context over the pixels whose y grows downwards from the top left corner, or null.
    IPtr<CGContext> createFlippedContext(const PixelLayout& pixels, CGColorSpaceRef space) const;

    const VSize<double> size;
    /// Serialises what may happen while other threads draw the bitmap. It is taken before the lock of any cache.
    std::recursive_mutex mutex;

private:
    class QuartzBitmapPixelAccess;

    uint64 cacheKey() { return reinterpret_cast<uintptr_t>(static_cast<IQuartzBitmap*>(this)); }

    std::atomic<BitmapUUID> id;
    /// Guards the image handle alone, which readers take without the mutex. It is held for no more than a reference.
    mutable std::mutex imageMutex;
    IPtr<CGImage> image;
    std::atomic<bool> hasCachedCopies{false};
    /// The pixels have straight alpha while this is above 0.
    uint32 straightLocks = 0;
};

} // namespace Korvalune::Graphics
