/*
 * Copies the input into a new bitmap of the same size with the order of its columns, its rows or
 * both reversed. process walks the rows: a vertical flip is made by choosing the target row, a
 * horizontal one inside copyRow. When neither switch is on, no pixel is copied and the input
 * itself becomes the output.
 */
#include "graphics/filters/GeometricFilters.h"

#include <algorithm>
#include <cstring>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kHorizontal = "horizontal";
constexpr const char8* kVertical = "vertical";
constexpr double kSwitchedOn = 0.5;

/// One row of `width` pixels, reversed or not, with each channel moved to where the target keeps it.
void copyRow(const BitmapPixelAccess& source, const uint8* from, const BitmapPixelAccess& target, uint8* to,
             uint32 width, bool reversed, bool sameOrder) {
    // Both whole-pixel paths need equal layouts, since they move the four bytes without looking at
    // them; other layouts are handled channel by channel.
    if (sameOrder && !reversed) {
        std::memcpy(to, from, size_t{width} * BitmapPixelAccess::kBytesPerPixel);
    } else if (sameOrder) {
        // Pixels of four bytes, moved whole.
        const auto* in = reinterpret_cast<const uint32*>(from);
        std::reverse_copy(in, in + width, reinterpret_cast<uint32*>(to));
    } else {
        for (uint32 x = 0; x < width; ++x) {
            // With width 4 and reversed, target pixel 0 takes source pixel 3 and target pixel 3
            // takes source pixel 0.
            const uint8* pixel = from + size_t{reversed ? width - 1 - x : x} * BitmapPixelAccess::kBytesPerPixel;
            uint8* out = to + size_t{x} * BitmapPixelAccess::kBytesPerPixel;
            out[target.red] = pixel[source.red];
            out[target.green] = pixel[source.green];
            out[target.blue] = pixel[source.blue];
            out[target.alpha] = pixel[source.alpha];
        }
    }
}

} // namespace

void Mirror::setDefaults() {
    addParameter(kHorizontal, 1.0);
    addParameter(kVertical, 0.0);
}

void Mirror::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    // A value of exactly 0.5 counts as on; a value of another kind reads as 0 and so as off.
    const bool horizontal = getFloat(kHorizontal) >= kSwitchedOn, vertical = getFloat(kVertical) >= kSwitchedOn;
    if (!horizontal && !vertical) {
        passInputThrough();
        return;
    }
    if (!(result = createOutputBitmap()))
        return;
    BitmapPixelAccess source(input, kReadPremultiplied);
    if (!source.accessor)
        return;
    BitmapPixelAccess target(result.get(), kWritePremultiplied);
    if (!target.accessor)
        return;
    // Only what both hold is copied: a host's bitmap may report another size than its rows.
    const uint32 width = std::min(source.width, target.width), height = std::min(source.height, target.height);
    const bool sameOrder = sameLayout(source, target);
    for (uint32 y = 0; y < height; ++y) {
        const auto* from = static_cast<const uint8*>(source.accessor->getAddress(y));
        // With height 5, source row 0 goes to target row 4. The shared height is used, so the
        // mirrored index stays within the target.
        auto* to = static_cast<uint8*>(target.accessor->getAddress(vertical ? height - 1 - y : y));
        if (!from || !to)
            break;
        copyRow(source, from, target, to, width, horizontal, sameOrder);
    }
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
