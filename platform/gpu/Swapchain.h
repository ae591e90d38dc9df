#pragma once

#include "platform/gpu/VulkanTexture.h"

namespace Korvalune::Platform {

/// Shows textures in a window, whose size it follows. It owns the surface. Used by one thread at a time.
class Swapchain {
public:
    static bool canPresentTo(VkSurfaceKHR surface);

    explicit Swapchain(VkSurfaceKHR surface) : surface(surface) {}
    Swapchain(const Swapchain&) = delete;
    Swapchain& operator=(const Swapchain&) = delete;
    ~Swapchain();

    /// A picture is dropped while the window is gone or has no area.
    void show(const VulkanTexture& texture);

private:
    bool fitWindow(const VulkanTexture& texture);
    VkResult copyAndPresent(const VulkanTexture& texture);

    VkSurfaceKHR surface;
    Owned<VkSwapchainKHR, vkDestroySwapchainKHR> handle;
    std::vector<VkImage> images;
    VkExtent2D extent{};
};

} // namespace Korvalune::Platform
