#pragma once

#include "graphics/metal/TextureFormats.h"

namespace Korvalune::Graphics::Metal {

IPtr<IDrawDeviceTextureV2::ITexture> createVideoTexture(const TextureDescription& description,
                                                        const TextureFormatInfo& format, MTLDevice& device);

/// Over the host's own textures; empty unless there is one for each plane of the format.
IPtr<IDrawDeviceTextureV2::ITexture> createTexture4xxFromPlanes(const TextureDescription& description,
                                                                MTLTexture* const* planes, uint32 planeCount);

} // namespace Korvalune::Graphics::Metal
