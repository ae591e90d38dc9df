#pragma once

#include "graphics/metal/MetalInterfaces.h"
#include "graphics/metal/TextureImplM.h"

#include <optional>
#include <vector>

namespace Korvalune::Graphics::Metal {

/// The target of a Metal draw device. Used by the thread that drives that device.
class TextureBackBufferImplM final : public ImplementsImpl<TextureImplM, Directly<IMetalBackBufferTexture>> {
public:
    explicit TextureBackBufferImplM(IPtr<MTLTexture> backing);
    ~TextureBackBufferImplM() override;

    MTLTexture* getTexture() override { return texture.get(); }
    ResultCode resize(uint32 width, uint32 height) override;
    ResultCode scrollRect(VRect<int32> rect, VPoint<int32> offset) override;

    FrameRecord* getFrameRecord() override { return frameRecord ? &*frameRecord : nullptr; }
    void prepare(RenderContext* context, float scale) override;
    bool isPrepared() override { return frameRecord.has_value(); }
    MTLDevice* getDevice() override { return texture->device(); }
    FrameSemaphore* getFrameSemaphore() override { return &frameSemaphore; }
    void performScrolls(MTLCommandBuffer* commandBuffer) override;
    void setAntialiasing(bool on) override;
    void setStencil(bool on) override;
    MTLTexture* getMSAATexture() override { return msaaTexture.get(); }
    MTLTexture* getStencilTexture() override { return stencilTexture.get(); }
    MTLTexture* getMSAAStencilTexture() override { return msaaStencilTexture.get(); }

private:
    struct ScrollRequest {
        MTLRegion source;
        MTLOrigin destination;
    };

    /// False, with nothing changed, when the backing texture cannot be made.
    bool rebuildTextures(size_t width, size_t height);
    void labelTextures();
    void dropOwnCachedTextures();
    MTLTexture* drawnTexture() const { return msaaTexture ? msaaTexture.get() : texture.get(); }

    FrameSemaphore frameSemaphore;
    std::optional<FrameRecord> frameRecord;
    IPtr<MTLTexture> scrollTexture, msaaTexture, stencilTexture, msaaStencilTexture;
    bool antialiasing = false;
    bool stencil = false;
    std::vector<ScrollRequest> scrollQueue;
};

/// Sides above 16384 are cut to that; empty when the GPU refuses, and for any format but the one that the pipelines
/// draw into.
IPtr<IMetalBackBufferTexture> createBackBufferTexture(MTLDevice* device, uint32 width, uint32 height,
                                                      MTLPixelFormat pixelFormat);

} // namespace Korvalune::Graphics::Metal
