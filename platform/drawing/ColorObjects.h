/*
 * Holds the objects behind the colour handles: a space, a colour and a gradient. Their values are
 * const and set on construction, so a shared object cannot change under another holder.
 */
#pragma once

#include "platform/drawing/CGColor.h"
#include "platform/foundation/CFObject.h"
#include "platform/raster/ColorRamp.h"

struct CGColorSpace final : CFObject {
    explicit CGColorSpace(bool isGray) : isGray(isGray) {}

    const bool isGray;
};

struct CGColor final : CFObject {
    explicit CGColor(const Korvalune::Platform::Raster::Color& value) : value(value) {}

    const Korvalune::Platform::Raster::Color value;
};

struct CGGradient final : CFObject {
    explicit CGGradient(std::vector<Korvalune::Platform::Raster::ColorStop> stops) : ramp(std::move(stops)) {}

    const Korvalune::Platform::Raster::ColorRamp ramp;
};

namespace Korvalune::Platform {

// Brings each component into 0 to 1 on its own: (1.5, -0.2, 0.5, 1) becomes (1, 0, 0.5, 1).
inline Raster::Color limitedColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    using Raster::limited;
    return {limited(red, 0, 1), limited(green, 0, 1), limited(blue, 0, 1), limited(alpha, 0, 1)};
}

} // namespace Korvalune::Platform
