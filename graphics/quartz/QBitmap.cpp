/*
 * Keeps a bitmap in two forms, a pixel buffer and a CGImage, and derives one from the other on
 * demand. preparePixels renders the image into new pixels for locks and copies; imageToDraw
 * rebuilds the image once imageState is no longer current. Whoever writes pixels has to report it
 * through pixelsChanged, which makes the image stale and drops textures and converted copies. The
 * recursive mutex guards the change between the forms, while fetching a current image does without
 * it.
 */
#include "graphics/quartz/QBitmap.h"

#include "graphics/Conversions.h"
#include "graphics/quartz/ColorSpace.h"
#include "platform/foundation/Guarded.h"

#include <cmath>
#include <cstring>

namespace Korvalune::Graphics {
namespace {

constexpr size_t kRowAlignment = 32;
/// Accessors count rows, and the bytes of a row, in 32 bits; so the size of a block always fits into 64.
constexpr double kMaxHeight = UINT32_MAX;
// Room for the padding is taken off first, so that a row still fits into 32 bits after
// allocatePixels has rounded it up.
constexpr uint64 kMaxWholeWidth = (UINT32_MAX - kRowAlignment) / kBytesPerPixel;
constexpr double kMaxWidth = kMaxWholeWidth;

/// What a window along one axis shares with the source that it looks at.
struct Overlap {
    size_t inSource, inWindow, length;
};

/// All three are whole numbers, and the window reaches the source, which bounds its origin.
Overlap overlapOf(double windowOrigin, double windowLength, double sourceLength) {
    // With origin -3, length 10 and a source of 5, start is 0 and end is 5, so 5 pixels go from
    // source 0 to window 3.
    const double start = std::max(windowOrigin, 0.0);
    const double end = std::min(windowOrigin + windowLength, sourceLength);
    // Rounding can leave end before start: origin -0.5 and width 0.7 arrive as -1 and 0, so end is
    // -1. The lower bound of 0 keeps a negative value out of size_t.
    return {static_cast<size_t>(start), static_cast<size_t>(start - windowOrigin),
            static_cast<size_t>(std::max(end - start, 0.0))};
}

} // namespace

IPtr<QBitmap> QBitmap::create(const VSize<double>& size) {
    auto bitmap = adopt(new QBitmap{size});
    return bitmap->allocatePixels() ? bitmap : nullptr;
}

IPtr<QBitmap> QBitmap::create(IPtr<CGImage> image) {
    if (!image)
        return nullptr;
    auto bitmap = adopt(new QBitmap{
        {static_cast<double>(CGImageGetWidth(image.get())), static_cast<double>(CGImageGetHeight(image.get()))}});
    bitmap->replaceImage(std::move(image));
    bitmap->imageState = ImageState::current;
    return bitmap;
}

IBitmapPixelAccessor* QBitmap::lockPixels(uint32 flags) {
    const std::lock_guard lock{mutex};
    if (!preparePixels())
        return nullptr;
    // The accessor hands out the last row of a fractional height too, so it converts that row with the others.
    PixelLayout handedOut = layout();
    handedOut.height = static_cast<size_t>(std::ceil(size.height));
    // The accessor has to see pixelsUntouched as it was before this lock, so a write lock clears
    // it afterwards.
    auto accessor = guarded([&] { return createAccessor(handedOut, flags, pixelsUntouched); });
    if (flags & kLockWrite) {
        removeCachedCopies();
        pixelsUntouched = false;
    }
    return accessor.detach();
}

IPtr<CGImage> QBitmap::imageToDraw() {
    // The acquire pairs with the release in rebuildImage: whoever reads current here also sees the
    // image stored before it. The second test, under the mutex, keeps two draws from rebuilding
    // the same image.
    if (imageState.load(std::memory_order_acquire) != ImageState::current) {
        const std::lock_guard lock{mutex};
        if (imageState != ImageState::current && pixels)
            rebuildImage();
    }
    return sharedImage();
}

CGContextRef QBitmap::createBitmapContext() {
    if (!pixels)
        return nullptr;
    // Drawing through the context bypasses the accessors. The caller owns the context and has to
    // call invalidate after drawing, or the old image stays in use.
    pixelsUntouched = false;
    return createFlippedContext(layout(), effectiveColorSpace()).detach();
}

void QBitmap::ensurePixels() {
    const std::lock_guard lock{mutex};
    // Blank pixels are made where there is no image either; an image that could not be rendered
    // stays the content.
    if (!preparePixels() && !getStoredImage())
        allocatePixels();
    removeCachedCopies();
}

void QBitmap::draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner, CGColorSpaceRef space) {
    const auto copy = cacheOwner ? guarded([&] { return findOrCreateCopy(cacheOwner, space); }) : nullptr;
    CGContextDrawImage(context, toCG(rect), copy ? copy.get() : imageToDraw().get());
}

IPtr<QBitmap> QBitmap::createSubBitmap(const VRect<double>& rect) {
    const bool overlaps =
        rect.x < size.width && rect.x + rect.width > 0 && rect.y < size.height && rect.y + rect.height > 0;
    auto part = overlaps && preparePixels() ? create({rect.width, rect.height}) : nullptr;
    if (!part)
        return nullptr;

    const Overlap columns = overlapOf(std::floor(rect.x), std::floor(rect.width), std::floor(size.width));
    const Overlap rows = overlapOf(std::floor(rect.y), std::ceil(rect.height), std::ceil(size.height));
    const PixelLayout from = layout(), to = part->layout();
    for (size_t row = 0; columns.length > 0 && row < rows.length; ++row) {
        std::memcpy(to.row(rows.inWindow + row) + columns.inWindow * kBytesPerPixel,
                    from.row(rows.inSource + row) + columns.inSource * kBytesPerPixel, columns.length * kBytesPerPixel);
    }
    // Otherwise a later straight lock would take the copied pixels for zeros and skip their
    // conversion.
    part->pixelsUntouched = false;
    return part;
}

ResultCode QBitmap::copyPixelsFrom(QBitmap& source) {
    // A bitmap that holds only an image has no rows yet; equal sizes give it the rows of the other once it has pixels.
    if (size != source.size || !source.preparePixels())
        return resultInvalidArgument;
    ensurePixels();
    if (!pixels)
        return resultOutOfMemory;
    if (bytesPerRow != source.bytesPerRow)
        return resultInvalidArgument;
    std::memmove(pixels->data(), source.pixels->data(), pixels->size());
    pixelsUntouched = false;
    invalidate();
    return resultOk;
}

void QBitmap::pixelsChanged() {
    // Stale comes first, so that a draw that finds its copy gone makes the next one from a rebuilt
    // image.
    imageState = ImageState::stale;
    retireContent();
}

bool QBitmap::allocatePixels() {
    if (!(size.width > 0 && size.width <= kMaxWidth && size.height > 0 && size.height <= kMaxHeight))
        return false;
    const auto usedBytes = static_cast<size_t>(size.width * kBytesPerPixel);
    // Rounds up to a multiple of 32: 40 used bytes give 71 / 32 = 2 blocks, so 64. A width too
    // small for one whole byte gives 0, and no buffer.
    const size_t rowLength = (usedBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // Accessors hand out the last row of a fractional height too.
    pixels = rowLength > 0 ? PixelBuffer::create(rowLength * static_cast<size_t>(std::ceil(size.height))) : nullptr;
    if (!pixels)
        return false;
    bytesPerRow = rowLength;
    pixelsUntouched = true;
    return true;
}

bool QBitmap::preparePixels() {
    const std::lock_guard lock{mutex};
    // The conditions run in order, since rendering needs the buffer just allocated. After a
    // failure the image is still there, so a later call tries again.
    if (!pixels && getStoredImage() && allocatePixels() && !renderImageToPixels()) {
        // Blank pixels must not take the place of the image.
        pixels = nullptr;
        bytesPerRow = 0;
    }
    return hasPixels();
}

bool QBitmap::renderImageToPixels() {
    pixelsUntouched = false;
    const auto context = layout().createContext(effectiveColorSpace());
    // This context is not flipped: where y grows upwards an image draws upright, so its top lands
    // in row 0.
    CGContextDrawImage(context.get(), CGRectMake(0, 0, size.width, size.height), getStoredImage());
    return context != nullptr;
}

void QBitmap::rebuildImage() {
    const auto provider = pixels->createProvider();
    // A failure stores a null image and leaves the state as it was, so the next draw tries again.
    replaceImage(provider ? layout().createImage(provider.get(), effectiveColorSpace()) : nullptr);
    if (getStoredImage())
        imageState.store(ImageState::current, std::memory_order_release);
}

IPtr<CGImage> QBitmap::findOrCreateCopy(uint64 cacheOwner, CGColorSpaceRef space) {
    auto copy = findCachedCopy(cacheOwner);
    // The first miss sets the flag and returns null, so that draw uses the original; from the
    // second miss on, a copy is made. The flag is never reset, so changed content can get its new
    // copy at the very next draw.
    if (copy || !missedCache.exchange(true))
        return copy;
    if (const auto original = imageToDraw(); original && space)
        copy = adopt(CGImageCreateCopyWithColorSpace(original.get(), space));
    if (copy)
        cacheCopy(cacheOwner, copy.get());
    return copy;
}

PixelLayout QBitmap::layout() const {
    return {
        pixels->data(), static_cast<size_t>(size.width), static_cast<size_t>(size.height), bytesPerRow, kBGRA, true};
}

CGColorSpaceRef QBitmap::effectiveColorSpace() const {
    return colorSpace ? colorSpace.get() : getDefaultColorSpace();
}

} // namespace Korvalune::Graphics
