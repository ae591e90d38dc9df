#pragma once

#include "graphics/DrawTypes.h"

namespace Korvalune::Graphics::Recorder {

/// A `Color` as a type of its own, so that it has a text form of its own. Transparent black by default.
struct ColorDesc {
    uint8 blue = 0, green = 0, red = 0, alpha = 0;

    constexpr ColorDesc() = default;
    constexpr ColorDesc(Color color)
        : blue(color & 0xFF), green(color >> 8 & 0xFF), red(color >> 16 & 0xFF), alpha(color >> 24) {}

    constexpr Color toColor() const { return Color{alpha} << 24 | Color{red} << 16 | Color{green} << 8 | blue; }

    bool operator==(const ColorDesc&) const = default;
};

} // namespace Korvalune::Graphics::Recorder
