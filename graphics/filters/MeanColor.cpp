#include "graphics/filters/ColorFilters.h"

#include <bit>
#include <cstring>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kColorName = "color";

/// Adds the bytes of each position within a run of 4-byte pixels. Two pixels at a time, each byte in a 16-bit lane
/// of a word, which holds 256 additions of 255 before it is emptied into the sums.
void addBytes(const uint8* pixels, uint32 width, uint64 sums[4]) {
    static_assert(std::endian::native == std::endian::little, "the first byte in memory is the lowest");
    constexpr uint64 kEvenBytes = 0x00FF00FF00FF00FF;
    constexpr uint32 kPairsPerFlush = 256;
    uint32 x = 0;
    while (x + 1 < width) {
        uint64 even = 0, odd = 0;
        for (uint32 pairs = 0; pairs < kPairsPerFlush && x + 1 < width; ++pairs, x += 2) {
            uint64 word;
            std::memcpy(&word, pixels + 4 * size_t{x}, 8);
            even += word & kEvenBytes;
            odd += word >> 8 & kEvenBytes;
        }
        // Lanes 0 and 1 hold bytes 0 and 2 (or 1 and 3) of the first pixel, lanes 2 and 3 those of the second.
        sums[0] += (even & 0xFFFF) + (even >> 32 & 0xFFFF);
        sums[2] += (even >> 16 & 0xFFFF) + (even >> 48 & 0xFFFF);
        sums[1] += (odd & 0xFFFF) + (odd >> 32 & 0xFFFF);
        sums[3] += (odd >> 16 & 0xFFFF) + (odd >> 48 & 0xFFFF);
    }
    for (; x < width; ++x) {
        for (int i = 0; i < 4; ++i)
            sums[i] += pixels[4 * size_t{x} + i];
    }
}

} // namespace

void MeanColor::setDefaults() {}

void MeanColor::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    BitmapPixelAccess source(input, kReadPremultiplied);
    // Sums by byte position within the pixel, 64 bits wide: they hold 2^56 pixels of 255.
    uint64 sums[4] = {}, count = 0;
    for (uint32 y = 0; source.pixel && y < source.height; ++y) {
        addBytes(source.address(0, y), source.width, sums);
        count += source.width;
    }
    const uint64 red = sums[source.red], green = sums[source.green], blue = sums[source.blue];
    const uint64 alpha = sums[source.alpha];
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
