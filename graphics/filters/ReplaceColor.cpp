#include "graphics/filters/ColorFilters.h"

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kColorToReplace = "colorToReplace";
constexpr const char8* kReplaceColor = "replaceColor";

constexpr uint32 kOpaqueBlack = 0xFF000000, kOpaqueGray = 0xFF808080;

/// The pixel as 0xAARRGGBB.
uint32 packed(const uint8* pixel, const BitmapPixelAccess& access) {
    return uint32{pixel[access.alpha]} << 24 | uint32{pixel[access.red]} << 16 | uint32{pixel[access.green]} << 8 |
           pixel[access.blue];
}

} // namespace

void ReplaceColor::setDefaults() {
    addParameter(kColorToReplace, kOpaqueBlack);
    addParameter(kReplaceColor, kOpaqueGray);
}

void ReplaceColor::process() {
    IBitmap* input = getInputBitmap();
    if (!input || !(result = createOutputBitmap()))
        return;
    const uint32 from = getInteger(kColorToReplace), to = getInteger(kReplaceColor);
    BitmapPixelAccess source(input, kReadStraight), target(result.get(), kWriteStraight);
    walkInStep(source, target, [&](const uint8* pixel, uint8* out) {
        const uint32 color = packed(pixel, source) == from ? to : packed(pixel, source);
        out[target.alpha] = static_cast<uint8>(color >> 24);
        out[target.red] = static_cast<uint8>(color >> 16);
        out[target.green] = static_cast<uint8>(color >> 8);
        out[target.blue] = static_cast<uint8>(color);
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
