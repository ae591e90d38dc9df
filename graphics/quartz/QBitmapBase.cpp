/*
 * Holds what bitmaps share: the current image, the id of its content, and the pixel locks with
 * their alpha conversion. A change of content drops the textures and converted copies made from
 * the old content, and replacing the image also renews the id. The image handle has its own short
 * lock, so that drawing threads can take a reference while another thread swaps it.
 */
#include "graphics/quartz/QBitmapBase.h"

#include "graphics/Conversions.h"
#include "graphics/UpwardCalls.h"
#include "graphics/quartz/CGObjectRegistry.h"

namespace Korvalune::Graphics {
namespace {

BitmapUUID nextUUID() {
    static std::atomic<BitmapUUID> last{0};
    return ++last;
}

} // namespace

/// One lock on a bitmap's pixels. Overlapping straight locks share one conversion, by the first and the last of them.
class QBitmapBase::QuartzBitmapPixelAccess final : public Implements<Directly<IBitmapPixelAccessor>> {
public:
    QuartzBitmapPixelAccess(QBitmapBase& bitmap, const PixelLayout& pixels, uint32 flags)
        : bitmap(share(&bitmap)), pixels(pixels), flags(flags) {}

    ~QuartzBitmapPixelAccess() override {
        const std::lock_guard lock{bitmap->mutex};
        // The last straight lock turns the pixels back before pixelsChanged reports them. With two
        // overlapping locks the count goes 1, 2, 1, 0, and conversion happens at both ends.
        if (straightened && --bitmap->straightLocks == 0)
            pixels.premultiply();
        // Only flags of exactly kLockPremultiplied mean no change; a straight lock counts as one
        // even without writing, as conversion may have rewritten the pixels.
        if (flags != kLockPremultiplied)
            bitmap->pixelsChanged();
    }

    bool straighten(bool allZero) {
        const std::lock_guard lock{bitmap->mutex};
        // Pixels that are already straight must not be converted twice, so the count is tested
        // first.
        straightened = bitmap->straightLocks > 0 || allZero || pixels.unpremultiply();
        if (straightened)
            ++bitmap->straightLocks;
        return straightened;
    }

    PixelFormat getPixelFormat() override { return pixels.format; }
    uint32 getBytesPerRow() override { return static_cast<uint32>(pixels.bytesPerRow); }
    void* getAddress(uint32 row) override { return row < bitmap->size.height ? pixels.row(row) : nullptr; }

private:
    const IPtr<QBitmapBase> bitmap;
    const PixelLayout pixels;
    const uint32 flags;
    bool straightened = false;
};

QBitmapBase::QBitmapBase(const VSize<double>& size) : size(size), id(nextUUID()) {}

QBitmapBase::~QBitmapBase() {
    // The copies are keyed by the bitmap's address, which a later bitmap may get again.
    retireContent();
}

void QBitmapBase::draw(CGContextRef context, const VRect<double>& rect, uint64, CGColorSpaceRef) {
    CGContextDrawImage(context, toCG(rect), imageToDraw().get());
}

void QBitmapBase::drawTiled(CGContextRef context, const VRect<double>& rect) {
    // The clip stays on the context, so the caller has to save and restore around this call.
    CGContextClipToRect(context, toCG(rect));
    CGContextDrawTiledImage(context, CGRectMake(0, 0, size.width, size.height), imageToDraw().get());
}

IPtr<CGImage> QBitmapBase::sharedImage() const {
    const std::lock_guard lock{imageMutex};
    return image;
}

void QBitmapBase::retireContent() {
    dropBitmapTextures(id);
    removeCachedCopies();
}

void QBitmapBase::replaceImage(IPtr<CGImage> replacement) {
    // Has to run before the new id is set, because textures are dropped by the old one.
    if (image)
        retireContent();
    {
        const std::lock_guard lock{imageMutex};
        // The old reference leaves with the parameter, after imageMutex is free again.
        std::swap(image, replacement);
    }
    id = nextUUID();
}

IPtr<CGImage> QBitmapBase::findCachedCopy(uint64 cacheOwner) {
    return getCGObjectRegistry().getObject(cacheOwner, cacheKey());
}

void QBitmapBase::cacheCopy(uint64 cacheOwner, CGImageRef copy) {
    getCGObjectRegistry().setObject(cacheOwner, cacheKey(), copy);
    hasCachedCopies = true;
}

void QBitmapBase::removeCachedCopies() {
    if (hasCachedCopies.exchange(false))
        getCGObjectRegistry().removeKey(cacheKey());
}

IPtr<IBitmapPixelAccessor> QBitmapBase::createAccessor(const PixelLayout& pixels, uint32 flags, bool allZero) {
    auto accessor = makeOwned<QuartzBitmapPixelAccess>(*this, pixels, flags);
    const bool needsConversion = pixels.premultiplied && !(flags & kLockPremultiplied);
    if (needsConversion && !accessor->straighten(allZero))
        return nullptr;
    return accessor;
}

IPtr<CGContext> QBitmapBase::createFlippedContext(const PixelLayout& pixels, CGColorSpaceRef space) const {
    auto context = pixels.createContext(space);
    // Together these map y to height - y: with a height of 100, y 30 lands at 70.
    CGContextTranslateCTM(context.get(), 0, size.height);
    CGContextScaleCTM(context.get(), 1, -1);
    return context;
}

} // namespace Korvalune::Graphics
