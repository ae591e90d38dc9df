/*
 * Turns a gradient's geometry into a paint, by building the matrix from gradient space to pixels
 * and inverting it; without an inverse there is no paint. The ends give the range of locations
 * painted, which the radial case narrows further.
 */
#include "platform/raster/Paint.h"

namespace Korvalune::Platform::Raster {
namespace {

constexpr float kEndless = std::numeric_limits<float>::max();

GradientRange rangeOf(const ColorRamp& ramp, GradientEnds ends) {
    return {&ramp, ends.before ? -kEndless : 0, ends.after ? kEndless : 1};
}

} // namespace

std::optional<Paint> linearGradient(const ColorRamp& ramp, Point start, Point end, GradientEnds ends,
                                    const Matrix& toPixels) {
    const Point along = end - start;
    // Takes (0, 0) to `start` and (1, 0) to `end` before `toPixels`, so from (10, 0) to (30, 0) a
    // place at x = 15 has location 0.25.
    const auto toGradient = Matrix{along.x, along.y, -along.y, along.x, start.x, start.y}.then(toPixels).inverse();
    if (!toGradient)
        return {};
    return LinearPaint{rangeOf(ramp, ends), *toGradient};
}

std::optional<Paint> radialGradient(const ColorRamp& ramp, Circle start, Circle end, GradientEnds ends,
                                    const Matrix& toPixels) {
    if (!isDrawable(end.center) || !isDrawable({start.radius, end.radius}) || start.radius < 0 || end.radius < 0)
        return {};
    // In units of the gradient's own size, single precision is enough for each pixel.
    const Point step = end.center - start.center;
    const double unit = std::max({length(step), start.radius, end.radius});
    const auto toGradient = Matrix{unit, 0, 0, unit, start.center.x, start.center.y}.then(toPixels).inverse();
    if (!toGradient || (step == Point{0, 0} && start.radius == end.radius))
        return {};

    RadialPaint paint{rangeOf(ramp, ends),
                      *toGradient,
                      {step.x / unit, step.y / unit},
                      start.radius / unit,
                      (end.radius - start.radius) / unit};
    // With concentric radii 10 and 30, `unit` is 30, `radius` 1/3 and `growth` 2/3, so the radius
    // vanishes at t = -0.5; `low` rises to that if the start colour continues, and otherwise stays
    // 0.
    if (paint.growth != 0) {
        // Beyond the circle of no size there are no more circles.
        const auto apex = static_cast<float>(limited(-paint.radius / paint.growth, -kEndless, kEndless));
        if (paint.growth > 0)
            paint.range.low = std::max(paint.range.low, apex);
        else
            paint.range.high = std::min(paint.range.high, apex);
    }
    return paint;
}

} // namespace Korvalune::Platform::Raster
