/*
 * Checks pixel layouts, builds images over the bytes of a provider, and converts their rows to
 * other layouts. CGImageCreate has describePixels check the numbers, then uses a block provider's
 * memory in place or reads a sequential one into memory of its own. The image holds on to the
 * provider, which keeps its pixel pointer valid. Pixels made inside the program take the same way
 * through createImage.
 */
#include "platform/drawing/ColorObjects.h"
#include "platform/drawing/DataAccess.h"
#include "platform/drawing/ImageObject.h"
#include "platform/drawing/ImagePixels.h"
#include "platform/foundation/Guarded.h"
#include "platform/raster/PixelConversion.h"

#include <memory>

namespace Korvalune::Platform {
namespace {

constexpr CGBitmapInfo kAlphaBits = 0x1F;

IPtr<CGDataProvider> providerOwning(std::vector<uint8_t> bytes) {
    using Bytes = std::vector<uint8_t>;
    // The vector moves to the heap, so that its bytes stay in place until the provider's release
    // callback deletes it.
    auto owned = std::make_unique<Bytes>(std::move(bytes));
    const auto release = [](void* info, const void*, size_t) { delete static_cast<Bytes*>(info); };
    auto provider = adopt(CGDataProviderCreateWithData(owned.get(), owned->data(), owned->size(), release));
    // Ownership passes on only once the provider exists. If the create call fails, its callback
    // does not run and the unique_ptr frees the vector.
    if (provider)
        static_cast<void>(owned.release());
    return provider;
}

CGImageRef newImage(const Raster::Pixmap& pixels, CGBitmapInfo info, IPtr<CGDataProvider> provider,
                    CGColorSpaceRef space) {
    auto* image = new CGImage;
    image->pixels = pixels;
    image->info = info;
    image->provider = std::move(provider);
    image->space = share(space);
    return image;
}

} // namespace

std::optional<Raster::PixelFormat> toPixelFormat(CGBitmapInfo info, bool isGray) {
    using enum Raster::ByteOrder;
    if (isGray)
        return info == kCGImageAlphaNone ? std::optional(Raster::PixelFormat{gray}) : std::nullopt;
    const CGBitmapInfo alpha = info & kAlphaBits, order = info & ~kAlphaBits;
    const bool little = order == kCGBitmapByteOrder32Little;
    // The comparison relies on the order of the alpha constants, and colour without alpha is
    // refused. Any bit outside the alpha and the accepted byte orders makes the order test fail.
    if (alpha == kCGImageAlphaNone || alpha > kCGImageAlphaFirst ||
        !(little || order == kCGBitmapByteOrder32Big || order == 0))
        return {};
    // Little-endian order reverses the four bytes in memory, so alpha first is stored as blue,
    // green, red, alpha. An order of 0 is read like big-endian.
    const bool first = alpha == kCGImageAlphaFirst || alpha == kCGImageAlphaPremultipliedFirst;
    return Raster::PixelFormat{first ? (little ? bgra : argb) : (little ? abgr : rgba),
                               alpha <= kCGImageAlphaPremultipliedFirst};
}

std::optional<Raster::Pixmap> describePixels(size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow,
                                             CGColorSpaceRef space, CGBitmapInfo info) {
    const auto format = space ? toPixelFormat(info, space->isGray) : std::nullopt;
    const auto fits = [](size_t extent) { return extent > 0 && extent <= Raster::kMaxPixels; };
    // The tests run from left to right: the format is checked before it is used, and a height of 0
    // is refused before the division. That last test keeps bytesPerRow times height within
    // PTRDIFF_MAX.
    if (!format || bitsPerComponent != 8 || !fits(width) || !fits(height) ||
        bytesPerRow < width * format->bytesPerPixel() || bytesPerRow > PTRDIFF_MAX / height)
        return {};
    // The data pointer stays null here, and the caller sets it once it has the bytes.
    return Raster::Pixmap{nullptr, static_cast<int>(width), static_cast<int>(height), bytesPerRow, *format};
}

ImagePixels imagePixels(CGImageRef image) {
    return {image->pixels.data, CGImageGetWidth(image), CGImageGetHeight(image), image->pixels.bytesPerRow,
            image->info};
}

void copyImageRow(CGImageRef image, size_t row, void* to, CGBitmapInfo info) {
    // The target is always a colour layout, even for a grey image. An unsupported layout or a row
    // outside the image leaves the target untouched.
    const auto format = toPixelFormat(info, false);
    if (format && row < CGImageGetHeight(image))
        Raster::convertPixels(image->pixels.at(0, static_cast<int>(row)), image->pixels.format,
                              static_cast<uint8_t*>(to), *format, CGImageGetWidth(image));
}

void copyImagePixels(CGImageRef image, void* to, size_t bytesPerRow, CGBitmapInfo info) {
    // Goes row by row because the two sides can have different row lengths.
    for (size_t row = 0; row < CGImageGetHeight(image); ++row)
        copyImageRow(image, row, static_cast<uint8_t*>(to) + row * bytesPerRow, info);
}

IPtr<CGImage> createImage(std::vector<uint8_t> pixels, size_t width, size_t height, CGBitmapInfo info) {
    return guarded([&] {
        // Expects four bytes per pixel and no gaps between rows, so 10 by 5 pixels need 200 bytes,
        // and a shorter vector gives no image. The image takes its own shares of the colour space
        // and provider, so these temporaries may go.
        return adopt(CGImageCreate(width, height, 8, 32, 4 * width, adopt(CGColorSpaceCreateDeviceRGB()).get(), info,
                                   providerOwning(std::move(pixels)).get(), nullptr, false, kCGRenderingIntentDefault));
    });
}

} // namespace Korvalune::Platform

using namespace Korvalune;
using namespace Korvalune::Platform;

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel, size_t bytesPerRow,
                         CGColorSpaceRef space, CGBitmapInfo info, CGDataProviderRef provider, const CGFloat* decode,
                         bool, CGColorRenderingIntent) {
    auto pixels = describePixels(width, height, bitsPerComponent, bytesPerRow, space, info);
    if (!pixels || !provider || decode || bitsPerPixel != 8 * pixels->format.bytesPerPixel())
        return nullptr;
    return guarded([&]() -> CGImageRef {
        // The last row needs only its pixels and not its padding. With 10 by 3 colour pixels and
        // 64 bytes per row, that is 2 * 64 + 40 = 168 bytes instead of 192.
        const size_t size = (height - 1) * bytesPerRow + width * pixels->format.bytesPerPixel();
        // A sequential provider is read now, and no further than needed, so drawing the image
        // later does not call it.
        auto source =
            providerBlock(provider) ? share(provider) : providerOwning(ProviderReader(provider).readAll(size));
        const auto block = source ? providerBlock(source.get()) : std::nullopt;
        if (!block || block->size() < size)
            return nullptr;
        // The pixmap wants a writable pointer, but these bytes were handed over as constant, so
        // nothing may write through it.
        pixels->data = const_cast<uint8_t*>(block->data());
        return newImage(*pixels, info, std::move(source), space);
    });
}

CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space) {
    // The pixel format was chosen by whether the space is grey, so the new space must agree. The
    // pixels are shared and no colour is converted.
    if (!image || !space || space->isGray != image->space->isGray)
        return nullptr;
    return guarded([&] { return newImage(image->pixels, image->info, image->provider, space); });
}

size_t CGImageGetWidth(CGImageRef image) {
    // A null image has no extent, so copyImagePixels copies no rows for it.
    return image ? static_cast<size_t>(image->pixels.width) : 0;
}

size_t CGImageGetHeight(CGImageRef image) {
    return image ? static_cast<size_t>(image->pixels.height) : 0;
}

CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
    // The caller gets no share of its own, and the pointer relies on the image's.
    return image ? image->space.get() : nullptr;
}
