#pragma once

#include "platform/imagefilter/ImageRecipe.h"

// The arithmetic of the colour filters, on premultiplied pixels. Results are clamped to [0, 1], NaN to 0.
namespace Korvalune::Platform::ImageFilter::ColorKernels {

/// Rec. 709 luma of straight components.
float luma(float red, float green, float blue);

Rgba colorControls(const Rgba& pixel, float saturation, float brightness, float contrast);
Rgba colorInvert(const Rgba& pixel);
Rgba colorMonochrome(const Rgba& pixel, const Rgba& color, float intensity);
/// Turns the colour about the grey axis by the angle in radians.
Rgba hueAdjust(const Rgba& pixel, float angle);
/// Multiplies the colour by 2^ev.
Rgba exposureAdjust(const Rgba& pixel, float ev);

Rgba sourceOver(const Rgba& source, const Rgba& background);
Rgba multiply(const Rgba& source, const Rgba& background);

} // namespace Korvalune::Platform::ImageFilter::ColorKernels
