#pragma once

#include "platform/drawing/CGColor.h"
#include "platform/drawing/CGData.h"

/// Pixels of 8 bits a channel, top row first. Any number of threads may draw one image.
KORVALUNE_OPAQUE_HANDLE(CGImage);
using CGImageRef = CGImage*;

/// One alpha position combined with one byte order.
using CGBitmapInfo = uint32_t;

enum : CGBitmapInfo {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGBitmapByteOrder32Little = 0x2000,
    kCGBitmapByteOrder32Big = 0x4000,
};

enum CGColorRenderingIntent : int32_t { kCGRenderingIntentDefault };

/// Null for an empty size, a layout that is not supported, or a provider that holds too few bytes.
KORVALUNE_C_API CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo info,
                                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                                         CGColorRenderingIntent intent);
/// The same pixels in another space; null when the space has a different number of components.
KORVALUNE_C_API CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space);
KORVALUNE_C_API size_t CGImageGetWidth(CGImageRef image);
KORVALUNE_C_API size_t CGImageGetHeight(CGImageRef image);
KORVALUNE_C_API CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
