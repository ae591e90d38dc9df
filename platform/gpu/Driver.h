#pragma once

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace Korvalune::Platform {

/// The process's Vulkan device and the facts about it. It is made once and never destroyed.
struct Driver {
    /// Null without a usable driver.
    static const Driver* open();
    /// Only after `open` has succeeded.
    static const Driver& get();

    /// Set when the process exits. The driver's own libraries are being torn down then, so nothing may call into them.
    static inline std::atomic<bool> exiting{false};

    void setName(VkObjectType type, const void* handle, const char* name) const;

    VkInstance instance{};
    VkPhysicalDevice physical{};
    VkDevice device{};
    VkQueue queue{};
    uint32_t queueFamily = 0;
    VkPhysicalDeviceLimits limits{};
    VkPhysicalDeviceMemoryProperties memory{};
    bool canPresent = false;
    bool hasMirrorClamp = false;

    /// Every pipeline shares one layout: see `MTLLibrary`.
    VkDescriptorSetLayout bindings{};
    VkPipelineLayout pipelineLayout{};
    VkSampler constantSampler{};

    PFN_vkCmdPushDescriptorSetKHR pushDescriptors{};
    /// Null without VK_EXT_debug_utils.
    PFN_vkSetDebugUtilsObjectNameEXT setObjectName{};
    PFN_vkCmdBeginDebugUtilsLabelEXT beginLabel{};
    PFN_vkCmdEndDebugUtilsLabelEXT endLabel{};
    PFN_vkCmdInsertDebugUtilsLabelEXT insertLabel{};
};

enum Binding : uint32_t {
    kConstantSamplerBinding = 0,
    kFragmentBufferBinding = 5,
    kTextureBinding = 7,
    kSamplerBinding = 10,
    kBindingCount,
};

constexpr VkDescriptorType descriptorType(uint32_t binding) {
    if (binding == kConstantSamplerBinding || binding == kSamplerBinding)
        return VK_DESCRIPTOR_TYPE_SAMPLER;
    return binding >= kTextureBinding ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
}

/// The answers of a Vulkan call that is asked for their number first.
template <typename Item, typename Call, typename... Arguments>
std::vector<Item> enumerate(Call call, Arguments... arguments) {
    uint32_t count = 0;
    call(arguments..., &count, nullptr);
    std::vector<Item> items(count);
    call(arguments..., &count, items.data());
    items.resize(count);
    return items;
}

/// Owns one object of the Vulkan device.
template <typename Handle, void (*destroy)(VkDevice, Handle, const VkAllocationCallbacks*)>
class Owned {
public:
    Owned() = default;
    Owned(Owned&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}

    Owned& operator=(Owned other) noexcept {
        std::swap(handle, other.handle);
        return *this;
    }

    ~Owned() {
        if (handle && !Driver::exiting)
            destroy(Driver::get().device, handle, nullptr);
    }

    template <typename Info>
    bool create(VkResult (*make)(VkDevice, const Info*, const VkAllocationCallbacks*, Handle*), const Info& info) {
        Handle made{};
        if (Driver::exiting || make(Driver::get().device, &info, nullptr, &made) != VK_SUCCESS)
            return false;
        *this = Owned{made};
        return true;
    }

    explicit Owned(Handle owned) : handle(owned) {}
    operator Handle() const { return handle; }
    const Handle* address() const { return &handle; }

private:
    Handle handle{};
};

using OwnedFence = Owned<VkFence, vkDestroyFence>;

} // namespace Korvalune::Platform
