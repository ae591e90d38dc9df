#include "graphics/filters/ColorFilters.h"

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kGrayFactor = "grayFactor";
constexpr const char8* kAlphaFactor = "alphaFactor";

} // namespace

void Desaturate::setDefaults() {
    addParameter(kGrayFactor, 1.0);
    addParameter(kAlphaFactor, 1.0);
}

void Desaturate::process() {
    IBitmap* input = getInputBitmap();
    if (!input || !(result = createOutputBitmap()))
        return;
    const double grayFactor = getFloat(kGrayFactor) / 3, alphaFactor = getFloat(kAlphaFactor);
    BitmapPixelAccess source(input, kReadStraight), target(result.get(), kWriteStraight);
    walkInStep(source, target, [&](const uint8* from, uint8* to) {
        const int sum = from[source.red] + from[source.green] + from[source.blue];
        const uint8 gray = truncatedByte(grayFactor * sum);
        to[target.red] = to[target.green] = to[target.blue] = gray;
        to[target.alpha] = truncatedByte(alphaFactor * from[source.alpha]);
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
