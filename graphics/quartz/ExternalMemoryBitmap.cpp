/*
 * Presents the host's memory as a bitmap without copying it. Creation checks the layout, wraps the
 * memory in a data provider and makes a first image; pixelsChanged makes each later image over
 * that same provider. The provider carries a Loan, so handing the memory back hangs on the
 * provider's lifetime and not on the bitmap alone.
 */
#include "graphics/quartz/ExternalMemoryBitmap.h"

#include "graphics/quartz/ColorSpace.h"
#include "platform/foundation/Guarded.h"

#include <cstdlib>
#include <memory>

namespace Korvalune::Graphics {
namespace {

/// How the host wants its memory back.
struct Loan {
    IBitmapFactory3::ReleaseFunction releaseFunction;
    void* context;
};

// Runs when the provider is destroyed. The unique_ptr frees the Loan on either path, after the
// host's function has received its context.
void returnMemory(void* info, const void* memory, size_t size) {
    const std::unique_ptr<Loan> loan{static_cast<Loan*>(info)};
    if (loan->releaseFunction)
        loan->releaseFunction(const_cast<void*>(memory), size, loan->context);
    else
        std::free(const_cast<void*>(memory));
}

// Rows may be padded but not short: 10 by 4 pixels need at least 40 bytes per row, and at 48 per
// row a size of at least 192.
bool fits(const PixelLayout& pixels, uint64 size) {
    return pixels.address && pixels.width > 0 && pixels.height > 0 &&
           pixels.bytesPerRow >= pixels.width * kBytesPerPixel && size >= pixels.height * pixels.bytesPerRow;
}

} // namespace

IPtr<ExternalMemoryBitmap> ExternalMemoryBitmap::create(const ExternalBitmapDescription& description, void* memory,
                                                        uint64 size, IBitmapFactory3::ReleaseFunction releaseFunction,
                                                        void* context) {
    const PixelLayout pixels{static_cast<uint8*>(memory), description.width,       description.height,
                             description.bytesPerRow,     description.pixelFormat, description.premultiplied != 0};
    if (!fits(pixels, size))
        return nullptr;
    const auto bitmap = adopt(new ExternalMemoryBitmap{pixels});
    auto* loan = new Loan{releaseFunction, context};
    bitmap->provider = adopt(CGDataProviderCreateWithData(loan, memory, size, returnMemory));
    // Without a provider nothing will call returnMemory, so the Loan is deleted here and the
    // memory is left alone.
    if (!bitmap->provider) {
        delete loan;
        return nullptr;
    }
    bitmap->pixelsChanged();
    // Returning null drops the bitmap and with it the provider, which is how the memory gets
    // released when no image could be made.
    return bitmap->getStoredImage() ? bitmap : nullptr;
}

ExternalMemoryBitmap::ExternalMemoryBitmap(const PixelLayout& pixels)
    : QBitmapBase({static_cast<double>(pixels.width), static_cast<double>(pixels.height)}), pixels(pixels) {}

IBitmapPixelAccessor* ExternalMemoryBitmap::lockPixels(uint32 flags) {
    return guarded([&] { return createAccessor(pixels, flags, false); }).detach();
}

CGContextRef ExternalMemoryBitmap::createBitmapContext() {
    return createFlippedContext(pixels, getDefaultColorSpace()).detach();
}

void ExternalMemoryBitmap::pixelsChanged() {
    // Without memory for a new image the old one serves on: it shows the same pixels.
    const auto renewed = pixels.createImage(provider.get(), getDefaultColorSpace());
    replaceImage(renewed ? renewed : share(getStoredImage()));
}

} // namespace Korvalune::Graphics
