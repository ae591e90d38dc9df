/*
 * Collects copies of images in memory and writes them as one file at the end. Creation picks a
 * format that has an encoder, each added image becomes a page of straight BGRA pixels, and
 * finalizing passes the pages to the encoder, whose output goes to the consumer. The `usable` flag
 * links these steps: one failed addition or one attempt to finalize turns it off for good.
 */
#include "platform/imageio/CGImageDestination.h"

#include "platform/drawing/DataAccess.h"
#include "platform/drawing/ImagePixels.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/imageio/ImageFormat.h"

#include <algorithm>

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CGImageDestination final : CFObject {
    CGImageDestination(CGDataConsumerRef consumer, const ImageFormat& format, size_t count)
        : consumer(share(consumer)), format(format), capacity(format.holdsSeveralPages ? count : 1) {}

    const IPtr<CGDataConsumer> consumer;
    const ImageFormat& format;
    // For a format with single pages this is 1 whatever `count` was, so adding a second image
    // fails.
    const size_t capacity;
    std::vector<FileImage> pages;
    /// Cleared by an image that could not be added, and by writing the file.
    bool usable = true;
};

namespace {

bool addPage(CGImageDestination& destination, CGImageRef image) {
    if (destination.pages.size() == destination.capacity)
        return false;
    const ImageSize size{static_cast<uint32_t>(CGImageGetWidth(image)), static_cast<uint32_t>(CGImageGetHeight(image))};
    auto page = FileImage::allocate(size, FileImage::Alpha::straight);
    if (!page)
        return false;
    copyImagePixels(image, page->row(0), page->bytesPerRow(), kStraightBGRA);
    // The rows lie one after another, so the row past the last one ends a range over all pixels.
    if (std::all_of(page->row(0), page->row(size.height), [](auto pixel) { return pixel.alpha == FileImage::kOpaque; }))
        page->alpha = FileImage::Alpha::opaque;
    destination.pages.push_back(std::move(*page));
    return true;
}

bool isWritable(const ImageFormat& format) {
    return format.encode != nullptr;
}

} // namespace

CFArrayRef CGImageDestinationCopyTypeIdentifiers() {
    return createTypeIdentifiers(isWritable).detach();
}

CGImageDestinationRef CGImageDestinationCreateWithDataConsumer(CGDataConsumerRef consumer, CFStringRef type,
                                                               size_t count, CFDictionaryRef) {
    const ImageFormat* format = findImageFormat(type);
    if (!consumer || !format || !isWritable(*format) || count == 0)
        return nullptr;
    return guarded([&] { return new CGImageDestination{consumer, *format, count}; });
}

void CGImageDestinationAddImage(CGImageDestinationRef destination, CGImageRef image, CFDictionaryRef) {
    if (destination && destination->usable)
        destination->usable = guarded([&] { return addPage(*destination, image); });
}

bool CGImageDestinationFinalize(CGImageDestinationRef destination) {
    // The flag is cleared before writing, so a second call fails even when the first one did.
    // Encoders may count on at least one page; the BMP one takes the first without asking.
    if (!destination || !std::exchange(destination->usable, false) || destination->pages.empty())
        return false;
    const auto write = [&](Bytes bytes) {
        // An exception becomes false here, so the encoder sees a refused write and can stop.
        return guarded([&] { return writeToConsumer(destination->consumer.get(), bytes.data(), bytes.size()); });
    };
    return guarded([&] { return destination->format.encode(destination->pages, write); });
}
