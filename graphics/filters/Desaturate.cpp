/*
 * Turns each straight pixel into the mean of its colour bytes times "grayFactor" and scales its
 * alpha by "alphaFactor", through two tables that `process` fills before it walks the rows.
 */
#include "graphics/filters/ColorFilters.h"

#include <bit>
#include <cstring>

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
    // Without a bitmap `result` is null, which `FilterBase::getParameter` reports as
    // `resultInternalError`.
    if (!input || !(result = createOutputBitmap()))
        return;
    static_assert(std::endian::native == std::endian::little, "byte 0 of a pixel is the word's lowest");
    const double grayFactor = getFloat(kGrayFactor) / 3, alphaFactor = getFloat(kAlphaFactor);
    // Every result depends on one small integer, so tables hold the exact products.
    uint8 grays[3 * 255 + 1], alphas[256];
    // Three bytes add up to at most 765, hence 766 entries. The factor was divided by 3, so the
    // sum needs no division.
    for (int sum = 0; sum < int(std::size(grays)); ++sum)
        grays[sum] = truncatedByte(grayFactor * sum);
    for (int alpha = 0; alpha < int(std::size(alphas)); ++alpha)
        alphas[alpha] = truncatedByte(alphaFactor * alpha);
    BitmapPixelAccess source(input, kReadStraight), target(result.get(), kWriteStraight);
    const uint8 r = source.red, g = source.green, b = source.blue, a = source.alpha;
    // Grey goes into three bytes of the word and alpha into the fourth: one store a pixel.
    const uint32 grayMask = 0xFFu << 8 * target.red | 0xFFu << 8 * target.green | 0xFFu << 8 * target.blue;
    const uint32 alphaShift = 8 * target.alpha;
    walkRows(source, target, [&](const uint8* from, uint8* to, uint32 width) {
        for (uint32 x = 0; x < width; ++x, from += 4, to += 4) {
            // With both factors 1, bytes 10, 20, 40 add up to 70 and give 23, or 0x17. The
            // multiplication spreads it to 0x17171717 and the mask clears the alpha byte; alpha
            // 255 in byte 3 makes 0xFF171717.
            const uint32 word = (grays[from[r] + from[g] + from[b]] * 0x01010101u & grayMask) | uint32{alphas[from[a]]}
                                                                                                    << alphaShift;
            std::memcpy(to, &word, 4);
        }
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
