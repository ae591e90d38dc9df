/*
 * Hands a pixel layout to Core Graphics as an image or a drawing context, and to vImage for
 * changing the alpha form. The images and contexts work over the same bytes, so the layout's
 * format and premultiplied flag must match what the memory holds.
 */
#include "graphics/quartz/PixelLayout.h"

#include "graphics/quartz/BitmapInfo.h"
#include "platform/drawing/vImage.h"

namespace Korvalune::Graphics {
namespace {

constexpr size_t kBitsPerComponent = 8;

using Conversion = decltype(vImagePremultiplyData_ARGB8888);

/// The colour channels are treated alike, so only the place of alpha chooses the routine.
bool convert(const PixelLayout& pixels, Conversion* alphaFirst, Conversion* alphaLast) {
    // vImage_Buffer takes the height before the width.
    const vImage_Buffer buffer{pixels.address, pixels.height, pixels.width, pixels.bytesPerRow};
    Conversion* routine = pixels.format == kARGB || pixels.format == kABGR ? alphaFirst : alphaLast;
    // Source and destination are the same buffer, which makes the conversion work in place.
    return routine(&buffer, &buffer, kvImageNoFlags) == kvImageNoError;
}

} // namespace

IPtr<CGImage> PixelLayout::createImage(CGDataProviderRef provider, CGColorSpaceRef space) const {
    // Each pixel has 8 * 4 = 32 bits; bytesPerRow is passed separately because rows may be padded.
    return adopt(CGImageCreate(width, height, kBitsPerComponent, kBitsPerComponent * kBytesPerPixel, bytesPerRow, space,
                               toBitmapInfo(format, premultiplied), provider, nullptr, false,
                               kCGRenderingIntentDefault));
}

IPtr<CGContext> PixelLayout::createContext(CGColorSpaceRef space) const {
    return adopt(CGBitmapContextCreate(address, width, height, kBitsPerComponent, bytesPerRow, space,
                                       toBitmapInfo(format, premultiplied)));
}

bool PixelLayout::unpremultiply() const {
    return convert(*this, vImageUnpremultiplyData_ARGB8888, vImageUnpremultiplyData_RGBA8888);
}

// The outcome of the conversion is not reported to the caller, unlike in unpremultiply.
void PixelLayout::premultiply() const {
    convert(*this, vImagePremultiplyData_ARGB8888, vImagePremultiplyData_RGBA8888);
}

} // namespace Korvalune::Graphics
