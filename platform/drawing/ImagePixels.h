#pragma once

#include "platform/drawing/CGImage.h"

#include <vector>

// How the rest of the platform layer reads and makes images. No image may be null.
namespace Korvalune::Platform {

/// Named after their bytes in memory.
constexpr CGBitmapInfo kPremultipliedBGRA = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little;
constexpr CGBitmapInfo kPremultipliedRGBA = kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big;
constexpr CGBitmapInfo kStraightBGRA = kCGImageAlphaFirst | kCGBitmapByteOrder32Little;
constexpr CGBitmapInfo kStraightRGBA = kCGImageAlphaLast | kCGBitmapByteOrder32Big;

/// An image's own memory, top row first, valid while the image lives. `info` is `kCGImageAlphaNone` for 8-bit gray.
struct ImagePixels {
    const uint8_t* data;
    size_t width, height, bytesPerRow;
    CGBitmapInfo info;
};

ImagePixels imagePixels(CGImageRef image);

/// Writes one row, or all rows, of the image with four bytes a pixel, in any of the layouts with alpha.
void copyImageRow(CGImageRef image, size_t row, void* to, CGBitmapInfo info);
void copyImagePixels(CGImageRef image, void* to, size_t bytesPerRow, CGBitmapInfo info);

/// An RGB image that owns `pixels`, four bytes each and without padding; null when they do not fit the size.
IPtr<CGImage> createImage(std::vector<uint8_t> pixels, size_t width, size_t height, CGBitmapInfo info);

} // namespace Korvalune::Platform
