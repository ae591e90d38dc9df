#pragma once

#include "platform/gpu/VulkanTexture.h"

#include <memory>

namespace Korvalune::Platform {

/// Unpacks packed 4:2:2 pixels to RGBA on the GPU, so that an upload costs the host no more than a copy of its rows.
/// Packed textures share one, and the work that uses it holds it too; it goes with the last of them.
class PackedUpload : public std::enable_shared_from_this<PackedUpload> {
public:
    /// Empty when the queue cannot run compute work or the pipeline cannot be made. May be called from any thread.
    static std::shared_ptr<const PackedUpload> get();

    /// Queues the region's unpacking ahead of the next commit. The image must allow storage.
    bool upload(const std::shared_ptr<Image>& image, const std::shared_ptr<MappedBuffer>& rows, const MTLRegion& region,
                uint32_t rowWords, bool greenFirst) const;

    /// The staging rows of a region: whole pairs of pixels in words, with two bytes in front when it starts at an odd
    /// column.
    static uint32_t rowWordsOf(const MTLRegion& region) {
        return static_cast<uint32_t>((2 * (region.size.width + region.origin.x % 2) + 3) / 4);
    }

private:
    bool create();

    Owned<VkDescriptorSetLayout, vkDestroyDescriptorSetLayout> bindings;
    Owned<VkPipelineLayout, vkDestroyPipelineLayout> layout;
    Owned<VkShaderModule, vkDestroyShaderModule> module;
    Owned<VkPipeline, vkDestroyPipeline> pipeline;
};

} // namespace Korvalune::Platform
