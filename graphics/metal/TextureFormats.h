#pragma once

#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"

namespace Korvalune::Graphics::Metal {

constexpr uint32 kMaxPlanes = 3;

struct TextureFormatInfo {
    /// The format that stands in for this one; only a format that is its own kind can be made.
    PixelFormat kind;
    uint8 horizontalShift, verticalShift;
    uint8 planeCount;
    /// Of the first plane, as is `pixelFormat`.
    uint8 bytesPerPixel;
    MTLPixelFormat pixelFormat;

    bool isYUV() const { return kind != kBGRA; }
    bool isPacked() const { return isYUV() && planeCount == 1; }
    uint32 bytesPerPixelOf(uint32 plane) const { return plane == 0 ? bytesPerPixel : planeCount == 2 ? 2 : 1; }
};

/// Null for a number that is no format.
const TextureFormatInfo* getTextureFormatInfo(PixelFormat format);

/// The description's format; null unless a texture can be made of the description.
const TextureFormatInfo* makeableFormat(const TextureDescription& description);

ResultCode computeMemoryTextureLayout(MTLDevice& device, uint32 width, uint32 height, PixelFormat format,
                                      TextureDescription& description);

/// The twelve floats of `IMetalImage::getColorMatrix`; null for a range or a standard that does not exist.
const float* colorMatrixOf(const YUVConversion& conversion);

YUVConversion defaultConversion(uint32 width);

constexpr uint64 roundUp(uint64 value, uint64 multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace Korvalune::Graphics::Metal
