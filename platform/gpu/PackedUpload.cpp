/*
 * Unpacks packed 4:2:2 pixel rows into an image with a compute shader. `get` hands out one shared
 * object with the pipeline, which `create` builds from the shader code. `upload` then records a
 * dispatch into a batch of the scheduler that reads the rows from a mapped buffer and writes the
 * image. The batch takes references to the image, the rows and the pipeline object, so they
 * outlast the caller's own.
 */
#include "platform/gpu/PackedUpload.h"

#include "platform/gpu/Unpack422.h"

#include <mutex>

namespace Korvalune::Platform {

namespace {

constexpr uint32_t kGroupWidth = 64;

// Copied to the shader byte for byte as push constants, so the order and types of the fields must
// match what it declares. The 24 bytes stay below the 128 that Vulkan guarantees.
struct Region {
    int32_t origin[2];
    int32_t size[2];
    uint32_t rowWords;
    uint32_t greenFirst;
};

// The driver chose its queue family for graphics alone, and Vulkan does not promise compute on
// each such family.
bool canCompute() {
    const Driver& driver = Driver::get();
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(driver.physical, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(driver.physical, &count, families.data());
    return driver.queueFamily < count && families[driver.queueFamily].queueFlags & VK_QUEUE_COMPUTE_BIT;
}

} // namespace

std::shared_ptr<const PackedUpload> PackedUpload::get() {
    static std::mutex mutex;
    // Held weakly, so the pipeline goes away with its last user and a later call builds it again.
    // A failure is permanent, though: `unavailable` stays set and later calls return null without
    // trying.
    static std::weak_ptr<const PackedUpload> shared;
    static bool unavailable = false;
    const std::lock_guard lock{mutex};
    if (auto existing = shared.lock(); existing || unavailable)
        return existing;
    auto made = std::make_shared<PackedUpload>();
    unavailable = !canCompute() || !made->create();
    if (unavailable)
        return nullptr;
    shared = made;
    return made;
}

bool PackedUpload::create() {
    const VkDescriptorSetLayoutBinding slots[] = {
        {0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, VK_SHADER_STAGE_COMPUTE_BIT}};
    const VkPushConstantRange constants{VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(Region)};
    if (!bindings.create(vkCreateDescriptorSetLayout, {.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
                                                       .flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
                                                       .bindingCount = static_cast<uint32_t>(std::size(slots)),
                                                       .pBindings = slots}) ||
        !layout.create(vkCreatePipelineLayout, {.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                                .setLayoutCount = 1,
                                                .pSetLayouts = bindings.address(),
                                                .pushConstantRangeCount = 1,
                                                .pPushConstantRanges = &constants}) ||
        !module.create(vkCreateShaderModule, {.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                              .codeSize = sizeof kUnpack422Code,
                                              .pCode = kUnpack422Code}))
        return false;
    const VkComputePipelineCreateInfo info{.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO,
                                           .stage = {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                     .stage = VK_SHADER_STAGE_COMPUTE_BIT,
                                                     .module = module,
                                                     .pName = "main"},
                                           .layout = layout};
    // `Owned::create` expects a function that takes one info and gives one handle. Pipelines are
    // made in arrays and with a cache argument, so the raw handle is made here and wrapped
    // afterwards.
    VkPipeline made{};
    if (vkCreateComputePipelines(Driver::get().device, nullptr, 1, &info, nullptr, &made) != VK_SUCCESS)
        return false;
    pipeline = decltype(pipeline){made};
    return true;
}

bool PackedUpload::upload(const std::shared_ptr<Image>& image, const std::shared_ptr<MappedBuffer>& rows,
                          const MTLRegion& region, uint32_t rowWords, bool greenFirst) const {
    ++counters.textureUploads;
    const Region constants{{static_cast<int32_t>(region.origin.x), static_cast<int32_t>(region.origin.y)},
                           {static_cast<int32_t>(region.size.width), static_cast<int32_t>(region.size.height)},
                           rowWords,
                           greenFirst};
    // The lambda captures locals by reference, so it has to run before `upload` returns.
    return Scheduler::get().prepare(rows->length, [&](Batch& batch) {
        batch.resources.insert(batch.resources.end(), {image, rows, shared_from_this()});
        // Widening the first factor keeps the product in 64 bits. For 1080 rows of 960 words it is
        // 960 * 4 * 1080 = 4,147,200 bytes, counted from the start of the buffer.
        const VkDescriptorBufferInfo source{rows->handle, 0, VkDeviceSize{rowWords} * 4 * region.size.height};
        // A storage image takes no sampler, and the image must be in the general layout when the
        // dispatch runs.
        const VkDescriptorImageInfo target{nullptr, image->view, VK_IMAGE_LAYOUT_GENERAL};
        const VkWriteDescriptorSet writes[] = {{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                                .dstBinding = 0,
                                                .descriptorCount = 1,
                                                .descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
                                                .pBufferInfo = &source},
                                               {.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                                .dstBinding = 1,
                                                .descriptorCount = 1,
                                                .descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
                                                .pImageInfo = &target}};
        batch.barrier();
        vkCmdBindPipeline(batch.commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
        Driver::get().pushDescriptors(batch.commands, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0,
                                      static_cast<uint32_t>(std::size(writes)), writes);
        vkCmdPushConstants(batch.commands, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof constants, &constants);
        // Rounds the width up to whole groups: 100 gives 163 / 64 = 2 groups, which span 128
        // columns. The exact size reaches the shader in the constants. Vertically there is one
        // group for each row.
        vkCmdDispatch(batch.commands, static_cast<uint32_t>((region.size.width + kGroupWidth - 1) / kGroupWidth),
                      static_cast<uint32_t>(region.size.height), 1);
        batch.barrier();
    });
}

} // namespace Korvalune::Platform
