#pragma once

#include "platform/raster/Pixmap.h"

namespace Korvalune::Platform::Raster {

// Each call works on `count` pixels; `from` and `to` are the same memory or do not overlap. Results are rounded to
// nearest, so that unpremultiplying and premultiplying again gives back every valid pixel.

void premultiply(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst);
void unpremultiply(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst);

/// Gray is made of the premultiplied colour's luminance.
void convertPixels(const uint8_t* from, PixelFormat fromFormat, uint8_t* to, PixelFormat toFormat, size_t count);

} // namespace Korvalune::Platform::Raster
