#pragma once

#include "graphics/metal/RasterCache.h"
#include "graphics/metal/TextMesh.h"
#include "platform/gpu/MTLDevice.h"

#include <array>

namespace Korvalune::Graphics::Metal {

enum class Pipeline {
    blit,
    composite,
    text,
    dashedLine,
    dashedLineAA,
    colorFill,
    framedRect,
    fastRect,
    fastRectFramed,
    bitmap,
    bitmap422,
    bitmap420Bi,
    bitmap4xx,
    clear,
    fastLines,
    lineCap,
    polyScan,
    polyScanAA,
    polyScanNoFrameAA,
    count
};

/// Everything costly that the draw devices of one `MTLDevice` share. Used by one thread at a time; it lives until the
/// factory, its devices and its frames in flight have all let go of it.
class RenderContext {
public:
    static constexpr size_t kMultisampleCount = 4;
    /// The one format that every pipeline draws into, and so the only one a back buffer may have.
    static constexpr MTLPixelFormat kTargetFormat = MTLPixelFormatBGRA8Unorm;
    static constexpr size_t kFramedRectIndexCount = 24;

    explicit RenderContext(MTLDevice& device);

    /// Null when it could not be built, which makes the encoder leave the draw out.
    MTLRenderPipelineState* pipeline(Pipeline which, bool multisample) const {
        return pipelines[static_cast<size_t>(which)][multisample].get();
    }

    void beginFrameHousekeeping();

    TextMesh* findTextMesh(const TextMeshKey& key);
    /// The cached mesh, or the one that `make` answers, which is cached; null when `make` answers none.
    template <typename Make>
    TextMesh* getTextMesh(const TextMeshKey& key, Make make) {
        if (TextMesh* found = findTextMesh(key))
            return found;
        // Making the mesh may wrap the shared buffer, which empties the cache first.
        std::optional<TextMesh> made = make();
        return made ? &textMeshes.try_emplace(key, *made).first->second : nullptr;
    }
    /// Without `force`, only a large cache is trimmed, of meshes that have not been drawn for a while.
    void trimTextMeshCache(bool force);
    void clearTextMeshCache();
    size_t textMeshCount() const { return textMeshes.size(); }

    static MTLRenderPassDescriptor makeBlitPass() { return {}; }
    static MTLRenderPassDescriptor makeFramePass(MTLTexture* color, MTLTexture* stencil);
    IPtr<MTLBuffer> makePerFrameUniform(float width, float height, float scale) const;

    const IPtr<MTLDevice> device;
    const IPtr<MTLCommandQueue> commandQueue;
    IPtr<MTLSamplerState> clampToZeroSampler, nearestSampler, linearSampler, repeatSampler;
    IPtr<MTLBuffer> framedRectGeometry, framedRectIndices, fastRectGeometry, lineCapGeometry, polyScanQuad,
        blitVertexBuffer;
    /// That of the frame begun last; new devices start with it.
    size_t sampleCount = 1;
    uint64 frameCounter = 0;
    RasterCache rasterCache;
    SharedBuffer textBuffer;

private:
    void makePipelines();
    void makeGeometry();

    std::array<std::array<IPtr<MTLRenderPipelineState>, 2>, static_cast<size_t>(Pipeline::count)> pipelines;
    TextMeshCache textMeshes;
};

} // namespace Korvalune::Graphics::Metal
