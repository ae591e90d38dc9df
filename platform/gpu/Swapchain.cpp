/*
 * Shows a texture by scaling it into a swapchain image and presenting that. `show` first lets
 * `fitWindow` build or keep a swapchain of the window's size, then `copyAndPresent` acquires an
 * image, blits to it and queues it. `extent` is the size of the current swapchain and doubles as
 * its validity: zero matches no usable window size, so it forces a rebuild. The CPU waits for the
 * acquisition and for the copy, which is why no semaphores are needed.
 */
#include "platform/gpu/Swapchain.h"

#include <algorithm>

namespace Korvalune::Platform {

namespace {

// One second. A timeout counts as a failure in `show`: the picture is dropped and the swapchain is
// rebuilt next time.
constexpr uint64_t kAcquireTimeoutNanoseconds = 1'000'000'000;

// Takes the first match in the driver's order. Without one the format is VK_FORMAT_UNDEFINED,
// which `canPresentTo` treats as a surface that cannot be used.
VkSurfaceFormatKHR chooseFormat(VkSurfaceKHR surface) {
    const auto formats =
        enumerate<VkSurfaceFormatKHR>(vkGetPhysicalDeviceSurfaceFormatsKHR, Driver::get().physical, surface);
    // The pixels are sRGB already: a format that encodes them would do so a second time.
    const auto plain = std::ranges::find_if(formats, [](const VkSurfaceFormatKHR& candidate) {
        return candidate.format == VK_FORMAT_B8G8R8A8_UNORM || candidate.format == VK_FORMAT_R8G8B8A8_UNORM;
    });
    return plain != formats.end() ? *plain : VkSurfaceFormatKHR{};
}

} // namespace

bool Swapchain::canPresentTo(VkSurfaceKHR surface) {
    const Driver& driver = Driver::get();
    VkBool32 supported = false;
    return driver.canPresent &&
           vkGetPhysicalDeviceSurfaceSupportKHR(driver.physical, driver.queueFamily, surface, &supported) ==
               VK_SUCCESS &&
           supported && chooseFormat(surface).format != VK_FORMAT_UNDEFINED;
}

Swapchain::~Swapchain() {
    // The queue may still be presenting from the swapchain. The swapchain is then released by hand
    // because it must go before its surface, whereas the member's own destructor would run after
    // this body.
    Scheduler::get().waitForQueue();
    handle = {};
    if (!Driver::exiting)
        vkDestroySurfaceKHR(Driver::get().instance, surface, nullptr);
}

void Swapchain::show(const VulkanTexture& texture) {
    // The window may change between the measuring and the presenting; then the picture gets a second chance.
    for (int attempt = 0; attempt < 2 && !Driver::exiting && fitWindow(texture); ++attempt) {
        const VkResult result = copyAndPresent(texture);
        // This includes VK_SUBOPTIMAL_KHR, where the picture was shown but the swapchain no longer
        // fits well. Only an outdated swapchain leads to a second attempt.
        if (result != VK_SUCCESS)
            extent = {};
        if (result != VK_ERROR_OUT_OF_DATE_KHR)
            return;
    }
}

// Returns false when there is nothing to present to, and the picture is dropped. Otherwise
// `handle`, `images` and `extent` belong together on return.
bool Swapchain::fitWindow(const VulkanTexture& texture) {
    const Driver& driver = Driver::get();
    VkSurfaceCapabilitiesKHR window;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(driver.physical, surface, &window) != VK_SUCCESS)
        return false;
    VkExtent2D wanted = window.currentExtent;
    // Some window systems take their size from the picture.
    if (wanted.width == UINT32_MAX) {
        // The picture's size is held within the surface's limits: a width of 3000 with a maximum
        // of 2560 gives 2560.
        wanted = {std::clamp(static_cast<uint32_t>(texture.width()), window.minImageExtent.width,
                             window.maxImageExtent.width),
                  std::clamp(static_cast<uint32_t>(texture.height()), window.minImageExtent.height,
                             window.maxImageExtent.height)};
    }
    if (wanted.width == 0 || wanted.height == 0)
        return false;
    if (wanted.width == extent.width && wanted.height == extent.height)
        return true;

    // A surface takes one live swapchain at a time, so the old one is destroyed before its
    // successor is created, and the queue has to be idle for that. Clearing `extent` makes the
    // next call try again if the creation fails.
    Scheduler::get().waitForQueue();
    handle = {};
    extent = {};
    const VkSurfaceFormatKHR format = chooseFormat(surface);
    // The lowest bit is opaque, where that is offered.
    const VkCompositeAlphaFlagsKHR alpha = window.supportedCompositeAlpha & -window.supportedCompositeAlpha;
    // FIFO is the one present mode that Vulkan guarantees. The images are only ever blitted to, so
    // transfer destination is all the usage they need.
    if (!handle.create(vkCreateSwapchainKHR, {.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR,
                                              .surface = surface,
                                              .minImageCount = window.minImageCount,
                                              .imageFormat = format.format,
                                              .imageColorSpace = format.colorSpace,
                                              .imageExtent = wanted,
                                              .imageArrayLayers = 1,
                                              .imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                              .preTransform = window.currentTransform,
                                              .compositeAlpha = static_cast<VkCompositeAlphaFlagBitsKHR>(alpha),
                                              .presentMode = VK_PRESENT_MODE_FIFO_KHR,
                                              .clipped = VK_TRUE}))
        return false;
    // The images belong to the swapchain and are not freed here; handles from an earlier one are
    // void, so the list is replaced as a whole.
    images = enumerate<VkImage>(vkGetSwapchainImagesKHR, driver.device, static_cast<VkSwapchainKHR>(handle));
    extent = wanted;
    return true;
}

VkResult Swapchain::copyAndPresent(const VulkanTexture& texture) {
    VkDevice device = Driver::get().device;
    OwnedFence acquired;
    if (!acquired.create(vkCreateFence, {.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO}))
        return VK_ERROR_OUT_OF_HOST_MEMORY;
    uint32_t index = 0;
    const VkResult result =
        vkAcquireNextImageKHR(device, handle, kAcquireTimeoutNanoseconds, nullptr, acquired, &index);
    // A suboptimal swapchain has still handed out an image, so that case goes on to present it.
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR)
        return result;
    // A successful acquisition only names the image. It may be written to once the fence has
    // signalled.
    vkWaitForFences(device, 1, acquired.address(), VK_TRUE, UINT64_MAX);

    // Maps the whole texture onto the whole window, so differing proportions stretch the picture.
    const VkImageBlit blit{colorSlice(),
                           {{}, {static_cast<int32_t>(texture.width()), static_cast<int32_t>(texture.height()), 1}},
                           colorSlice(),
                           {{}, {static_cast<int32_t>(extent.width), static_cast<int32_t>(extent.height), 1}}};
    const bool copied = Scheduler::get().runNow([&](Batch& batch) {
        VkImage image = images[index];
        // Starting from the undefined layout discards the old contents, which is fine because the
        // blit covers the entire image.
        changeLayout(batch.commands, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const TransferLayout from{batch, *texture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
        vkCmdBlitImage(batch.commands, from.image, from.layout, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit,
                       VK_FILTER_LINEAR);
        changeLayout(batch.commands, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    });
    // The acquired image is never presented in this case. The error makes `show` clear `extent`,
    // so the next picture gets a new swapchain and the image goes with the old one.
    if (!copied)
        return VK_ERROR_DEVICE_LOST;
    // No wait semaphore is given, as `runNow` has returned only after the copy finished.
    return Scheduler::get().present({.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR,
                                     .swapchainCount = 1,
                                     .pSwapchains = handle.address(),
                                     .pImageIndices = &index});
}

} // namespace Korvalune::Platform
