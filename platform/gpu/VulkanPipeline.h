/*
 * Declares the sampler and pipeline objects, each owning one Vulkan handle, along with the library
 * reader and the helper that reports failures.
 */
#pragma once

#include "platform/gpu/Driver.h"
#include "platform/gpu/MTLDevice.h"

namespace Korvalune::Platform {

struct VulkanSampler final : MTLSamplerState {
    static IPtr<VulkanSampler> create(const MTLSamplerDescriptor& descriptor);

    Owned<VkSampler, vkDestroySampler> handle;
};

struct VulkanPipeline final : MTLRenderPipelineState {
    static IPtr<VulkanPipeline> create(const MTLRenderPipelineDescriptor& descriptor, std::string* error);

    Owned<VkPipeline, vkDestroyPipeline> handle;
    // Vulkan requires the format and sample count of a pipeline to match those of the rendering it
    // draws in.
    MTLPixelFormat pixelFormat{};
    size_t sampleCount = 0;
};

IPtr<MTLLibrary> createLibrary(std::span<const std::byte> container, std::string* error);

/// Describes a failure in `error`, unless that is null, and answers the empty pointer.
inline std::nullptr_t fail(std::string* error, const std::string& description) {
    if (error)
        *error = description;
    return nullptr;
}

} // namespace Korvalune::Platform
