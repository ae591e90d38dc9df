/*
 * Creates colour spaces, colours and gradients, answering null for input it cannot use. There is
 * one display, whose colour space is the RGB one.
 */
#include "platform/drawing/ColorObjects.h"
#include "platform/foundation/Guarded.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

constexpr CGDirectDisplayID kMainDisplay = 1;

} // namespace

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
    return guarded([] { return new CGColorSpace(false); });
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray() {
    return guarded([] { return new CGColorSpace(true); });
}

CGDirectDisplayID CGMainDisplayID() {
    return kMainDisplay;
}

CGColorSpaceRef CGDisplayCopyColorSpace(CGDirectDisplayID display) {
    return display == kMainDisplay ? CGColorSpaceCreateDeviceRGB() : nullptr;
}

// A gray space reads two components and an RGB one four, so {0.5, 1} in gray becomes red, green
// and blue of 0.5 with alpha 1.
CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components) {
    if (!space || !components)
        return nullptr;
    const CGFloat* c = components;
    return guarded([&] {
        return new CGColor(space->isGray ? limitedColor(c[0], c[0], c[0], c[1]) : limitedColor(c[0], c[1], c[2], c[3]));
    });
}

void CGColorRelease(CGColorRef color) {
    CFRelease(color);
}

CGGradientRef CGGradientCreateWithColors(CGColorSpaceRef, CFArrayRef colors, const CGFloat* locations) {
    return guarded([&]() -> CGGradientRef {
        const CFIndex count = colors ? CFArrayGetCount(colors) : 0;
        std::vector<Raster::ColorStop> stops;
        for (CFIndex i = 0; i < count; ++i) {
            const auto* color = CFObject::cast<CGColor>(CFArrayGetValueAtIndex(colors, i));
            // One entry that is not a colour discards the whole gradient.
            if (!color)
                return nullptr;
            // Three colours land at 0, 0.5 and 1. The `max` keeps a single one at 0 instead of
            // dividing by zero.
            const double even = static_cast<double>(i) / static_cast<double>(std::max<CFIndex>(count - 1, 1));
            stops.push_back({locations ? locations[i] : even, color->value});
        }
        return stops.empty() ? nullptr : new CGGradient(std::move(stops));
    });
}
