#pragma once

#include "platform/gpu/MTLPipeline.h"

#include <functional>

// Ownership, failures and exceptions of these objects are those of every GPU object: see MTLResources.h.

enum MTLLoadAction { MTLLoadActionDontCare, MTLLoadActionLoad };

enum MTLStoreAction {
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionStoreAndMultisampleResolve = 3
};

struct MTLRenderPassDescriptor {
    struct Attachment {
        Korvalune::IPtr<MTLTexture> texture;
        Korvalune::IPtr<MTLTexture> resolveTexture;
        MTLLoadAction loadAction = MTLLoadActionDontCare;
        MTLStoreAction storeAction = MTLStoreActionStore;
    };

    Attachment colorAttachment;
    Attachment stencilAttachment;
};

/// In pixels from the top left corner. Clip space has y growing upwards.
struct MTLViewport {
    double originX, originY, width, height, znear, zfar;
};

struct MTLScissorRect {
    size_t x, y, width, height;
};

/// Belongs to its command buffer, and is gone after `endEncoding`.
class MTLCommandEncoder {
public:
    virtual void setLabel(const char* label) = 0;
    virtual void pushDebugGroup(const char* label) = 0;
    virtual void popDebugGroup() = 0;
    /// Closes the debug groups that are still open.
    virtual void endEncoding() = 0;

protected:
    ~MTLCommandEncoder() = default;
};

class MTLBlitCommandEncoder : public MTLCommandEncoder {
public:
    /// Does nothing unless the textures differ, agree in format and samples, and both hold the region.
    virtual void copyFromTexture(MTLTexture* source, const MTLRegion& region, MTLTexture* destination,
                                 MTLOrigin destinationOrigin) = 0;
};

/// Bindings stay until they are replaced. A draw is left out when it has no pipeline that fits the pass, or when a
/// binding made since the last draw was null or could not be made.
class MTLRenderCommandEncoder : public MTLCommandEncoder {
public:
    static constexpr size_t kMaxInlineBytes = 4096;
    /// What the offset of a buffer is a multiple of, except at vertex index 0, where 4 will do.
    static constexpr size_t kBufferOffsetAlignment = 256;

    /// The viewport and the scissor start as the whole target; a scissor is cut to it.
    virtual void setViewport(const MTLViewport& viewport) = 0;
    virtual void setScissorRect(const MTLScissorRect& rect) = 0;
    virtual void setRenderPipelineState(MTLRenderPipelineState* pipeline) = 0;
    virtual void setVertexBuffer(MTLBuffer* buffer, size_t offset, size_t index) = 0;
    virtual void setVertexBytes(const void* bytes, size_t length, size_t index) = 0;
    virtual void setFragmentBytes(const void* bytes, size_t length, size_t index) = 0;
    virtual void setFragmentTexture(MTLTexture* texture, size_t index) = 0;
    virtual void setFragmentSamplerState(MTLSamplerState* sampler) = 0;
    virtual void drawPrimitives(size_t vertexStart, size_t vertexCount, size_t instanceCount = 1) = 0;
    /// Indices are 16 bits each.
    virtual void drawIndexedPrimitives(size_t indexCount, MTLBuffer* indexBuffer, size_t indexBufferOffset) = 0;
};

/// Work for the GPU, with one open encoder at a time. Used by one thread at a time, which may change.
/// Command buffers run in the order of their commits, and each sees everything that those before it wrote.
class MTLCommandBuffer : public CFObject {
public:
    virtual void setLabel(const char* label) = 0;
    /// Null when the pass has no texture that can be rendered to.
    virtual MTLRenderCommandEncoder* renderCommandEncoder(const MTLRenderPassDescriptor& pass) = 0;
    virtual MTLBlitCommandEncoder* blitCommandEncoder() = 0;
    /// Runs on the layer's own thread once the work is done or has failed; never without a commit. Handlers run in
    /// order and may commit and present.
    virtual void addCompletedHandler(std::function<void()> handler) = 0;
    virtual void commit() noexcept = 0;
};

/// May be used from any thread.
class MTLCommandQueue : public CFObject {
public:
    virtual Korvalune::IPtr<MTLCommandBuffer> commandBuffer() = 0;
};
