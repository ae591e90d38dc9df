#pragma once

#include "graphics/ITexture.h"

// The GPU backend. The host supplies the `MTLDevice`; all draw devices on one `MTLDevice` are used by one thread at a
// time, except those on a texture made by `createMetalTextureNonShared`. Textures and devices from create operations
// are the caller's; platform objects from getters are borrowed. Operations answer `resultOk`,
// `resultInvalidArgument` for a null or foreign argument, `resultFalse` for a call out of order, and
// `resultOutOfMemory`; those that make an object answer null instead.

class CAMetalDrawable;
class MTLDevice;
class MTLTexture;
enum MTLPixelFormat : uint64_t;

namespace Korvalune::Graphics {

class IDrawDevice;

/// A texture that a device draws into. It keeps its contents from frame to frame.
class IMetalTexture : public FUnknown {
public:
    static constexpr UidBytes iid{0xFD9BD22E, 0xAD704F56, 0x9E942600, 0x37A870AE};

    virtual MTLTexture* getTexture() = 0;
    /// Draw devices keep the size that they were made with: make a new one afterwards.
    virtual ResultCode resize(uint32 width, uint32 height) = 0;
    /// Moves pixels at the start of the next frame.
    virtual ResultCode scrollRect(VRect<int32> rect, VPoint<int32> offset) = 0;
};

class IMetalFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x2CBD7BE3, 0xB4244BC2, 0xB0EE5469, 0xA77400CC};

    /// Null for any format but `MTLPixelFormatBGRA8Unorm`, the one that draw devices draw into.
    virtual IMetalTexture* createBackBufferTexture(MTLDevice* device, uint32 width, uint32 height,
                                                   MTLPixelFormat pixelFormat) = 0;
    /// `scale` is the number of pixels to the user unit, from 1/16384 to 16384; null for any other.
    virtual IDrawDevice* createDrawDevice(IMetalTexture* target, float scale) = 0;
    /// Drops everything that the factory keeps for the device.
    virtual ResultCode releaseDevice(MTLDevice* device) = 0;
};

class IMetalFactory2 : public FUnknown {
public:
    static constexpr UidBytes iid{0x43C4FB81, 0x623F464B, 0x98DE723D, 0xD886C9EE};

    /// A back buffer with a render context of its own, so that another thread can draw into it; formats as for
    /// `createBackBufferTexture`.
    virtual IMetalTexture* createMetalTextureNonShared(MTLDevice* device, uint32 width, uint32 height,
                                                       MTLPixelFormat pixelFormat) = 0;
};

class IMetalMemoryTextureFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x3440E152, 0xFB904A36, 0x87312D83, 0xFA7E6912};

    virtual ResultCode getTextureDescription(MTLDevice* device, uint32 width, uint32 height, PixelFormat pixelFormat,
                                             uint64 reserved, TextureDescription& description) = 0;
    virtual IDrawDeviceTextureV2::ITexture* createTexture(MTLDevice* device, const TextureDescription& description) = 0;
    virtual IDrawDeviceTextureV2::ITexture* createTextureFromPlanes(const TextureDescription& description,
                                                                    MTLTexture* const* planes, uint32 planeCount) = 0;
};

/// The GPU side of a memory texture.
class IMetalImage : public FUnknown {
public:
    static constexpr UidBytes iid{0x46823151, 0x31054326, 0x913F61D2, 0x68E19EA9};

    /// Null for an index out of range.
    virtual MTLTexture* getPlaneTexture(int32 index) = 0;
    virtual uint32 getPlaneCount() = 0;
    virtual bool isYUV() = 0;
    /// Twelve floats: the Y, Cb and Cr columns of the matrix, then the offsets that are added first.
    virtual const float* getColorMatrix() = 0;
};

/// Implemented by the host. It has no id: the library never queries it.
class IFrameCompletionHandler : public FUnknown {
public:
    /// Called on another thread once the GPU has finished the frame. It must not block.
    virtual void onFrameCompleted() = 0;
};

/// A frame is one `beginFrame`, then drawing, then one of `endFrame` and `finalBlit`; a call out of that order answers
/// an error. Between frames, drawing changes state and paints nothing. `handler` may be null.
class IMetalDrawDevice : public FUnknown {
public:
    static constexpr UidBytes iid{0x02DCEB81, 0xD6EA4765, 0x841E426D, 0xB1A22AC6};

    /// Waits until the back buffer's previous frame has completed.
    virtual ResultCode beginFrame() = 0;
    virtual ResultCode endFrame(IFrameCompletionHandler* handler) = 0;
    /// Ends the frame, copies it to the drawable and presents that.
    virtual ResultCode finalBlit(CAMetalDrawable* drawable, IFrameCompletionHandler* handler) = 0;
};

/// Switches multisampling.
class IMetalDebugDrawDevice : public FUnknown {
public:
    static constexpr UidBytes iid{0x476DDBB7, 0xBD814CF0, 0x87576A00, 0x25311330};

    virtual ResultCode setAntialiasing(bool on) = 0;
    virtual bool isAntialiasingOff() = 0;
};

} // namespace Korvalune::Graphics
