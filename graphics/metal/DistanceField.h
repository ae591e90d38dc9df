#pragma once

#include "base/Types.h"

#include <span>
#include <vector>

// The steps that turn a black-and-white rendering of a glyph into the bytes of its atlas slice.

namespace Korvalune::Graphics::Metal {

/// The distance, in pixels, from each pixel of a `width` x `height` image to the nearest pixel on the edge between
/// inside (a value of 128 or more) and outside: positive inside, negative outside, 0 on the edge. The nearest edge
/// pixel is propagated in two raster passes, so a distance may be a little longer than the exact one. Empty for an
/// empty image.
std::vector<float> computeDistanceField(std::span<const uint8> image, size_t width, size_t height);

/// The means of the `factor` x `factor` blocks of a `width` x `height` field, row by row.
std::vector<float> boxAverage(std::span<const float> field, size_t width, size_t height, size_t factor);

/// Maps distances from -`spread` to `spread` onto 0 to 255, with the edge at about 127.
void quantise(std::span<const float> field, float spread, std::span<uint8> bytes);

} // namespace Korvalune::Graphics::Metal
