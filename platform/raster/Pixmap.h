#pragma once

#include "platform/raster/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace Korvalune::Platform::Raster {

/// The bytes of a pixel as they lie in memory. Gray is opaque.
enum class ByteOrder : uint8_t { bgra, rgba, argb, abgr, gray };

struct PixelFormat {
    ByteOrder order = ByteOrder::bgra;
    bool premultiplied = true;

    size_t bytesPerPixel() const { return order == ByteOrder::gray ? 1 : 4; }
    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

/// Everything is blended as premultiplied BGRA: the word 0xAARRGGBB.
constexpr PixelFormat kWorkingFormat;
using Pixel = uint32_t;

/// Somebody else's pixels, top row first and at any alignment.
struct Pixmap {
    uint8_t* data = nullptr;
    int width = 0, height = 0;
    size_t bytesPerRow = 0;
    PixelFormat format;

    PixelBox bounds() const { return {0, 0, width, height}; }

    uint8_t* at(int x, int y) const {
        return data + static_cast<size_t>(y) * bytesPerRow + static_cast<size_t>(x) * format.bytesPerPixel();
    }
};

/// The product of two fractions of 255, rounded to nearest.
constexpr uint32_t multiply(uint32_t a, uint32_t b) {
    const uint32_t product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

/// A number from 0 to 1 as a fraction of 255.
inline uint8_t toByte(double fraction) {
    return static_cast<uint8_t>(limited(fraction, 0, 1) * 255 + 0.5);
}

/// Components from 0 to 1, not premultiplied.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    Pixel toPixel(double opacity = 1) const {
        const double a = alpha * opacity;
        return Pixel{toByte(a)} << 24 | Pixel{toByte(red * a)} << 16 | Pixel{toByte(green * a)} << 8 | toByte(blue * a);
    }
};

} // namespace Korvalune::Platform::Raster
