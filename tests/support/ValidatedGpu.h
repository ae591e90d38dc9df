#pragma once

#include "platform/gpu/MTLDevice.h"

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Korvalune::Testing {

/// A device under the validation layer, with its synchronisation checks on. Any message from it fails the test, and
/// so does a missing driver or layer.
inline IPtr<MTLDevice> createValidatedDevice() {
    [[maybe_unused]] static const bool validating = [] {
        setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
        // Wrapped handles would hide from the leak checker which driver objects are still in use.
        setenv("VK_LAYER_DISABLES", "VK_VALIDATION_FEATURE_DISABLE_UNIQUE_HANDLES_EXT", 1);
        setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
        auto* instance =
            static_cast<VkInstance>(korvaluneGetVulkanInstance(adopt(MTLCreateSystemDefaultDevice()).get()));
        if (!instance || !dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_NOLOAD))
            throw std::runtime_error("no Vulkan driver, or no validation layer");
        const VkDebugUtilsMessengerCreateInfoEXT info{
            .sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
            .messageSeverity =
                VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
            .messageType =
                VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
            .pfnUserCallback = [](auto, auto, const auto* data, void*) -> VkBool32 {
                ADD_FAILURE() << data->pMessage;
                return VK_FALSE;
            }};
        static VkDebugUtilsMessengerEXT messenger;
        const auto create = vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT");
        if (!create || reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(create)(instance, &info, nullptr,
                                                                                    &messenger) != VK_SUCCESS)
            throw std::runtime_error("cannot listen to the validation layer");
        return true;
    }();
    return adopt(MTLCreateSystemDefaultDevice());
}

/// The texture's pixels as 0xAARRGGBB, top row first.
inline std::vector<uint32_t> readPixels(MTLTexture* texture) {
    std::vector<uint32_t> pixels(texture->width() * texture->height());
    EXPECT_TRUE(korvaluneReadTexture(texture, pixels.data(), texture->width() * sizeof(uint32_t)));
    return pixels;
}

} // namespace Korvalune::Testing
