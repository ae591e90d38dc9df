#pragma once

#include "graphics/DrawTypes.h"
#include "platform/drawing/CGImage.h"

namespace Korvalune::Graphics {

/// CoreGraphics' name for a pixel layout; 0 for a value that is no `PixelFormat`.
constexpr CGBitmapInfo toBitmapInfo(PixelFormat format, bool premultiplied) {
    const CGBitmapInfo alphaFirst = premultiplied ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaFirst;
    const CGBitmapInfo alphaLast = premultiplied ? kCGImageAlphaPremultipliedLast : kCGImageAlphaLast;
    switch (format) {
    case kARGB:
        return kCGBitmapByteOrder32Big | alphaFirst;
    case kRGBA:
        return kCGBitmapByteOrder32Big | alphaLast;
    case kABGR:
        return kCGBitmapByteOrder32Little | alphaLast;
    case kBGRA:
        return kCGBitmapByteOrder32Little | alphaFirst;
    }
    return 0;
}

} // namespace Korvalune::Graphics
