/*
 * Turns a picture by working backwards: for each output pixel, process computes the position in
 * the input that lands there and samples it, so the turned picture has no holes. The centre is
 * given as fractions of the size and the angle in whole turns. turnedBounds supplies the output
 * size when the picture is to be extended. Pixels are premultiplied, so that bilinear mixing with
 * transparent neighbours does not bring in their colours.
 */
#include "graphics/filters/GeometricFilters.h"
#include "graphics/filters/ValueObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kAngle = "angle";
constexpr const char8* kCenter = "center";
constexpr const char8* kInterpolation = "interpolation";
constexpr const char8* kExtend = "extend";
constexpr double kSwitchedOn = 0.5;
constexpr double kDegreesPerTurn = 360;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

/// The size of the bounds of a picture of the given size turned by the angle.
VSize<double> turnedBounds(const VSize<double>& size, double turns) {
    // The sign is opposite to the one in process, which maps output to input; here the corners go
    // from input to output.
    const double angle = radians(turns * -kDegreesPerTurn);
    const double s = std::sin(angle), c = std::cos(angle);
    const VPoint<double> corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& [x, y] : corners) {
        const double turnedX = c * x - s * y, turnedY = s * x + c * y;
        minX = std::min(minX, turnedX);
        maxX = std::max(maxX, turnedX);
        minY = std::min(minY, turnedY);
        maxY = std::max(maxY, turnedY);
    }
    // Example: 100 by 50 at 0.25 turns has corners spanning x from 0 to 50 and y from -100 to 0,
    // which gives 50 by 100.
    return {std::floor(maxX - std::ceil(minX)), std::floor(maxY - std::ceil(minY))};
}

/// The four channels of a pixel, red first.
struct Channels {
    uint8 value[4]{};
};

} // namespace

void Rotate::setDefaults() {
    addParameter(kAngle, 0.0);
    addParameter(kCenter, new Vector(2, 0.5, 0.5));
    addParameter(kInterpolation, 0.0);
    addParameter(kExtend, 0.0);
}

void Rotate::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    // Here a value of exactly 0.5 still counts as off.
    const bool extend = getFloat(kExtend) > kSwitchedOn, bilinear = getFloat(kInterpolation) > kSwitchedOn;
    const double turns = getFloat(kAngle);
    const auto center = getObject<IVector>(kCenter);
    if (!center)
        return;
    const VSize<double> inputSize = input->getSize();
    const VSize<double> size = extend ? turnedBounds(inputSize, turns) : inputSize;
    const double cx = center->getValue0(), cy = center->getValue1();
    const double angle = radians(turns * kDegreesPerTurn);
    const double s = std::sin(angle), c = std::cos(angle);
    if (!(result = createOutputBitmap(&size)))
        return;

    BitmapPixelAccess source(input, kReadPremultiplied), target(result.get(), kWritePremultiplied);
    if (!source.pixel || !target.pixel)
        return;
    const double sourceWidth = source.width, sourceHeight = source.height;
    // NaN fails these comparisons too, so it counts as outside. The test must come before the
    // casts to uint32, which cannot take negative or huge values.
    const auto inside = [&](double x, double y) { return x >= 0 && y >= 0 && x < sourceWidth && y < sourceHeight; };
    const auto channelsAt = [&](double x, double y) {
        // A position outside the picture yields four zeros, so bilinear edges fade into
        // transparency.
        Channels channels;
        if (inside(x, y)) {
            const uint8* pixel = source.address(static_cast<uint32>(x), static_cast<uint32>(y));
            channels = {pixel[source.red], pixel[source.green], pixel[source.blue], pixel[source.alpha]};
        }
        return channels;
    };
    const auto write = [&](uint8* out, const Channels& channels) {
        out[target.red] = channels.value[0];
        out[target.green] = channels.value[1];
        out[target.blue] = channels.value[2];
        out[target.alpha] = channels.value[3];
    };

    for (uint32 y = 0; y < target.height; ++y) {
        auto* out = static_cast<uint8*>(target.accessor->getAddress(y));
        for (uint32 x = 0; out && x < target.width; ++x, out += BitmapPixelAccess::kBytesPerPixel) {
            // The offset is taken from the centre of the output and added to the centre of the
            // input, which keeps the two centres together when the sizes differ. Example: 100 by
            // 100, centre 0.5, 0.25 turns: output (60, 50) has dx = 10 and dy = 0, and reads input
            // (50, 60).
            const double dx = x - cx * size.width, dy = y - cy * size.height;
            const double sx = cx * inputSize.width + c * dx - s * dy, sy = cy * inputSize.height + s * dx + c * dy;
            if (!bilinear) {
                if (inside(sx, sy))
                    write(out, channelsAt(std::trunc(sx), std::trunc(sy)));
                // Positions outside are not written, so these pixels keep what the new bitmap
                // holds.
                continue;
            }
            // Rounding down, not toward zero, keeps the weights within [0, 1] just outside the top and left edges.
            const double fx = std::floor(sx), fy = std::floor(sy), tx = sx - fx, ty = sy - fy;
            // An infinite position gives infinity minus infinity, which is NaN; such pixels are
            // skipped before they reach the weights.
            if (!std::isfinite(tx) || !std::isfinite(ty))
                continue;
            const Channels neighbours[] = {channelsAt(fx, fy), channelsAt(fx + 1, fy), channelsAt(fx, fy + 1),
                                           channelsAt(fx + 1, fy + 1)};
            // In the order of the neighbours; they add up to 1. With tx = 0.25 and ty = 0.5 they
            // are 0.375, 0.125, 0.375 and 0.125.
            const double weights[] = {(1 - tx) * (1 - ty), tx * (1 - ty), ty * (1 - tx), tx * ty};
            Channels mixed;
            for (int channel = 0; channel < 4; ++channel) {
                double sum = 0;
                for (int i = 0; i < 4; ++i)
                    sum += weights[i] * neighbours[i].value[channel];
                mixed.value[channel] = truncatedByte(sum);
            }
            write(out, mixed);
        }
    }
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
