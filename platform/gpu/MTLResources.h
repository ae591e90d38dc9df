#pragma once

#include "platform/foundation/CFObject.h"

#include <cstddef>

// The GPU objects. An operation named new answers an empty pointer when the GPU refuses; any operation may throw
// std::bad_alloc. Objects keep their device alive, and command buffers keep what they use alive.

class MTLDevice;

enum MTLPixelFormat : uint64_t {
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Uint = 13,
    MTLPixelFormatRG8Unorm = 30,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatBGRA8Unorm = 80,
    /// Two pixels in four bytes, which share their blue and red. A shader reads whole texels.
    MTLPixelFormatGBGR422 = 240,
    MTLPixelFormatBGRG422 = 241,
    MTLPixelFormatStencil8 = 253,
};

enum MTLTextureType { MTLTextureType2D = 2, MTLTextureType2DArray = 3, MTLTextureType2DMultisample = 4 };
enum MTLStorageMode { MTLStorageModeShared, MTLStorageModeManaged, MTLStorageModePrivate };
enum MTLResourceOptions { MTLResourceStorageModeShared = 0, MTLResourceStorageModeManaged = 16 };
enum MTLTextureUsage : uint32_t { MTLTextureUsageShaderRead = 1, MTLTextureUsageRenderTarget = 4 };

struct MTLOrigin {
    size_t x, y;
};

struct MTLSize {
    size_t width, height;
};

struct MTLRegion {
    MTLOrigin origin;
    MTLSize size;
};

struct MTLTextureDescriptor {
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    size_t width = 1;
    size_t height = 1;
    MTLTextureType textureType = MTLTextureType2D;
    size_t sampleCount = 1;
    size_t arrayLength = 1;
    MTLStorageMode storageMode = MTLStorageModeManaged;
    uint32_t usage = MTLTextureUsageShaderRead;
};

/// Pixels on the GPU, top row first, zero when new.
class MTLTexture : public CFObject {
public:
    virtual MTLDevice* device() const = 0;
    virtual const MTLTextureDescriptor& descriptor() const = 0;
    virtual size_t allocatedSize() const = 0;
    virtual void setLabel(const char* label) = 0;

    size_t width() const { return descriptor().width; }
    size_t height() const { return descriptor().height; }
    MTLPixelFormat pixelFormat() const { return descriptor().pixelFormat; }

    /// Copies the bytes at once; every command buffer committed afterwards sees them. False when the region is not
    /// inside the texture, the texture is private or there is no memory.
    virtual bool replaceRegion(const MTLRegion& region, const void* bytes, size_t bytesPerRow, size_t slice = 0) = 0;
    /// Waits for the work committed so far. False for a region outside, and for packed, stencil and 4-sample textures.
    virtual bool getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t slice = 0) = 0;
};

/// Memory that both the CPU and the GPU read, zero when new.
class MTLBuffer : public CFObject {
public:
    virtual void* contents() const = 0;
    virtual size_t length() const = 0;
    virtual size_t allocatedSize() const = 0;
    virtual void setLabel(const char* label) = 0;
    /// Must follow a write to a managed buffer.
    virtual void didModifyRange(size_t offset, size_t length) = 0;
    /// A texture that shows a part of the buffer. The offset and `bytesPerRow` are multiples of the pixel's size.
    virtual Korvalune::IPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor, size_t offset,
                                                                 size_t bytesPerRow) = 0;
};
