/*
 * Turns encoded files and streams, plain sizes, caller memory and CoreGraphics or AppKit images
 * into bitmaps. A file or a stream first becomes a CGImageSource, and from there both take the
 * same path: its first image is wrapped in a QBitmap, which must then give a write lock before it
 * counts as loaded. Most of the work runs inside guarded, and detach hands the reference to the
 * caller, who gets a raw pointer. Operations on existing bitmaps ask for IQBitmap first, because
 * they need the QBitmap behind the interface.
 */
#include "graphics/quartz/BitmapFactory.h"

#include "graphics/quartz/CFText.h"
#include "graphics/quartz/ExternalMemoryBitmap.h"
#include "graphics/quartz/ImageSizeProbe.h"
#include "graphics/quartz/MacOSXIcon.h"
#include "graphics/quartz/QuartzBitmapCodec.h"
#include "graphics/quartz/StreamAdapters.h"
#include "platform/drawing/NSImage.h"
#include "platform/foundation/Guarded.h"
#include "platform/imageio/CGImageSource.h"

namespace Korvalune::Graphics {
namespace {

IPtr<CGImageSource> createImageSource(IBStream& stream) {
    return adopt(CGImageSourceCreateWithDataProvider(createStreamProvider(stream).get(), nullptr));
}

IPtr<CGImageSource> createImageSource(IFilePath& path) {
    // The buffer starts as zeros and the search below stops at the first zero, or at the end of
    // the array when the path fills it, so the text needs no terminator.
    char16 buffer[IFilePath::kMaxLength] = {};
    if (path.getPath(buffer) != resultOk)
        return nullptr;
    const auto text = createCFString({buffer, std::ranges::find(buffer, u'\0')});
    const auto url = adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false));
    return adopt(CGImageSourceCreateWithURL(url.get(), nullptr));
}

IPtr<IBitmap> createBitmapFromImageSource(const IPtr<CGImageSource>& source) {
    // Index 0 takes the first image of a source that holds several. The lock on the next statement
    // is a temporary, given up when the return expression ends; a bitmap that refuses it is
    // dropped and the load gives null.
    const auto bitmap = QBitmap::create(adopt(CGImageSourceCreateImageAtIndex(source.get(), 0, nullptr)));
    // A write lock gives the bitmap pixels of its own, over which its next image is built.
    return bitmap && adopt(bitmap->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite)) ? bitmap : nullptr;
}

std::optional<VSize<int32>> readImageSize(const IPtr<CGImageSource>& source) {
    const auto properties = adopt(CGImageSourceCopyPropertiesAtIndex(source.get(), 0, nullptr));
    // False when the key is missing or its number cannot be held in 32 bits, so a caller must not
    // use the value without looking at the result.
    const auto read = [&](CFStringRef key, int32& value) {
        const auto number = static_cast<CFNumberRef>(CFDictionaryGetValue(properties.get(), key));
        return number && CFNumberGetValue(number, kCFNumberSInt32Type, &value);
    };
    VSize<int32> size;
    // One dimension without the other counts as no size at all.
    if (!read(kCGImagePropertyPixelWidth, size.width) || !read(kCGImagePropertyPixelHeight, size.height))
        return std::nullopt;
    return size;
}

} // namespace

IBitmap* BitmapFactory::loadFromFile(FUnknown* path) {
    if (!path)
        return nullptr;
    // The path is cast without a query, so whatever the caller passes has to be an IFilePath.
    auto& file = *static_cast<IFilePath*>(path);
    return guarded([&] { return createBitmapFromImageSource(createImageSource(file)); }).detach();
}

IBitmap* BitmapFactory::loadFromStream(IBStream* stream) {
    if (!stream)
        return nullptr;
    return guarded([&] { return createBitmapFromImageSource(createImageSource(*stream)); }).detach();
}

IBitmap* BitmapFactory::createBitmap(const VSize<double>& size) {
    return guarded([&] { return QBitmap::create(size); }).detach();
}

ResultCode BitmapFactory::enumerateCodecs(IObjectList* collector) {
    if (!collector)
        return resultInvalidArgument;
    return guarded([&] { return enumerateQuartzBitmapCodecs(*collector); });
}

IBitmap* BitmapFactory::createSubBitmap(IBitmap* source, const VRect<double>& rect) {
    // A bitmap that does not offer IQBitmap has no QBitmap to cut from, and gives null.
    const auto whole = query<IQBitmap>(source);
    if (!whole)
        return nullptr;
    return guarded([&] { return whole->getQBitmap()->createSubBitmap(rect); }).detach();
}

IBitmap* BitmapFactory::createExternalMemoryBitmap(const ExternalBitmapDescription& description, void* pixels,
                                                   uint64 size, ReleaseFunction releaseFunction, void* context) {
    return guarded([&] { return ExternalMemoryBitmap::create(description, pixels, size, releaseFunction, context); })
        .detach();
}

ResultCode BitmapFactory::copyPixels(IBitmap* source, IBitmap* destination) {
    // Both ends must offer IQBitmap, so a host's own implementation is refused on either side
    // before any pixel moves.
    const auto from = query<IQBitmap>(source);
    const auto to = query<IQBitmap>(destination);
    if (!from || !to)
        return resultInvalidArgument;
    return to->getQBitmap()->copyPixelsFrom(*from->getQBitmap());
}

ResultCode BitmapFactory::getImageInfo(IBStream* stream, int32 size[2]) {
    if (!stream || !size)
        return resultInvalidArgument;
    return guarded([&] {
        // The probe goes first, and an image source is built over the stream only when the probe
        // finds nothing. Neither way makes a bitmap.
        auto found = probeImageSize(*stream);
        if (!found)
            found = readImageSize(createImageSource(*stream));
        if (!found)
            return resultFalse;
        // Written only once both dimensions are known, so after resultFalse the caller's array is
        // as it was. An image 640 wide and 480 high gives {640, 480}.
        size[0] = found->width;
        size[1] = found->height;
        return resultOk;
    });
}

IBitmap* BitmapFactory::createFromCGImage(CGImageRef image) {
    // The image is borrowed from the caller, so share takes a reference for the bitmap, where the
    // loading path adopts the image it has just created.
    return guarded([&] { return QBitmap::create(share(image)); }).detach();
}

IBitmap* MacBitmapFactory::createFromNSImage(NSImage* image) {
    // AppKit keeps ownership of the image it returns here; createFromCGImage takes the reference
    // that the bitmap needs.
    return image ? createFromCGImage(image->CGImageForProposedRect(nullptr, nullptr, nullptr)) : nullptr;
}

IBitmap* MacBitmapFactory::createIcon(Icon* icon) {
    return guarded([&] { return new MacOSXIcon{icon}; });
}

IPtr<IBitmapFactory> createMacBitmapFactory() {
    return makeOwned<MacBitmapFactory>();
}

} // namespace Korvalune::Graphics
