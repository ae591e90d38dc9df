#pragma once

#include "platform/gpu/MTLResources.h"

#include <string_view>
#include <vector>

// Ownership, failures and exceptions of these objects are those of every GPU object: see MTLResources.h.

enum MTLSamplerMinMagFilter { MTLSamplerMinMagFilterNearest, MTLSamplerMinMagFilterLinear };

enum MTLSamplerAddressMode {
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeClampToZero = 4,
};

/// One filter serves for shrinking and enlarging, one address mode for both axes.
struct MTLSamplerDescriptor {
    MTLSamplerMinMagFilter filter;
    MTLSamplerAddressMode addressMode;
};

class MTLSamplerState : public CFObject {};

class MTLFunction : public CFObject {};

/// Compiled shader functions by name.
///
/// The container is the four bytes "KVSL" and then, for each function, its name in 32 bytes padded with zeros, the
/// size of its code as a little-endian 32-bit number, and that many bytes of SPIR-V with the entry point `main`.
///
/// A function finds, in set 0: vertex buffer 0 as its attributes; vertex buffers 1 to 4 as the storage buffers 1 to 4;
/// fragment buffers 0 and 1 as the storage buffers 5 and 6; fragment textures 0 to 2 as the images 7 to 9; fragment
/// sampler 0 as the sampler 10; and a constant linear sampler that clamps to the edge as the sampler 0.
class MTLLibrary : public CFObject {
public:
    /// Empty when the library holds no such function.
    virtual Korvalune::IPtr<MTLFunction> newFunctionWithName(std::string_view name) = 0;
};

enum MTLVertexFormat { MTLVertexFormatFloat2 = 29, MTLVertexFormatFloat3 = 30, MTLVertexFormatUInt = 36 };

/// The attributes of each vertex in buffer 0, in the order of their numbers.
struct MTLVertexDescriptor {
    struct Attribute {
        MTLVertexFormat format;
        uint32_t offset;
    };

    std::vector<Attribute> attributes;
    uint32_t stride = 0;
};

enum MTLBlendFactor {
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationAlpha = 8,
};

/// A pipeline draws triangle lists into one colour attachment, and blends by adding.
struct MTLRenderPipelineDescriptor {
    Korvalune::IPtr<MTLFunction> vertexFunction;
    Korvalune::IPtr<MTLFunction> fragmentFunction;
    MTLVertexDescriptor vertexDescriptor;
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    size_t sampleCount = 1;
    bool blendingEnabled = false;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
};

class MTLRenderPipelineState : public CFObject {};
