#pragma once

#include "platform/raster/Paint.h"

namespace Korvalune::Platform::Raster {

/// The paint that shows `image`, whose pixels `toPixels` places, in the `visible` part of `target`; nothing when it
/// cannot be drawn. The image is read where it lies, unless it has another format, is shrunk so far that it must be
/// averaged, or shares memory with the target: then the part that is needed is made in `copy`.
std::optional<Paint> imagePaint(const Pixmap& image, const Matrix& toPixels, bool tiled, const Pixmap& target,
                                const PixelBox& visible, std::vector<uint8_t>& copy);

} // namespace Korvalune::Platform::Raster
