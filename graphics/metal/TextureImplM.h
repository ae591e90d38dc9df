#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmap.h"
#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"

namespace Korvalune::Graphics::Metal {

constexpr uint32 kMaxTextureSide = 16384;

/// A plain texture.
class TextureImplM : public Implements<Directly<IMetalTexture>> {
public:
    explicit TextureImplM(IPtr<MTLTexture> texture) : texture(std::move(texture)) {}

    MTLTexture* getTexture() override { return texture.get(); }
    ResultCode resize(uint32, uint32) override { return resultFalse; }
    ResultCode scrollRect(VRect<int32>, VPoint<int32>) override { return resultNotImplemented; }

protected:
    IPtr<MTLTexture> texture;
};

/// A premultiplied BGRA copy of the bitmap; empty when it has no pixels or is too large.
IPtr<IMetalTexture> createTextureFromBitmap(IBitmap* bitmap, MTLDevice& device);

} // namespace Korvalune::Graphics::Metal
