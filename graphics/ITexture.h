#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A texture from `createTexture` is the caller's; the address from `lock` is valid until `unlock`. Operations answer
// `resultOk`, `resultInvalidArgument` for a description or texture that does not fit, and `resultOutOfMemory`.

namespace Korvalune::Graphics {

/// The video layouts that a Metal memory texture can have besides `kBGRA`.
enum : PixelFormat { kPackedGBGR422 = 4, kPackedBGRG422, kBiPlanar420, kPlanar420, kPlanar422, kPlanar444 };

struct TextureDescription {
    uint32 width;
    uint32 height;
    uint32 bytesPerRow;
    /// Of the memory's first byte.
    uint32 alignment;
    PixelFormat pixelFormat;
    uint8 premultiplied;
    /// Device pixels to the user unit.
    float scaleX;
    float scaleY;
};

struct PlaneDescription {
    uint32 planeIndex;
    uint32 bytesPerPixel;
    uint64 bytesPerRow;
    void* address;
    uint32 width;
    uint32 height;
};

struct YUVConversion {
    enum : uint8 { kFullRange, kVideoRange };
    enum : uint8 { kBT601, kBT709, kBT2020 };

    uint8 range;
    uint8 standard;
    /// Kept and handed back unchanged.
    uint8 reserved[2];
};

static_assert(sizeof(TextureDescription) == 32 && offsetof(TextureDescription, premultiplied) == 20 &&
              offsetof(TextureDescription, scaleX) == 24);
static_assert(sizeof(PlaneDescription) == 32 && offsetof(PlaneDescription, address) == 16);
static_assert(sizeof(YUVConversion) == 4);

/// Pixels that the host writes and a device draws. A texture is used by one thread at a time.
class IDrawDeviceTextureV2 : public FUnknown {
public:
    static constexpr UidBytes iid{0xE10BD6A9, 0xB2E749E6, 0x9B58CE4F, 0x6474872C};

    class ITexture : public FUnknown {
    public:
        static constexpr UidBytes iid{0xE521B72B, 0x8967447C, 0xA14B5B97, 0xE90C7123};

        virtual ResultCode lock(void** address, uint64* size) = 0;
        virtual ResultCode unlock() = 0;
        virtual ResultCode getDescription(TextureDescription& description) = 0;
    };

    /// A video texture of the Metal backend.
    class ITexture2 : public ITexture {
    public:
        static constexpr UidBytes iid{0x6202B4D2, 0x74144D3D, 0x92356575, 0x598A7993};

        virtual uint32 getPlaneCount() = 0;
        virtual ResultCode lockPlanes(PlaneDescription* planes, int32 count, int32 flag) = 0;
        virtual ResultCode unlockPlanes() = 0;
        /// `rect` is x, y, width and height.
        virtual ResultCode updatePlanes(const PlaneDescription* planes, int32 count, const int32* rect) = 0;
        /// Answers `resultNotImplemented`.
        virtual ResultCode reservedPlaneOperation() = 0;
        virtual ResultCode setYUVConversion(const YUVConversion& conversion) = 0;
        /// The four bytes last set.
        virtual ResultCode getYUVConversion(uint32& conversion) = 0;
    };

    /// Tells the host that the texture may be written again. A Metal device calls it on another thread.
    using ReleaseCallback = void (*)(ITexture* texture, void* context);

    /// `callback` may be null.
    virtual ResultCode drawTexture(ITexture* texture, const VRect<double>& sourceRect, const VRect<double>& destRect,
                                   double alpha, ReleaseCallback callback, void* context) = 0;
    virtual ResultCode getTextureDescription(uint32 width, uint32 height, PixelFormat pixelFormat, uint64 reserved,
                                             TextureDescription& description) = 0;
    /// Stores a new reference in `texture`.
    virtual ResultCode createTexture(const TextureDescription& description, ITexture** texture) = 0;
};

} // namespace Korvalune::Graphics
