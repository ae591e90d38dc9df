/*
 * Locks a bitmap on construction and derives its whole-pixel size, channel positions and first
 * pixel address; an early return leaves the later members at their defaults.
 */
#include "graphics/BitmapPixelAccess.h"

#include <tuple>

namespace Korvalune::Graphics {
namespace {

/// Red, green, blue and alpha, by `PixelFormat`.
constexpr std::tuple<uint8, uint8, uint8, uint8> kChannelPositions[] = {
    {1, 2, 3, 0}, {0, 1, 2, 3}, {3, 2, 1, 0}, {2, 1, 0, 3}};

/// A host's own bitmap may report any size.
uint32 wholePixels(double length) {
    // NaN fails the comparison and gives 0, like a negative or oversized length; 10.7 gives 10.
    return length >= 0 && length <= UINT32_MAX ? static_cast<uint32>(length) : 0;
}

} // namespace

BitmapPixelAccess::BitmapPixelAccess(IBitmap* bitmap, uint32 flags) : bitmap(share(bitmap)) {
    if (!bitmap)
        return;
    const VSize<double> size = bitmap->getSize();
    width = wholePixels(size.width);
    height = wholePixels(size.height);
    accessor = adopt(bitmap->lockPixels(flags));
    if (!accessor)
        return;
    if (const PixelFormat format = accessor->getPixelFormat(); format < std::size(kChannelPositions))
        std::tie(red, green, blue, alpha) = kChannelPositions[format];
    // An empty bitmap has no first pixel, so `pixel` stays null.
    if (width > 0 && height > 0)
        pixel = address(0, 0);
}

} // namespace Korvalune::Graphics
