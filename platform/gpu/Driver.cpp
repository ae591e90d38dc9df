/*
 * Sets up Vulkan for the process in one `Driver` object. The first call of `Driver::open` makes
 * the instance, picks a physical device, creates a logical device with one graphics queue, and
 * then the layouts and the sampler that pipelines share. Each step uses handles that the step
 * before stored in the driver, so their order is fixed and the first failure ends the chain.
 * Presenting, mirror clamping and debug labels are optional: their absence leaves a false flag or
 * a null function pointer and is not a failure.
 */
#include "platform/gpu/Driver.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace Korvalune::Platform {

namespace {

Driver theDriver;

bool holds(const std::vector<VkExtensionProperties>& extensions, std::string_view name) {
    return std::ranges::any_of(extensions, [&](const auto& extension) { return extension.extensionName == name; });
}

template <typename Function>
void load(Function& function, VkInstance instance, const char* name) {
    function = reinterpret_cast<Function>(vkGetInstanceProcAddr(instance, name));
}

// Asks only for extensions that are offered, because `vkCreateInstance` fails as a whole on an
// unknown one. A machine without a window system can thus still get an instance.
bool createInstance(Driver& driver) {
    const auto offered = enumerate<VkExtensionProperties>(vkEnumerateInstanceExtensionProperties, nullptr);
    std::vector<const char*> extensions;
    for (const char* name : {VK_EXT_DEBUG_UTILS_EXTENSION_NAME, VK_KHR_SURFACE_EXTENSION_NAME, "VK_KHR_xcb_surface",
                             "VK_KHR_xlib_surface", "VK_KHR_wayland_surface"}) {
        if (holds(offered, name))
            extensions.push_back(name);
    }
    const VkApplicationInfo application{
        .sType = VK_STRUCTURE_TYPE_APPLICATION_INFO, .pEngineName = "Korvalune", .apiVersion = VK_API_VERSION_1_3};
    const VkInstanceCreateInfo info{.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                    .pApplicationInfo = &application,
                                    .enabledExtensionCount = static_cast<uint32_t>(extensions.size()),
                                    .ppEnabledExtensionNames = extensions.data()};
    if (vkCreateInstance(&info, nullptr, &driver.instance) != VK_SUCCESS)
        return false;
    // This is half of the answer: `createDevice` clears the flag again when the chosen device has
    // no swapchain extension.
    driver.canPresent = holds(offered, VK_KHR_SURFACE_EXTENSION_NAME);
    // Without the extension these pointers stay null, which the code that emits names and labels
    // tests before it calls them.
    if (holds(offered, VK_EXT_DEBUG_UTILS_EXTENSION_NAME)) {
        load(driver.setObjectName, driver.instance, "vkSetDebugUtilsObjectNameEXT");
        load(driver.beginLabel, driver.instance, "vkCmdBeginDebugUtilsLabelEXT");
        load(driver.endLabel, driver.instance, "vkCmdEndDebugUtilsLabelEXT");
        load(driver.insertLabel, driver.instance, "vkCmdInsertDebugUtilsLabelEXT");
    }
    return true;
}

std::optional<uint32_t> graphicsQueueFamily(VkPhysicalDevice physical) {
    const auto families = enumerate<VkQueueFamilyProperties>(vkGetPhysicalDeviceQueueFamilyProperties, physical);
    for (uint32_t index = 0; index < families.size(); ++index) {
        if (families[index].queueFlags & VK_QUEUE_GRAPHICS_BIT)
            return index;
    }
    return std::nullopt;
}

std::vector<VkExtensionProperties> extensionsOf(VkPhysicalDevice physical) {
    return enumerate<VkExtensionProperties>(vkEnumerateDeviceExtensionProperties, physical, nullptr);
}

/// Higher is better; 0 is unusable.
int rank(VkPhysicalDevice physical) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physical, &properties);
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(physical, &features);
    // Sample rate shading is optional in Vulkan and `createDevice` turns it on, so a device
    // without it is ruled out here. Dynamic rendering needs no test, because version 1.3 makes it
    // mandatory.
    if (properties.apiVersion < VK_API_VERSION_1_3 || !features.sampleRateShading || !graphicsQueueFamily(physical) ||
        !holds(extensionsOf(physical), VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME))
        return 0;
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU)
        return 1;
    // Integrated, virtual and other kinds score 2, so a software renderer with its 1 wins only
    // when there is no usable GPU.
    return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ? 3 : 2;
}

bool createDevice(Driver& driver) {
    const auto candidates = enumerate<VkPhysicalDevice>(vkEnumeratePhysicalDevices, driver.instance);
    // Of equal ranks the first in the list wins: ranks 2, 3, 3 choose the second device. An empty
    // list gives `end`, which must be tested before the dereference.
    const auto best = std::ranges::max_element(candidates, {}, rank);
    if (best == candidates.end() || rank(*best) == 0)
        return false;
    driver.physical = *best;
    // The fallback 0 is not reached, since a device without a graphics family has rank 0 and was
    // turned away above.
    driver.queueFamily = graphicsQueueFamily(driver.physical).value_or(0);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(driver.physical, &properties);
    driver.limits = properties.limits;
    vkGetPhysicalDeviceMemoryProperties(driver.physical, &driver.memory);

    VkPhysicalDeviceVulkan12Features offered{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    VkPhysicalDeviceFeatures2 query{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, .pNext = &offered};
    vkGetPhysicalDeviceFeatures2(driver.physical, &query);
    // Passed on to `features12` below, because asking for a feature that the device does not offer
    // makes `vkCreateDevice` fail.
    driver.hasMirrorClamp = offered.samplerMirrorClampToEdge;
    driver.canPresent = driver.canPresent && holds(extensionsOf(driver.physical), VK_KHR_SWAPCHAIN_EXTENSION_NAME);

    VkPhysicalDeviceVulkan13Features features13{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
                                                .dynamicRendering = VK_TRUE};
    const VkPhysicalDeviceVulkan12Features features12{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES,
                                                      .pNext = &features13,
                                                      .samplerMirrorClampToEdge = driver.hasMirrorClamp};
    const VkPhysicalDeviceFeatures features{.robustBufferAccess = VK_TRUE, .sampleRateShading = VK_TRUE};
    const float priority = 1;
    const VkDeviceQueueCreateInfo queue{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                        .queueFamilyIndex = driver.queueFamily,
                                        .queueCount = 1,
                                        .pQueuePriorities = &priority};
    // The order matters: the count below is 1 or 2, so the swapchain extension has to come last to
    // be left out when presenting is impossible.
    const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME, VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    const VkDeviceCreateInfo info{.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                  .pNext = &features12,
                                  .queueCreateInfoCount = 1,
                                  .pQueueCreateInfos = &queue,
                                  .enabledExtensionCount = driver.canPresent ? 2u : 1u,
                                  .ppEnabledExtensionNames = extensions,
                                  .pEnabledFeatures = &features};
    if (vkCreateDevice(driver.physical, &info, nullptr, &driver.device) != VK_SUCCESS)
        return false;
    vkGetDeviceQueue(driver.device, driver.queueFamily, 0, &driver.queue);
    driver.pushDescriptors = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(
        vkGetDeviceProcAddr(driver.device, "vkCmdPushDescriptorSetKHR"));
    return true;
}

bool createSharedObjects(Driver& driver) {
    VkDescriptorSetLayoutBinding bindings[kBindingCount];
    for (uint32_t binding = 0; binding < kBindingCount; ++binding) {
        // Bindings 1 to 4 go to the vertex stage, 0 and 5 to 10 to the fragment stage. Binding 0
        // needs its own test because it lies below `kFragmentBufferBinding` and yet is a fragment
        // sampler.
        const bool forVertices = binding != kConstantSamplerBinding && binding < kFragmentBufferBinding;
        bindings[binding] = {binding, descriptorType(binding), 1,
                             forVertices ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT};
    }
    const VkDescriptorSetLayoutCreateInfo set{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
                                              .flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
                                              .bindingCount = kBindingCount,
                                              .pBindings = bindings};
    // Only the address of `driver.bindings` is taken here. The handle is still null and is filled
    // in by the first call of the return statement, which must therefore stay ahead of the second.
    const VkPipelineLayoutCreateInfo layout{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, .setLayoutCount = 1, .pSetLayouts = &driver.bindings};
    const VkSamplerCreateInfo sampler{.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                      .magFilter = VK_FILTER_LINEAR,
                                      .minFilter = VK_FILTER_LINEAR,
                                      .addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                      .addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE};
    return vkCreateDescriptorSetLayout(driver.device, &set, nullptr, &driver.bindings) == VK_SUCCESS &&
           vkCreatePipelineLayout(driver.device, &layout, nullptr, &driver.pipelineLayout) == VK_SUCCESS &&
           vkCreateSampler(driver.device, &sampler, nullptr, &driver.constantSampler) == VK_SUCCESS;
}

} // namespace

const Driver* Driver::open() {
    // A static local is initialised once, and other threads that arrive meanwhile wait for it. A
    // failure is kept as well, so later calls return null without a new attempt. `exiting` is read
    // on every call, so a working driver is no longer handed out once the process exits.
    static const bool usable = createInstance(theDriver) && createDevice(theDriver) && createSharedObjects(theDriver);
    return usable && !exiting ? &theDriver : nullptr;
}

const Driver& Driver::get() {
    return theDriver;
}

void Driver::setName(VkObjectType type, const void* handle, const char* name) const {
    const VkDebugUtilsObjectNameInfoEXT info{.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT,
                                             .objectType = type,
                                             .objectHandle = reinterpret_cast<uintptr_t>(handle),
                                             .pObjectName = name};
    // Without the debug extension, without a name or during exit this does nothing, so callers
    // need no test of their own.
    if (setObjectName && name && !exiting)
        setObjectName(device, &info);
}

} // namespace Korvalune::Platform
