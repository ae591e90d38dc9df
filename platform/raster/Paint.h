#pragma once

#include "platform/raster/ColorRamp.h"

#include <variant>

// What a shape is painted with: a colour for the centre of each pixel. A paint borrows its ramp or its pixels.
namespace Korvalune::Platform::Raster {

struct SolidPaint {
    Pixel color;
};

/// Makes pixels transparent.
struct ErasePaint {};

/// Only the locations from `low` to `high` are painted.
struct GradientRange {
    const ColorRamp* ramp;
    float low, high;
};

/// The location is the x of the mapped pixel centre.
struct LinearPaint {
    GradientRange range;
    Matrix toGradient;
};

/// The location is the greatest t at which the mapped pixel centre lies on the circle around t `step` whose radius is
/// `radius` + t `growth`.
struct RadialPaint {
    GradientRange range;
    Matrix toGradient;
    Point step;
    double radius, growth;
};

/// Pixels in the working format that span less than 2 GiB, filtered bilinearly. Beyond its edges the image repeats
/// when it is tiled, and otherwise its edges do.
struct ImagePaint {
    Pixmap pixels;
    Matrix toImage;
    bool tiled;
};

using Paint = std::variant<SolidPaint, ErasePaint, LinearPaint, RadialPaint, ImagePaint>;

struct Circle {
    Point center;
    double radius;
};

/// Whether a gradient's end colours continue before its start and after its end.
struct GradientEnds {
    bool before, after;
};

/// Nothing when the gradient has no extent or its numbers cannot be drawn.
std::optional<Paint> linearGradient(const ColorRamp& ramp, Point start, Point end, GradientEnds ends,
                                    const Matrix& toPixels);
std::optional<Paint> radialGradient(const ColorRamp& ramp, Circle start, Circle end, GradientEnds ends,
                                    const Matrix& toPixels);

} // namespace Korvalune::Platform::Raster
