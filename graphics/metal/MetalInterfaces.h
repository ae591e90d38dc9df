#pragma once

#include "graphics/IMetal.h"
#include "graphics/metal/ShaderTypes.h"
#include "platform/gpu/MTLCommands.h"
#include "platform/system/DispatchSemaphore.h"

namespace Korvalune::Graphics::Metal {

class RenderContext;

using FrameSemaphore = IPtr<std::remove_pointer_t<dispatch_semaphore_t>>;

/// What a draw device needs of its back buffer during a frame.
struct FrameRecord {
    /// Set while a frame is open.
    IPtr<MTLCommandBuffer> commandBuffer;
    MTLRenderPassDescriptor blitPass;
    MTLRenderPassDescriptor framePass;
    IPtr<MTLBuffer> perFrameUniform;
    /// The scale in `perFrameUniform`.
    float scale = 0;
};

/// Every back buffer answers this id, but its operations take the library's own frame types and serve only its draw
/// devices: hosts keep to `IMetalTexture` and `IMetalDrawDevice`, so this stays out of the public headers.
class IMetalBackBufferTexture : public IMetalTexture {
public:
    static constexpr UidBytes iid{0xFD2BD22E, 0xAE704F56, 0x9B942100, 0x32A070BE};

    /// Null before `prepare`.
    virtual FrameRecord* getFrameRecord() = 0;
    virtual void prepare(RenderContext* context, float scale) = 0;
    virtual bool isPrepared() = 0;
    virtual MTLDevice* getDevice() = 0;
    /// Taken while a frame is open or in flight.
    virtual FrameSemaphore* getFrameSemaphore() = 0;
    virtual void performScrolls(MTLCommandBuffer* commandBuffer) = 0;
    /// Either switch makes every texture anew, so the content is lost.
    virtual void setAntialiasing(bool on) = 0;
    virtual void setStencil(bool on) = 0;
    virtual MTLTexture* getMSAATexture() = 0;
    virtual MTLTexture* getStencilTexture() = 0;
    virtual MTLTexture* getMSAAStencilTexture() = 0;
};

class IMetalFastLines : public FUnknown {
public:
    static constexpr UidBytes iid{0xFFAC2493, 0xCE0947DC, 0x9C8580C3, 0x5BBA6D99};

    virtual ResultCode addLineFloat(const Float2& start, const Float2& end) = 0;
    /// At index 0.
    virtual void bindVertices(MTLRenderCommandEncoder* encoder) = 0;
    virtual uint32 getTriangleCount() = 0;
    virtual VRect<double> getBounds() = 0;
};

class IMetalFastRects : public FUnknown {
public:
    static constexpr UidBytes iid{0xAA4A0F31, 0x6F974B9C, 0xB8091BFF, 0x601E2D13};

    /// At index 1, one rectangle to an instance.
    virtual void bindVertices(MTLRenderCommandEncoder* encoder) = 0;
    virtual uint32 getRectCount() = 0;
    virtual VRect<double> getBounds() = 0;
};

} // namespace Korvalune::Graphics::Metal
