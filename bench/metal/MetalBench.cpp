/*
 * Compares the CPU time of encoding a frame of 10,000 rectangles through the draw device with a
 * bare Vulkan loop drawing the same ones. Both sides take their geometry from `rects`, and the
 * bare one borrows the library's instance and shader functions. `encodeOurs` opens and closes
 * frames through the library and checks one pixel at the end. `encodeBare` builds a `BareVulkan`
 * once, then alternates `waitForFrame`, which is not timed, with `encodeFrame`. The wait must come
 * first, because all frames share one command buffer and one block of mapped memory.
 */
#include "bench/support/Comparison.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IMetal.h"
#include "graphics/metal/shaders/ShaderSection.h"
#include "platform/gpu/MTLDevice.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

// The host's side of drawing on the GPU: the time that the drawing thread spends encoding a frame, against a bare loop
// that records the same draws with Vulkan on the same driver. The GPU's own work runs on other threads.

namespace Korvalune::Bench {
namespace {

using namespace Graphics;

constexpr uint32 kSide = 256;
constexpr int kRects = 10000;

// Position and size are in pixels. The colour holds alpha in its top byte, then red, green and
// blue.
struct Rect {
    float x, y, width, height;
    Color color;
};

/// The same rectangles for both sides: all different, in different colours.
const std::vector<Rect>& rects() {
    // Built on the first call and shared from then on, so both sides read one and the same list.
    static const std::vector<Rect> made = [] {
        std::vector<Rect> all;
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps, so the sequence is well defined, and the fixed seed makes it
        // the same in every run.
        const auto next = [&seed] { return seed = seed * 1664525 + 1013904223; };
        for (int i = 0; i < kRects; ++i) {
            // Positions run from 0 to 239 and sizes from 1 to 16, so the furthest edge is 239 + 16
            // = 255 and no rectangle leaves the target.
            const auto x = static_cast<float>(next() % (kSide - 16)), y = static_cast<float>(next() % (kSide - 16));
            // The shift leaves 24 random bits for the colour, which cannot touch the alpha byte,
            // so all rectangles are opaque.
            all.push_back({x, y, static_cast<float>(1 + next() % 16), static_cast<float>(1 + next() % 16),
                           0xFF000000 | (next() >> 8)});
        }
        return all;
    }();
    return made;
}

// Turns a failed step of the setup into an exception that names the step.
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

void encodeOurs(benchmark::State& state) {
    const auto factory = adopt(createGraphicsFactory("default"));
    const auto gpu = adopt(MTLCreateSystemDefaultDevice());
    const auto metal = query<IMetalFactory>(factory);
    check(metal && gpu, "no Metal factory or no GPU");
    const auto target = adopt(metal->createBackBufferTexture(gpu.get(), kSide, kSide, MTLPixelFormatBGRA8Unorm));
    const auto device = adopt(metal->createDrawDevice(target.get(), 1));
    const auto frames = query<IMetalDrawDevice>(device);
    // The bare pipeline draws plain triangles with one sample, so the library is kept from
    // smoothing edges as well.
    query<IMetalDebugDrawDevice>(device)->setAntialiasing(false);
    for (auto _ : state) {
        // Waits, without using the CPU, for the frame before.
        if (frames->beginFrame() != resultOk)
            state.SkipWithError("no frame");
        for (const Rect& rect : rects()) {
            device->setBrushColor(rect.color);
            device->drawRect({rect.x, rect.y, rect.width, rect.height}, kFill);
        }
        frames->endFrame(nullptr);
    }
    // The last rectangle lies on top.
    const Rect& last = rects().back();
    // Rectangles are opaque and at least one pixel wide and high, so the top left pixel of the
    // last one must hold exactly its colour. The BGRA bytes read as a little-endian integer have
    // the layout of `Color`: 0xFF203040 lies in memory as 40 30 20 FF.
    uint32_t pixel = 0;
    if (!target->getTexture()->getBytes(&pixel, 4, {{size_t(last.x), size_t(last.y)}, {1, 1}}) || pixel != last.color)
        state.SkipWithError("the rectangles were not drawn");
}

/// A Vulkan device of its own on the driver that the library uses, with one pipeline from the library's colour-fill
/// functions, and a render target.
class BareVulkan {
public:
    // The order of the steps matters. Choosing the physical device also fixes the queue family and
    // the storage alignment, the device is needed by all that follows, and the command pool needs
    // both the device and the family.
    BareVulkan() {
        const auto library = adopt(MTLCreateSystemDefaultDevice());
        check(library != nullptr, "no GPU");
        // The instance stays the library's: it serves to find a physical device and is not
        // destroyed here.
        auto* instance = static_cast<VkInstance>(korvaluneGetVulkanInstance(library.get()));
        choosePhysicalDevice(instance);
        createDevice();
        createPipeline();
        createTarget();
        // Without the flag that lets single buffers be reset, the command buffer is recycled by
        // resetting the whole pool, as `encodeFrame` does.
        const VkCommandPoolCreateInfo pool{.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                           .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
                                           .queueFamilyIndex = family};
        check(vkCreateCommandPool(device, &pool, nullptr, &commandPool) == VK_SUCCESS, "command pool");
        const VkCommandBufferAllocateInfo buffer{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                 .commandPool = commandPool,
                                                 .commandBufferCount = 1};
        check(vkAllocateCommandBuffers(device, &buffer, &commands) == VK_SUCCESS, "command buffer");
        // Created signalled, because the first `waitForFrame` comes before any submission and
        // would otherwise wait forever.
        const VkFenceCreateInfo signalled{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO,
                                          .flags = VK_FENCE_CREATE_SIGNALED_BIT};
        check(vkCreateFence(device, &signalled, nullptr, &fence) == VK_SUCCESS, "fence");
    }

    ~BareVulkan() {
        // The last frame may still be running, and objects in use by the GPU must not be
        // destroyed.
        vkDeviceWaitIdle(device);
        vkDestroyFence(device, fence, nullptr);
        vkDestroyCommandPool(device, commandPool, nullptr);
        vkDestroyImageView(device, view, nullptr);
        vkDestroyImage(device, image, nullptr);
        vkDestroyBuffer(device, staging, nullptr);
        // Freed after the image and the buffer that are bound to it. Freeing also ends the mapping
        // of the staging memory.
        for (VkDeviceMemory memory : memories)
            vkFreeMemory(device, memory, nullptr);
        vkDestroyPipeline(device, pipeline, nullptr);
        vkDestroyPipelineLayout(device, layout, nullptr);
        vkDestroyDescriptorSetLayout(device, bindings, nullptr);
        vkDestroyDevice(device, nullptr);
    }

    /// One frame: each rectangle's vertices and colour are written to mapped memory and drawn with their own bindings.
    void waitForFrame() { vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX); }

    // Call it only after `waitForFrame`: it resets the fence and the command pool and overwrites
    // mapped memory, none of which is allowed while the GPU still works on the frame before.
    void encodeFrame() {
        vkResetFences(device, 1, &fence);
        vkResetCommandPool(device, commandPool, 0);
        const VkCommandBufferBeginInfo begin{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                             .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
        vkBeginCommandBuffer(commands, &begin);
        // Makes the colour writes of earlier frames visible to this one, which loads the target
        // and blends onto it. The image stays in the general layout, so no image barrier is
        // needed.
        const VkMemoryBarrier everything{.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER,
                                         .srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT,
                                         .dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
                             &everything, 0, nullptr, 0, nullptr);
        const VkRenderingAttachmentInfo color{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                              .imageView = view,
                                              .imageLayout = VK_IMAGE_LAYOUT_GENERAL,
                                              .loadOp = VK_ATTACHMENT_LOAD_OP_LOAD,
                                              .storeOp = VK_ATTACHMENT_STORE_OP_STORE};
        const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                        .renderArea = {{}, {kSide, kSide}},
                                        .layerCount = 1,
                                        .colorAttachmentCount = 1,
                                        .pColorAttachments = &color};
        vkCmdBeginRendering(commands, &rendering);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        // The negative height turns the y axis over: clip coordinate 1 lands on row 256 - 256 * (1
        // + 1) / 2 = 0, the top, and -1 lands on 256.
        const VkViewport viewport{0, kSide, kSide, -float(kSide), 0, 1};
        vkCmdSetViewport(commands, 0, 1, &viewport);
        const VkRect2D scissor{{}, {kSide, kSide}};
        vkCmdSetScissor(commands, 0, 1, &scissor);

        // Counts from 0 again in each frame, so a frame writes over the data of the one before.
        size_t used = 0;
        // Hands out the mapped memory piece by piece: rounds the offset up to the alignment,
        // copies the bytes there and returns the range for binding. With an alignment of 16, the
        // first 24 bytes lie at 0, and the next piece starts at (24 + 15) / 16 * 16 = 32.
        const auto place = [&](const void* bytes, size_t length, size_t alignment) {
            used = (used + alignment - 1) / alignment * alignment;
            std::memcpy(mapped + used, bytes, length);
            const VkDescriptorBufferInfo range{staging, used, length};
            used += length;
            return range;
        };
        // Moved by -128 and scaled by 2 / 256, pixel 0 becomes -1 and pixel 256 becomes 1. The
        // scale of y has the opposite sign, so row 0 becomes 1, which the viewport above puts at
        // the top.
        const float perFrame[6] = {1, 0, -float(kSide) / 2, -float(kSide) / 2, 2.0f / kSide, -2.0f / kSide};
        const float transform[6] = {1, 0, 0, 1, 0, 0};
        const VkDescriptorBufferInfo frameRange = place(perFrame, sizeof perFrame, storageAlignment);
        const VkDescriptorBufferInfo transformRange = place(transform, sizeof transform, storageAlignment);
        // Pushed once for the whole frame. The pushes in the loop replace binding 5 alone, and
        // these two stay in force because the layout is the same.
        const VkWriteDescriptorSet shared[] = {{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                                .dstBinding = 1,
                                                .descriptorCount = 1,
                                                .descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
                                                .pBufferInfo = &frameRange},
                                               {.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                                .dstBinding = 2,
                                                .descriptorCount = 1,
                                                .descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
                                                .pBufferInfo = &transformRange}};
        pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 2, shared);
        for (const Rect& rect : rects()) {
            const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
            // Two triangles that share the diagonal from the bottom right to the top left corner,
            // as x and y pairs: 6 vertices in 48 bytes.
            const float vertices[12] = {x1, y1, x1, y0, x0, y0, x1, y1, x0, y0, x0, y1};
            // Each rectangle needs memory of its own, since the GPU reads it only after the whole
            // frame has been recorded.
            const VkDescriptorBufferInfo vertexRange = place(vertices, sizeof vertices, 16);
            vkCmdBindVertexBuffers(commands, 0, 1, &staging, &vertexRange.offset);
            // Splits the colour into fractions in the order red, green, blue, alpha: 0xFF203040
            // gives 32/255, 48/255 and 64/255. Alpha can be a constant because `rects` makes
            // opaque colours only.
            const float rgba[4] = {float(rect.color >> 16 & 0xFF) / 255, float(rect.color >> 8 & 0xFF) / 255,
                                   float(rect.color & 0xFF) / 255, 1};
            const VkDescriptorBufferInfo colorRange = place(rgba, sizeof rgba, storageAlignment);
            const VkWriteDescriptorSet colour{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                              .dstBinding = 5,
                                              .descriptorCount = 1,
                                              .descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
                                              .pBufferInfo = &colorRange};
            // Recorded into the command buffer, so there are no descriptor sets to allocate or to
            // keep alive for each draw.
            pushDescriptors(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &colour);
            vkCmdDraw(commands, 6, 1, 0, 0);
        }
        vkCmdEndRendering(commands);
        vkEndCommandBuffer(commands);
        const VkSubmitInfo submit{
            .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &commands};
        // The fence is signalled when the GPU has finished, which is what the next `waitForFrame`
        // waits for.
        vkQueueSubmit(queue, 1, &submit, fence);
    }

private:
    // Must cover all that `place` hands out in one frame. A rectangle takes 48 bytes of vertices
    // and 16 of colour, so 10,000 need about 640,000 bytes at an alignment of 16, and about
    // 2,560,000 at 256. Raise it along with `kRects` or the data per draw.
    static constexpr VkDeviceSize kStagingBytes = VkDeviceSize{8} << 20;

    void choosePhysicalDevice(VkInstance instance) {
        uint32_t count = 0;
        // The first call only asks for the number, the second fills the list.
        vkEnumeratePhysicalDevices(instance, &count, nullptr);
        std::vector<VkPhysicalDevice> devices(count);
        vkEnumeratePhysicalDevices(instance, &count, devices.data());
        // The library's own preference: a discrete GPU, then an integrated one, then the CPU.
        int best = 0;
        for (VkPhysicalDevice candidate : devices) {
            VkPhysicalDeviceProperties properties;
            vkGetPhysicalDeviceProperties(candidate, &properties);
            // Rank 0 rules a device out: `createDevice` relies on dynamic rendering, which is part
            // of the core from Vulkan 1.3. Other kinds of device, the CPU among them, get 1.
            const int rank = properties.apiVersion < VK_API_VERSION_1_3                        ? 0
                             : properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU   ? 3
                             : properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU ? 2
                                                                                               : 1;
            // A strict comparison, so the first of several equal devices wins.
            if (rank > best) {
                best = rank;
                physical = candidate;
                // Belongs to the chosen device, hence set along with it. A smaller limit is raised
                // to 16.
                storageAlignment = std::max<size_t>(properties.limits.minStorageBufferOffsetAlignment, 16);
            }
        }
        check(best > 0, "no Vulkan 1.3 device");
        uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, nullptr);
        std::vector<VkQueueFamilyProperties> properties(families);
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, properties.data());
        // Takes the first family that can draw; the search starts from the field's initial 0.
        while (family < families && !(properties[family].queueFlags & VK_QUEUE_GRAPHICS_BIT))
            ++family;
        check(family < families, "no graphics queue");
    }

    void createDevice() {
        // Dynamic rendering has to be enabled explicitly. It lets `encodeFrame` name its
        // attachment directly, without render pass or framebuffer objects.
        VkPhysicalDeviceVulkan13Features features13{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
                                                    .dynamicRendering = VK_TRUE};
        const float priority = 1;
        const VkDeviceQueueCreateInfo queueInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                                .queueFamilyIndex = family,
                                                .queueCount = 1,
                                                .pQueuePriorities = &priority};
        const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
        const VkDeviceCreateInfo info{.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                      .pNext = &features13,
                                      .queueCreateInfoCount = 1,
                                      .pQueueCreateInfos = &queueInfo,
                                      .enabledExtensionCount = 1,
                                      .ppEnabledExtensionNames = extensions};
        check(vkCreateDevice(physical, &info, nullptr, &device) == VK_SUCCESS, "device");
        vkGetDeviceQueue(device, family, 0, &queue);
        // A command of an extension has to be fetched from the device, and the extension must have
        // been enabled above for this to give a function.
        pushDescriptors =
            reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(device, "vkCmdPushDescriptorSetKHR"));
        check(pushDescriptors != nullptr, "push descriptors");
    }

    /// The SPIR-V of one function of the library's own container.
    static std::vector<uint32_t> codeOf(std::string_view name) {
        // After 4 leading bytes the section is a run of records: a name field of 32 bytes, a
        // length of 4 bytes, then the code. A first record at 4 with 1,000 bytes of code puts the
        // next at 4 + 36 + 1,000 = 1,040.
        constexpr size_t kNameBytes = 32;
        const auto section = Metal::getShaderSection();
        const auto* bytes = reinterpret_cast<const char*>(section.data());
        for (size_t at = 4; at + kNameBytes + 4 <= section.size();) {
            uint32_t length;
            // Copied out, since a record need not start at an address aligned for an integer.
            std::memcpy(&length, bytes + at + kNameBytes, 4);
            // Reads the name up to its first zero byte, so a name in the section has to be shorter
            // than its field.
            if (std::string_view{bytes + at} == name) {
                // Vulkan takes the code as 32-bit words, which the vector also aligns.
                std::vector<uint32_t> code(length / 4);
                std::memcpy(code.data(), bytes + at + kNameBytes + 4, length);
                return code;
            }
            at += kNameBytes + 4 + length;
        }
        throw std::runtime_error("the library holds no such function");
    }

    // The caller destroys the module. The code can go at once, because Vulkan keeps no pointer to
    // it after creation.
    VkShaderModule module(std::string_view name) {
        const std::vector<uint32_t> code = codeOf(name);
        const VkShaderModuleCreateInfo info{
            .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, .codeSize = code.size() * 4, .pCode = code.data()};
        VkShaderModule made;
        check(vkCreateShaderModule(device, &info, nullptr, &made) == VK_SUCCESS, "shader module");
        return made;
    }

    void createPipeline() {
        // The binding numbers must agree with the shader functions and with what `encodeFrame`
        // pushes: 1 and 2 for the vertex stage, 5 for the fragment stage.
        const VkDescriptorSetLayoutBinding slots[] = {
            {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT},
            {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT},
            {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT}};
        // The flag is what permits pushing descriptors straight into the command buffer; sets of
        // such a layout cannot be allocated from a pool.
        const VkDescriptorSetLayoutCreateInfo set{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
                                                  .flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
                                                  .bindingCount = 3,
                                                  .pBindings = slots};
        check(vkCreateDescriptorSetLayout(device, &set, nullptr, &bindings) == VK_SUCCESS, "set layout");
        const VkPipelineLayoutCreateInfo layoutInfo{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, .setLayoutCount = 1, .pSetLayouts = &bindings};
        check(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout) == VK_SUCCESS, "pipeline layout");

        const VkShaderModule vertex = module("vtxColorFill"), fragment = module("fragColorFill");
        const VkPipelineShaderStageCreateInfo stages[] = {{.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                           .stage = VK_SHADER_STAGE_VERTEX_BIT,
                                                           .module = vertex,
                                                           .pName = "main"},
                                                          {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                                                           .stage = VK_SHADER_STAGE_FRAGMENT_BIT,
                                                           .module = fragment,
                                                           .pName = "main"}};
        // One vertex is two floats, 8 bytes, which matches the array that `encodeFrame` writes.
        const VkVertexInputBindingDescription binding{0, 8, VK_VERTEX_INPUT_RATE_VERTEX};
        const VkVertexInputAttributeDescription attribute{0, 0, VK_FORMAT_R32G32_SFLOAT, 0};
        const VkPipelineVertexInputStateCreateInfo input{.sType =
                                                             VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
                                                         .vertexBindingDescriptionCount = 1,
                                                         .pVertexBindingDescriptions = &binding,
                                                         .vertexAttributeDescriptionCount = 1,
                                                         .pVertexAttributeDescriptions = &attribute};
        const VkPipelineInputAssemblyStateCreateInfo assembly{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
            .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST};
        // Only the counts are given, because viewport and scissor are dynamic and set while
        // recording.
        const VkPipelineViewportStateCreateInfo viewports{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, .viewportCount = 1, .scissorCount = 1};
        // The cull mode left at zero means no culling, so neither the winding of the triangles nor
        // the flipped viewport can make them vanish.
        const VkPipelineRasterizationStateCreateInfo raster{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
            .polygonMode = VK_POLYGON_MODE_FILL,
            .lineWidth = 1};
        const VkPipelineMultisampleStateCreateInfo samples{.sType =
                                                               VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
                                                           .rasterizationSamples = VK_SAMPLE_COUNT_1_BIT};
        // Source over destination for the colour. With an alpha of 1 the source simply replaces
        // what lies below, but the blending stays part of the pipeline.
        const VkPipelineColorBlendAttachmentState blend{.blendEnable = VK_TRUE,
                                                        .srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA,
                                                        .dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
                                                        .srcAlphaBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA,
                                                        .dstAlphaBlendFactor = VK_BLEND_FACTOR_DST_ALPHA,
                                                        .colorWriteMask = 0xF};
        const VkPipelineColorBlendStateCreateInfo blending{.sType =
                                                               VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                           .attachmentCount = 1,
                                                           .pAttachments = &blend};
        const VkDynamicState dynamic[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        const VkPipelineDynamicStateCreateInfo dynamics{.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
                                                        .dynamicStateCount = 2,
                                                        .pDynamicStates = dynamic};
        const VkFormat format = VK_FORMAT_B8G8R8A8_UNORM;
        // Stands in for a render pass: the pipeline has to know the attachment's format, which
        // must be that of the image from `createTarget`.
        const VkPipelineRenderingCreateInfo target{.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
                                                   .colorAttachmentCount = 1,
                                                   .pColorAttachmentFormats = &format};
        const VkGraphicsPipelineCreateInfo info{.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                                .pNext = &target,
                                                .stageCount = 2,
                                                .pStages = stages,
                                                .pVertexInputState = &input,
                                                .pInputAssemblyState = &assembly,
                                                .pViewportState = &viewports,
                                                .pRasterizationState = &raster,
                                                .pMultisampleState = &samples,
                                                .pColorBlendState = &blending,
                                                .pDynamicState = &dynamics,
                                                .layout = layout};
        // The result is checked only after the modules are destroyed, so they are released on
        // failure too. A finished pipeline no longer needs them.
        const bool made = vkCreateGraphicsPipelines(device, nullptr, 1, &info, nullptr, &pipeline) == VK_SUCCESS;
        vkDestroyShaderModule(device, vertex, nullptr);
        vkDestroyShaderModule(device, fragment, nullptr);
        check(made, "pipeline");
    }

    // Takes the first memory type that the resource permits and that has all the wanted
    // properties. Type bits of 0b0110, for instance, leave only types 1 and 2 to look at.
    VkDeviceMemory allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags wanted) {
        VkPhysicalDeviceMemoryProperties properties;
        vkGetPhysicalDeviceMemoryProperties(physical, &properties);
        for (uint32_t type = 0; type < properties.memoryTypeCount; ++type) {
            if (requirements.memoryTypeBits & (1u << type) &&
                (properties.memoryTypes[type].propertyFlags & wanted) == wanted) {
                const VkMemoryAllocateInfo info{.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
                                                .allocationSize = requirements.size,
                                                .memoryTypeIndex = type};
                VkDeviceMemory memory;
                check(vkAllocateMemory(device, &info, nullptr, &memory) == VK_SUCCESS, "memory");
                // Remembered here, so the destructor frees it and callers must not.
                return memories.emplace_back(memory);
            }
        }
        throw std::runtime_error("no memory of that kind");
    }

    void createTarget() {
        const VkImageCreateInfo info{.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                     .imageType = VK_IMAGE_TYPE_2D,
                                     .format = VK_FORMAT_B8G8R8A8_UNORM,
                                     .extent = {kSide, kSide, 1},
                                     .mipLevels = 1,
                                     .arrayLayers = 1,
                                     .samples = VK_SAMPLE_COUNT_1_BIT,
                                     .usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT};
        check(vkCreateImage(device, &info, nullptr, &image) == VK_SUCCESS, "image");
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(device, image, &requirements);
        // The memory has to be bound before a view of the image is made.
        vkBindImageMemory(device, image, allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT), 0);
        const VkImageViewCreateInfo viewInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                             .image = image,
                                             .viewType = VK_IMAGE_VIEW_TYPE_2D,
                                             .format = VK_FORMAT_B8G8R8A8_UNORM,
                                             .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
        check(vkCreateImageView(device, &viewInfo, nullptr, &view) == VK_SUCCESS, "image view");

        // One buffer serves both purposes, as vertices and shader data are placed in it side by
        // side.
        const VkBufferCreateInfo bufferInfo{.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                            .size = kStagingBytes,
                                            .usage =
                                                VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT};
        check(vkCreateBuffer(device, &bufferInfo, nullptr, &staging) == VK_SUCCESS, "buffer");
        vkGetBufferMemoryRequirements(device, staging, &requirements);
        // Coherent memory makes the plain copies in `encodeFrame` visible to the GPU without a
        // flush.
        const VkDeviceMemory memory =
            allocate(requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        vkBindBufferMemory(device, staging, memory, 0);
        void* address = nullptr;
        // Stays mapped for the life of the object, so no frame pays for mapping.
        check(vkMapMemory(device, memory, 0, kStagingBytes, 0, &address) == VK_SUCCESS, "mapping");
        mapped = static_cast<std::byte*>(address);

        // Once into the general layout, in which the frames leave it.
        VkCommandPool pool;
        // A pool of its own, as the constructor creates `commandPool` only after this method.
        const VkCommandPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                               .queueFamilyIndex = family};
        check(vkCreateCommandPool(device, &poolInfo, nullptr, &pool) == VK_SUCCESS, "command pool");
        VkCommandBuffer once;
        const VkCommandBufferAllocateInfo allocation{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, .commandPool = pool, .commandBufferCount = 1};
        vkAllocateCommandBuffers(device, &allocation, &once);
        const VkCommandBufferBeginInfo begin{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        vkBeginCommandBuffer(once, &begin);
        // Coming from the undefined layout discards the content, which is no loss for an image
        // that nothing has drawn to yet.
        const VkImageMemoryBarrier toGeneral{.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
                                             .dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                             .oldLayout = VK_IMAGE_LAYOUT_UNDEFINED,
                                             .newLayout = VK_IMAGE_LAYOUT_GENERAL,
                                             .image = image,
                                             .subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
        vkCmdPipelineBarrier(once, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr,
                             0, nullptr, 1, &toGeneral);
        vkEndCommandBuffer(once);
        const VkSubmitInfo submit{
            .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &once};
        vkQueueSubmit(queue, 1, &submit, nullptr);
        // The commands must have finished before their pool goes, which takes `once` with it.
        vkQueueWaitIdle(queue);
        vkDestroyCommandPool(device, pool, nullptr);
    }

    VkPhysicalDevice physical{};
    uint32_t family = 0;
    size_t storageAlignment = 16;
    VkDevice device{};
    VkQueue queue{};
    PFN_vkCmdPushDescriptorSetKHR pushDescriptors{};
    VkDescriptorSetLayout bindings{};
    VkPipelineLayout layout{};
    VkPipeline pipeline{};
    // Owns the blocks from `allocate`, for the image and for the staging buffer.
    std::vector<VkDeviceMemory> memories;
    VkImage image{};
    VkImageView view{};
    VkBuffer staging{};
    // The start of the staging buffer, which is bound at offset 0, so an offset from here is also
    // the offset to bind.
    std::byte* mapped = nullptr;
    VkCommandPool commandPool{};
    VkCommandBuffer commands{};
    VkFence fence{};
};

void encodeBare(benchmark::State& state) {
    // Built before the loop, so the setup of the device and pipeline is not timed.
    BareVulkan vulkan;
    for (auto _ : state) {
        // The driver may spin while it waits, which the library's frames do not.
        state.PauseTiming();
        // Also makes it lawful for `encodeFrame` to reuse the fence, the pool and the memory.
        vulkan.waitForFrame();
        state.ResumeTiming();
        vulkan.encodeFrame();
    }
}

} // namespace

void registerComparisons() {
    // The library may take at most twice as long as the bare loop.
    compare("encode a frame of 10,000 filled rectangles", timesAsLong(2), encodeOurs, encodeBare);
}

} // namespace Korvalune::Bench
