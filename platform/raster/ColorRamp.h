#pragma once

#include "platform/raster/Pixmap.h"

#include <array>
#include <vector>

namespace Korvalune::Platform::Raster {

struct ColorStop {
    double location;
    Color color;
};

/// A gradient's colours at even steps from 0 to 1. They are mixed first and premultiplied afterwards.
struct ColorRamp {
    static constexpr int kSteps = 1024;

    /// At least one stop, in any order; of two at one location the earlier lies before the other.
    explicit ColorRamp(std::vector<ColorStop> stops);

    /// Step i covers the locations from i / kSteps on and is `pixels[i + 1]`. The first and the last pixel are the
    /// colours before 0 and from 1 on.
    std::array<Pixel, kSteps + 2> pixels;
    bool isOpaque;
};

} // namespace Korvalune::Platform::Raster
