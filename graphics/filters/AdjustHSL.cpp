/*
 * Takes each pixel from RGB to hue, saturation and lightness, shifts the three and converts it
 * back. Each shift comes from a parameter centred on 0.5. Setting saturation or luminance marks
 * the shared curve and saturation factor stale, and `process` rebuilds them before it walks the
 * pixels, so the loop only looks lightness up. Hue plays no part in the curve and is added per
 * pixel.
 */
#include "graphics/filters/ColorFilters.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kHueOffset = "hueOffset";
constexpr const char8* kSaturationShift = "saturationShift";
constexpr const char8* kLuminanceShift = "luminanceShift";

constexpr double kByteToUnit = 0.0039215686;
constexpr double kSixth = 0.166666666666362;

/// Any angle in degrees, even a huge one, brought into [0, 360] in one step. For angles within one turn of that range
/// this is exactly what adding or subtracting 360 gives.
double intoOneTurn(double degrees) {
    if (degrees < 0 || degrees > 360) {
        const double reduced = std::fmod(degrees, 360.0);
        degrees = reduced < 0 ? reduced + 360 : reduced;
    }
    return degrees;
}

// One wave serves all three channels: it climbs from `p` to `q` over 0 to 60 degrees, holds until
// 180 and is back at `p` by 240. Callers read it 120 degrees apart, so at angle 0 red reads 120
// and gets `q`, while green reads 0 and blue 240, and both get `p`. Angles 0 and 360 give the same
// value.
double channelAt(double degrees, double p, double q) {
    const double x = intoOneTurn(degrees);
    if (x < 60)
        return p + (q - p) * x / 60;
    if (x < 180)
        return q;
    if (x < 240)
        return p + (q - p) * (240 - x) / 60;
    return p;
}

} // namespace

void AdjustHSL::setDefaults() {
    addParameter(kHueOffset, 0.5);
    addParameter(kSaturationShift, 0.5);
    addParameter(kLuminanceShift, 0.5);
}

ResultCode AdjustHSL::setParameter(const char8* name, const FVariant& value) {
    // Compared before the base class receives the value, while `getFloat` can still answer the old
    // one.
    if (name && (std::strcmp(name, kSaturationShift) == 0 || std::strcmp(name, kLuminanceShift) == 0)) {
        // A NaN on either side counts as a change.
        if (!(std::fabs(getFloat(name) - value.getFloat()) <= DBL_EPSILON))
            curveStale = true;
    }
    return FilterBase::setParameter(name, value);
}

void AdjustHSL::rebuildCurve(double saturation, double luminance) {
    // Maps -100..100 to 0..2, so 50 gives 1.5, and holds values beyond at the ends. A NaN passes
    // through here and becomes 0 below.
    saturationFactor = saturation / 100 < -1 ? 0 : std::min(saturation / 100, 1.0) + 1;
    if (!(saturationFactor >= 0))
        saturationFactor = 0;
    // A shift of less than one unit truncates to 0, which makes the exponent 1 and the curve an
    // identity. A shift of 100 gives 1.5 squared, 2.25.
    const double n = std::trunc(luminance);
    const double k = n != 0 ? std::fabs(luminance) / 100 : 0;
    const double root = std::min(k, 1.0) * 0.5 + 1;
    const double exponent = root * root;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        if (n >= 0) {
            luminanceCurve[i] = t + ((1 - t) - std::pow(1 - t, exponent));
        } else {
            // The 0.1 floor lets white darken: at exponent 2.25, `t` = 1 comes out near 0.74,
            // where a base of 0 would leave it at 1.
            const double base = (1 - t) * 0.9 + 0.1;
            luminanceCurve[i] = t + (base - std::pow(base, 1 / exponent));
        }
    }
    curveStale = false;
}

void AdjustHSL::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    const double hue = (getFloat(kHueOffset) - 0.5) * 360;
    const double luminance = (getFloat(kLuminanceShift) - 0.5) * 200;
    const double saturation = (getFloat(kSaturationShift) - 0.5) * 200;
    if (isNegligible(hue) && isNegligible(luminance) && isNegligible(saturation)) {
        passInputThrough();
        return;
    }
    result = createOutputBitmap();
    if (!result)
        return;
    // Rebuilt only once an output exists; after an early return the flag stays set for the next
    // run.
    if (curveStale)
        rebuildCurve(saturation, luminance);

    BitmapPixelAccess source(input, kReadPremultiplied), target(result.get(), kWritePremultiplied);
    walkInStep(source, target, [&](const uint8* from, uint8* to) {
        const uint8 red = from[source.red], green = from[source.green], blue = from[source.blue];
        const uint8 alpha = from[source.alpha];
        if ((red | green | blue | alpha) == 0) {
            to[target.red] = to[target.green] = to[target.blue] = to[target.alpha] = 0;
            return;
        }
        const double r = red * kByteToUnit, g = green * kByteToUnit, b = blue * kByteToUnit;
        const double max = std::max({r, g, b}), min = std::min({r, g, b});
        const double lightness = (max + min) * 0.5, delta = max - min;
        double s = 0, h = 0;
        // Greys skip this, which also keeps both divisors away from zero.
        if (!isNegligible(delta)) {
            s = lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
            if (isNegligible(r - max))
                h = (g - b) / delta;
            else if (isNegligible(g - max))
                h = (b - r) / delta + 2;
            else
                h = (r - g) / delta + 4;
            h *= kSixth;
            // Red-dominant pixels with more blue than green come out negative: -0.5 sixths becomes
            // about 0.917, or 330 degrees.
            if (h < 0)
                h += 1;
        }
        const double newLightness = luminanceCurve[std::min(static_cast<int>(lightness * 255), 255)];
        const double newSaturation = std::clamp(s * saturationFactor, 0.0, 1.0);
        double newRed = newLightness, newGreen = newLightness, newBlue = newLightness;
        if (!isNegligible(newSaturation)) {
            // `q` and `p` are the largest and smallest new channels, centred on the lightness:
            // 0.25 at saturation 0.5 gives 0.375 and 0.125.
            const double q = newLightness < 0.5 ? newLightness * (1 + newSaturation)
                                                : newLightness + newSaturation - newLightness * newSaturation;
            const double p = 2 * newLightness - q;
            const double angle = hue + h * 360;
            newRed = channelAt(angle + 120, p, q);
            newGreen = channelAt(angle, p, q);
            newBlue = channelAt(angle - 120, p, q);
        }
        to[target.red] = truncatedByte(newRed * 255);
        to[target.green] = truncatedByte(newGreen * 255);
        to[target.blue] = truncatedByte(newBlue * 255);
        // Alpha never below the largest colour byte keeps the premultiplied pixel valid.
        to[target.alpha] = std::max(alpha, truncatedByte(std::max({newRed, newGreen, newBlue}) * 255));
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
