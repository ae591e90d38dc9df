#pragma once

#include "platform/gpu/Encoder.h"
#include "platform/gpu/VulkanPipeline.h"

#include <array>

namespace Korvalune::Platform {

/// Records straight into the batch, and tells Vulkan only of the bindings that have changed.
class RenderEncoder final : public Encoder<MTLRenderCommandEncoder> {
public:
    RenderEncoder(Batch& batch, const MTLRenderPassDescriptor& pass);

    void setViewport(const MTLViewport& viewport) override;
    void setScissorRect(const MTLScissorRect& rect) override;
    void setRenderPipelineState(MTLRenderPipelineState* state) override;
    void setVertexBuffer(MTLBuffer* buffer, size_t offset, size_t index) override;
    void setVertexBytes(const void* bytes, size_t length, size_t index) override;
    void setFragmentBytes(const void* bytes, size_t length, size_t index) override;
    void setFragmentTexture(MTLTexture* texture, size_t index) override;
    void setFragmentSamplerState(MTLSamplerState* sampler) override;
    void drawPrimitives(size_t vertexStart, size_t vertexCount, size_t instanceCount) override;
    void drawIndexedPrimitives(size_t indexCount, MTLBuffer* indexBuffer, size_t indexBufferOffset) override;

private:
    /// Slot 0 stands for the vertex attributes; the others are numbered as the shaders' bindings.
    struct Slot {
        VkDescriptorBufferInfo buffer{};
        VkDescriptorImageInfo image{};
        /// Short inline bytes are remembered, since most draws repeat the transform and the colour.
        std::array<std::byte, 32> bytes{};
        size_t byteCount = 0;
    };

    void finish() override;
    void bindBuffer(size_t slot, const VkDescriptorBufferInfo& range);
    void bindBytes(size_t slot, const void* bytes, size_t length);
    bool prepareDraw();

    MTLTextureDescriptor target;
    const VulkanPipeline* pipeline = nullptr;
    std::array<Slot, kBindingCount> slots;
    uint32_t changedSlots = 0;
    bool bindingFailed = false;
    bool scissorIsEmpty = false;
    MappedBuffer* inlineBuffer = nullptr;
    VkDescriptorBufferInfo boundIndices{};
    size_t inlineUsed = 0;
};

} // namespace Korvalune::Platform
