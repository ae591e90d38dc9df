/*
 * Spells out the exact arithmetic, rounding included, that the kernel tests hold the vector code
 * to. blended() picks shade() by the kind of paint, scales its color by opacity and then by
 * coverage, and lays it over the destination. The steps rest on eachChannel(), and each rounds its
 * result, so changing their order or merging two of them changes the expected bits.
 */
#pragma once

#include "platform/raster/Blend.h"
#include "platform/raster/Sweep.h"

#include <functional>

/// What the vector kernels compute, one pixel at a time.
namespace Korvalune::Platform::Raster::Scalar {

// Hands over each byte as a number from 0 to 255 and clamps the result, so that no channel carries
// into the next.
template <typename Channel>
Pixel eachChannel(Pixel a, Pixel b, Channel channel) {
    Pixel result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= std::min<uint32_t>(channel(a >> shift & 255, b >> shift & 255), 255) << shift;
    return result;
}

// Rounds to the nearest. A fraction of 255 changes nothing and 0 clears the pixel.
inline Pixel scale(Pixel pixel, uint32_t fraction) {
    return eachChannel(pixel, 0, [=](uint32_t value, uint32_t) { return (value * fraction + 127) / 255; });
}

// The source is premultiplied: 0x80800000 over 0xFF0000FF scales the latter by 127 and gives
// 0xFF80007F.
inline Pixel over(Pixel source, Pixel destination) {
    return eachChannel(source, scale(destination, 255 - (source >> 24)), std::plus());
}

inline Pixel premultiplied(Pixel pixel) {
    // With alpha set to 255 first, scaling by the old alpha gives that alpha back.
    return scale(pixel | 0xFF000000, pixel >> 24);
}

inline Pixel unpremultiplied(Pixel pixel) {
    const uint32_t alpha = pixel >> 24;
    // Alpha 128 with a channel of 64 gives (16320 + 64) / 128 = 128. A channel above its alpha is
    // clamped, and alpha 0 gives 0 instead of a division by zero.
    const auto divide = [=](uint32_t value, uint32_t) { return alpha ? (value * 255 + alpha / 2) / alpha : 0; };
    return alpha << 24 | eachChannel(pixel & 0xFFFFFF, 0, divide);
}

inline uint8_t coverage(uint32_t winding, FillRule rule) {
    const double area = std::abs(static_cast<int32_t>(winding) / 65536.0);
    // Even-odd folds the area into a zigzag: 1 is full, 1.25 gives 0.75 and 2 is empty again. The
    // sign, and so the path's direction, does not matter.
    return toByte(rule == FillRule::nonZero ? area : 1 - std::abs(std::fmod(area, 2) - 1));
}

inline bool isWithin(const GradientRange& range, double location) {
    return location >= range.low && location <= range.high;
}

inline Pixel colorAt(const GradientRange& range, double location) {
    if (!isWithin(range, location))
        return 0;
    // The table has a slot on either side of its steps: a location below 0 reads index 0, and 1 or
    // more reads the last, kSteps + 1.
    return range.ramp
        ->pixels[static_cast<size_t>(std::clamp(floorToInt(location * ColorRamp::kSteps), -1, ColorRamp::kSteps) + 1)];
}

inline Pixel shade(const SolidPaint& paint, Point) {
    return paint.color;
}

inline Pixel shade(const LinearPaint& paint, Point center) {
    return colorAt(paint.range, paint.toGradient.map(center).x);
}

inline Pixel shade(const RadialPaint& paint, Point center) {
    const Point p = paint.toGradient.map(center);
    // Finds the circle through p: its center is t * step and its radius is radius + t * growth, so
    // a * t^2 - 2 * b * t + c = 0.
    const double a = dot(paint.step, paint.step) - paint.growth * paint.growth;
    const double b = dot(p, paint.step) + paint.radius * paint.growth, c = dot(p, p) - paint.radius * paint.radius;
    const double root = std::sqrt(b * b - a * c) / std::abs(a);
    // Dividing by |a| makes the sum the larger root whatever the sign of a. The smaller one counts
    // if the larger is out of range. Where no circle passes, the root is NaN, which is within no
    // range, and the result is transparent.
    return colorAt(paint.range, isWithin(paint.range, b / a + root) ? b / a + root : b / a - root);
}

inline Pixel shade(const ImagePaint& paint, Point center) {
    const Point p = paint.toImage.map(center) - Point{0.5, 0.5};
    // Positions in 1/256 pixel: 10.25 becomes 2624, which is pixel 10 and weight 64. For negative
    // ones the shift rounds down and the weight stays positive.
    const int x = floorToInt(p.x * 256 + 0.5), y = floorToInt(p.y * 256 + 0.5);
    const auto fold = [&](int i, int size) {
        // Tiling wraps negative indices too: -1 of 5 is 4. Otherwise the edge pixels repeat.
        return paint.tiled ? (i % size + size) % size : std::clamp(i, 0, size - 1);
    };
    const auto mix = [](Pixel a, Pixel b, uint32_t weight) {
        return eachChannel(
            a, b, [=](uint32_t from, uint32_t to) { return (from * (256 - weight) + to * weight + 128) >> 8; });
    };
    const auto sampleRow = [&](int index) {
        const auto* row = reinterpret_cast<const Pixel*>(paint.pixels.at(0, fold(index, paint.pixels.height)));
        return mix(row[fold(x >> 8, paint.pixels.width)], row[fold((x >> 8) + 1, paint.pixels.width)], x & 255);
    };
    // Each row is mixed and rounded before the two are mixed, so swapping the directions could
    // change the last bit.
    return mix(sampleRow(y >> 8), sampleRow((y >> 8) + 1), y & 255);
}

inline Pixel blended(const Paint& paint, Point center, uint8_t coverage, uint8_t opacity, Pixel destination) {
    return std::visit(
        [&]<typename Kind>(const Kind& kind) {
            // Coverage and opacity are multiplied as if the byte were a pixel, whose other
            // channels are zero.
            if constexpr (std::is_same_v<Kind, ErasePaint>)
                return scale(destination, 255 - scale(coverage, opacity));
            else
                return over(scale(scale(shade(kind, center), opacity), coverage), destination);
        },
        paint);
}

} // namespace Korvalune::Platform::Raster::Scalar
