#pragma once

#include "graphics/metal/MetalMemoryTextureHeapBuffer.h"

namespace Korvalune::Graphics::Metal {

/// A BGRA or video texture that the host fills; empty for a description that cannot be made. Small BGRA ones come
/// from the heap, which may be null.
IPtr<IDrawDeviceTextureV2::ITexture> createMemoryTexture(const TextureDescription& description, MTLDevice& device,
                                                         std::shared_ptr<MetalMemoryTextureHeapBuffer> heap);

} // namespace Korvalune::Graphics::Metal
