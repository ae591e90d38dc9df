/*
 * Gives the drawing tests a small bitmap to paint on and short makers for colours, gradients and
 * images. A test draws through the surface's context, which writes straight into the surface's
 * pixel vector, and then reads single pixels, a total or a text picture from that vector.
 */
#pragma once

#include "platform/drawing/CGContext.h"

#include <string>
#include <vector>

namespace Korvalune::Test {

// Read as a 32-bit number, a pixel is 0xAARRGGBB, which is why the readers below find alpha by
// shifting 24 bits.
constexpr CGBitmapInfo kBGRA = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little;
constexpr CGGradientDrawingOptions kBothEnds = kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;

inline IPtr<CGColorSpace> rgb() {
    return adopt(CGColorSpaceCreateDeviceRGB());
}

inline IPtr<CGColor> makeColor(double red, double green, double blue, double alpha) {
    const CGFloat components[] = {red, green, blue, alpha};
    return adopt(CGColorCreate(rgb().get(), components));
}

// Without locations the colours are spread evenly; otherwise there must be one location per
// colour.
inline IPtr<CGGradient> makeGradient(const std::vector<IPtr<CGColor>>& colors, const CGFloat* locations = nullptr) {
    const auto array = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    for (const auto& color : colors)
        CFArrayAppendValue(array.get(), color.get());
    return adopt(CGGradientCreateWithColors(rgb().get(), array.get(), locations));
}

/// An image over the caller's pixels: gray when they are bytes.
template <typename Pixel>
IPtr<CGImage> makeImage(const std::vector<Pixel>& pixels, size_t width, CGBitmapInfo info = kBGRA) {
    // The provider reads the vector's own memory and has no release callback, so the vector must
    // outlive the image and keep its buffer.
    const auto provider =
        adopt(CGDataProviderCreateWithData(nullptr, pixels.data(), sizeof(Pixel) * pixels.size(), nullptr));
    const auto space = sizeof(Pixel) == 1 ? adopt(CGColorSpaceCreateDeviceGray()) : rgb();
    // The height follows from the size: 6 pixels at width 2 make 3 rows. Width must not be zero.
    return adopt(CGImageCreate(width, pixels.size() / width, 8, 8 * sizeof(Pixel), width * sizeof(Pixel), space.get(),
                               info, provider.get(), nullptr, false, kCGRenderingIntentDefault));
}

/// Transparent pixels with a context whose y grows downwards. It converts to that context.
struct Surface {
    Surface(size_t width, size_t height, CGBitmapInfo info = kBGRA)
        : width(width), pixels(width * height),
          context(adopt(CGBitmapContextCreate(pixels.data(), width, height, 8, 4 * width, rgb().get(), info))) {
        // Together these map y to height - y. Scaling first would turn the shift round and move
        // the drawing off the bitmap.
        CGContextTranslateCTM(*this, 0, static_cast<double>(height));
        CGContextScaleCTM(*this, 1, -1);
    }

    operator CGContextRef() const { return context.get(); }

    uint32_t at(size_t x, size_t y) const { return pixels[y * width + x]; }
    int alpha(size_t x, size_t y) const { return static_cast<int>(at(x, y) >> 24); }

    /// The painted area, in pixels.
    double ink() const {
        double sum = 0;
        for (uint32_t pixel : pixels)
            sum += pixel >> 24;
        // Partial coverage adds up: alphas of 51 and 204 count as one pixel.
        return sum / 255;
    }

    /// The rows, each ending in a bar: '#' is opaque, '.' transparent and '+' between.
    std::string picture() const {
        std::string text;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // A dot needs the whole pixel to be zero, not just its alpha. A 2 by 2 surface with
            // only its first pixel opaque gives "#.|..|".
            text += pixels[i] >> 24 == 255 ? '#' : pixels[i] == 0 ? '.' : '+';
            if ((i + 1) % width == 0)
                text += '|';
        }
        return text;
    }

    const size_t width;
    // Declared before the context, which is created over this buffer; resizing the vector would
    // leave the context drawing into freed memory.
    std::vector<uint32_t> pixels;
    const IPtr<CGContext> context;
};

inline void strokeLine(CGContextRef context, CGPoint from, CGPoint to) {
    const CGPoint ends[] = {from, to};
    // The count is of points, not segments.
    CGContextStrokeLineSegments(context, ends, 2);
}

} // namespace Korvalune::Test
