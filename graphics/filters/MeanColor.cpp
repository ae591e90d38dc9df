#include "graphics/filters/ColorFilters.h"

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kColorName = "color";

} // namespace

void MeanColor::setDefaults() {}

void MeanColor::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    BitmapPixelAccess source(input, kReadPremultiplied);
    // 64-bit sums hold 2^56 pixels of 255.
    uint64 red = 0, green = 0, blue = 0, alpha = 0, count = 0;
    for (uint32 y = 0; source.pixel && y < source.height; ++y) {
        const uint8* pixel = source.address(0, y);
        for (uint32 x = 0; x < source.width; ++x, pixel += BitmapPixelAccess::kBytesPerPixel) {
            red += pixel[source.red];
            green += pixel[source.green];
            blue += pixel[source.blue];
            alpha += pixel[source.alpha];
        }
        count += source.width;
    }
    // No pixels have no colour: the mean is 0.
    const auto mean = [&](uint64 sum) { return count ? static_cast<uint32>(sum / count) : 0u; };
    color = mean(alpha) << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue);
    computed = true;
}

const char8* MeanColor::getParameterName(int32 index, int32 direction) {
    return direction != kInput && index == 0 ? kColorName : FilterBase::getParameterName(index, direction);
}

uint32 MeanColor::getParameterType(int32 index, int32 direction) {
    return direction != kInput && index == 0 ? kInteger : FilterBase::getParameterType(index, direction);
}

ResultCode MeanColor::setParameter(const char8* name, const FVariant& value) {
    const ResultCode answer = FilterBase::setParameter(name, value);
    if (answer == resultOk)
        computed = false;
    return answer;
}

ResultCode MeanColor::getParameter(const char8* name, FVariant& value, int32 direction) {
    if (direction == kInput || !name || std::strcmp(name, kColorName) != 0)
        return resultInvalidArgument;
    if (!computed)
        process();
    value = FVariant(color);
    return resultOk;
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
