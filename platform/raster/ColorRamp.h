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

    /// The pixels between two stops. Vectors work them out faster than they can look them up.
    struct Run {
        /// Indices of pixels.
        float first, last;
        /// Blue, green and red up to 1 and alpha up to 255, at `first` and from one pixel to the next.
        std::array<float, 4> start, change;
    };

    std::vector<Run> runs;
    /// For each pixel, its run.
    std::array<uint16_t, kSteps + 2> runIndices;
};

} // namespace Korvalune::Platform::Raster
