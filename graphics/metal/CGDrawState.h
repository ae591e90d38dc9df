#pragma once

#include "graphics/DrawTypes.h"
#include "platform/drawing/CGContext.h"

#include <bit>
#include <concepts>

namespace Korvalune::Graphics::Metal {

/// The identity of a cached picture. Nothing else is compared, so every value is mixed into all of its bits.
class PictureKey {
public:
    template <typename... Values>
    PictureKey& fold(Values... values) {
        (mix(values), ...);
        return *this;
    }

    uint64 value = 0;

private:
    void mix(std::integral auto number) {
        value = (value ^ static_cast<uint64>(number)) * 0x9E3779B97F4A7C15 + 1;
        value ^= value >> 32;
    }
    void mix(double number) { mix(number == 0 ? uint64{0} : std::bit_cast<uint64>(number)); }
    void mix(const VPoint<double>& point) { fold(point.x, point.y); }
    /// Its translation is left out.
    void mix(const VTransform<double>& matrix) { fold(matrix.m0, matrix.m1, matrix.m2, matrix.m3); }
};

/// What CoreGraphics needs of a Metal device's state to draw into the scratch context.
struct CGDrawState {
    /// Text brings its own colour, so only the geometry counts for it.
    uint64 getHash(bool geometryOnly) const;
    double getStrokeInflation() const { return 1.5 * lineWidth; }
    /// The context's transform must be the identity.
    void applyTo(CGContextRef context) const;

    Color fillColor;
    Color strokeColor;
    bool antialias;
    double lineWidth;
    const LineStyle& lineStyle;
    /// From user space to pixels, counted from the top.
    VTransform<double> toPixels;
    double scale;
    size_t pixelWidth, pixelHeight;
};

} // namespace Korvalune::Graphics::Metal
