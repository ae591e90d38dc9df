/*
 * Turns shader containers, sampler descriptors and pipeline descriptors into Vulkan objects.
 * createLibrary checks a container and keeps each function's SPIR-V words by name;
 * newFunctionWithName makes a shader module from them on request; VulkanPipeline::create joins a
 * vertex and a fragment module with fixed state and the driver's shared pipeline layout. The
 * toVulkan overloads translate single settings and fall back to a default for values they do not
 * list. Failures come back as null, with a description where the caller can pass an error string.
 */
#include "platform/gpu/VulkanPipeline.h"

#include "platform/gpu/VulkanTexture.h"

#include <cstring>
#include <map>

namespace Korvalune::Platform {

namespace {

// Compared as a word in the processor's own byte order, so SPIR-V stored in the opposite order is
// refused.
constexpr uint32_t kSpirvMagic = 0x07230203;
constexpr std::string_view kContainerMagic = "KVSL";

// Copied straight out of the container, so this layout is the file format: 32 bytes of name, then
// a 4-byte size, 36 in all. A change here makes existing libraries unreadable.
struct FunctionHeader {
    char name[32];
    uint32_t size;
};

struct VulkanFunction final : MTLFunction {
    Owned<VkShaderModule, vkDestroyShaderModule> module;
};

// Keeps the code and not the modules: each request builds a new module, which the returned
// function owns, so functions can outlive the library.
struct VulkanLibrary final : MTLLibrary {
    IPtr<MTLFunction> newFunctionWithName(std::string_view name) override {
        const auto found = functions.find(name);
        if (found == functions.end())
            return nullptr;
        const std::vector<uint32_t>& code = found->second;
        auto function = makeOwned<VulkanFunction>();
        // codeSize is in bytes while the vector counts words: 50 words give 200.
        const VkShaderModuleCreateInfo info{.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                            .codeSize = code.size() * sizeof(uint32_t),
                                            .pCode = code.data()};
        return function->module.create(vkCreateShaderModule, info) ? function : nullptr;
    }

    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, std::vector<uint32_t>, std::less<>> functions;
};

VkSamplerAddressMode toVulkan(MTLSamplerAddressMode mode) {
    switch (mode) {
    case MTLSamplerAddressModeMirrorClampToEdge:
        // Plain clamping differs only for negative coordinates.
        return Driver::get().hasMirrorClamp ? VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE
                                            : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case MTLSamplerAddressModeRepeat:
        return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    // The border colour this relies on is set in VulkanSampler::create, where it is transparent
    // black.
    case MTLSamplerAddressModeClampToZero:
        return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    default:
        return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}

// A format other than UInt and Float3 is read as two floats, so a new vertex format needs its own
// case here.
VkFormat toVulkan(MTLVertexFormat format) {
    if (format == MTLVertexFormatUInt)
        return VK_FORMAT_R32_UINT;
    return format == MTLVertexFormatFloat3 ? VK_FORMAT_R32G32B32_SFLOAT : VK_FORMAT_R32G32_SFLOAT;
}

VkBlendFactor toVulkan(MTLBlendFactor factor) {
    switch (factor) {
    case MTLBlendFactorOne:
        return VK_BLEND_FACTOR_ONE;
    case MTLBlendFactorSourceAlpha:
        return VK_BLEND_FACTOR_SRC_ALPHA;
    case MTLBlendFactorOneMinusSourceAlpha:
        return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case MTLBlendFactorDestinationAlpha:
        return VK_BLEND_FACTOR_DST_ALPHA;
    default:
        return VK_BLEND_FACTOR_ZERO;
    }
}

// The cast is unchecked: the function must come from a VulkanLibrary. The result holds a bare
// module handle, so the function must live until the pipeline is made, and its SPIR-V must name
// its entry point main.
VkPipelineShaderStageCreateInfo stageOf(const MTLFunction& function, VkShaderStageFlagBits stage) {
    return {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
            .stage = stage,
            .module = static_cast<const VulkanFunction&>(function).module,
            .pName = "main"};
}

} // namespace

// Walks the container as magic, then header and code in turn. With a 4-byte magic, a first
// function of 200 code bytes ends at 4 + 36 + 200 = 240, where the next header starts. One bad
// entry fails the whole library, and the functions already read are dropped. A container with the
// magic alone gives a library without functions.
IPtr<MTLLibrary> createLibrary(std::span<const std::byte> container, std::string* error) {
    if (container.size() < kContainerMagic.size() ||
        std::memcmp(container.data(), kContainerMagic.data(), kContainerMagic.size()) != 0)
        return fail(error, "not a shader library");
    auto library = makeOwned<VulkanLibrary>();
    for (auto rest = container.subspan(kContainerMagic.size()); !rest.empty();) {
        FunctionHeader header;
        if (rest.size() < sizeof header)
            return fail(error, "the shader library is cut short");
        // The header may lie at an address not aligned for its fields, so it is copied out and not
        // read in place.
        std::memcpy(&header, rest.data(), sizeof header);
        rest = rest.subspan(sizeof header);
        // Zero is refused too, because code[0] is read below. The comparison with what is left
        // keeps the copy and the subspan inside the container.
        if (header.size == 0 || header.size % sizeof(uint32_t) != 0 || header.size > rest.size())
            return fail(error, "the shader library is cut short");
        std::vector<uint32_t> code(header.size / sizeof(uint32_t));
        std::memcpy(code.data(), rest.data(), header.size);
        rest = rest.subspan(header.size);
        if (code[0] != kSpirvMagic)
            return fail(error, "a shader function is not SPIR-V");
        // A name that fills all 32 bytes has no terminator, hence the bounded length. If a name
        // occurs twice, the later function replaces the earlier.
        library->functions[{header.name, strnlen(header.name, sizeof header.name)}] = std::move(code);
    }
    return library;
}

IPtr<VulkanSampler> VulkanSampler::create(const MTLSamplerDescriptor& descriptor) {
    const VkFilter filter = descriptor.filter == MTLSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    // Fields left out are zero, which in Vulkan means no anisotropy, no comparison and a level of
    // detail held at 0. That suits images with a single mip level.
    const VkSamplerCreateInfo info{.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                   .magFilter = filter,
                                   .minFilter = filter,
                                   .addressModeU = toVulkan(descriptor.addressMode),
                                   .addressModeV = toVulkan(descriptor.addressMode),
                                   .borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK};
    auto sampler = makeOwned<VulkanSampler>();
    return sampler->handle.create(vkCreateSampler, info) ? sampler : nullptr;
}

IPtr<VulkanPipeline> VulkanPipeline::create(const MTLRenderPipelineDescriptor& descriptor, std::string* error) {
    const Driver& driver = Driver::get();
    if (!descriptor.vertexFunction || !descriptor.fragmentFunction)
        return fail(error, "a shader function is missing");
    // Vulkan's sample count flags have the value of the count they stand for, so a checked 1 or 4
    // can be cast to the flag further down.
    const VkFormat format = Platform::toVulkan(descriptor.pixelFormat);
    if (format == VK_FORMAT_UNDEFINED || (descriptor.sampleCount != 1 && descriptor.sampleCount != 4))
        return fail(error, "the pixel format or the sample count is not supported");

    const VkPipelineShaderStageCreateInfo stages[] = {
        stageOf(*descriptor.vertexFunction, VK_SHADER_STAGE_VERTEX_BIT),
        stageOf(*descriptor.fragmentFunction, VK_SHADER_STAGE_FRAGMENT_BIT)};
    std::vector<VkVertexInputAttributeDescription> attributes;
    // An attribute's location is its place in the list, as size() is read before the push: a
    // Float2 followed by a Float3 get locations 0 and 1. The vertex shader's inputs must be
    // numbered in the same order. All attributes read from binding 0.
    for (const auto& [attributeFormat, offset] : descriptor.vertexDescriptor.attributes)
        attributes.push_back({static_cast<uint32_t>(attributes.size()), 0, toVulkan(attributeFormat), offset});
    const VkVertexInputBindingDescription vertices{0, descriptor.vertexDescriptor.stride, VK_VERTEX_INPUT_RATE_VERTEX};
    const VkPipelineVertexInputStateCreateInfo input{.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
                                                     .vertexBindingDescriptionCount = 1,
                                                     .pVertexBindingDescriptions = &vertices,
                                                     .vertexAttributeDescriptionCount =
                                                         static_cast<uint32_t>(attributes.size()),
                                                     .pVertexAttributeDescriptions = attributes.data()};
    const VkPipelineInputAssemblyStateCreateInfo assembly{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST};
    // Only the counts are given. The viewport and the scissor are dynamic, so they must be set in
    // the commands before a draw.
    const VkPipelineViewportStateCreateInfo viewport{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, .viewportCount = 1, .scissorCount = 1};
    // The zeroed fields mean filled triangles and no culling. Line width must still be 1, as other
    // values need a device feature.
    const VkPipelineRasterizationStateCreateInfo raster{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO, .lineWidth = 1};
    const VkPipelineMultisampleStateCreateInfo samples{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
        .rasterizationSamples = static_cast<VkSampleCountFlagBits>(descriptor.sampleCount)};
    // The blend operations are left at zero, which is addition, for both colour and alpha.
    const VkPipelineColorBlendAttachmentState factors{
        .blendEnable = descriptor.blendingEnabled,
        .srcColorBlendFactor = toVulkan(descriptor.sourceRGBBlendFactor),
        .dstColorBlendFactor = toVulkan(descriptor.destinationRGBBlendFactor),
        .srcAlphaBlendFactor = toVulkan(descriptor.sourceAlphaBlendFactor),
        .dstAlphaBlendFactor = toVulkan(descriptor.destinationAlphaBlendFactor),
        .colorWriteMask =
            VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};
    const VkPipelineColorBlendStateCreateInfo blend{.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                    .attachmentCount = 1,
                                                    .pAttachments = &factors};
    const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    const VkPipelineDynamicStateCreateInfo dynamic{.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
                                                   .dynamicStateCount = 2,
                                                   .pDynamicStates = dynamicStates};
    // Stands in for a render pass object, as the pipeline is made for dynamic rendering. It names
    // no depth or stencil format, so the pipeline draws without either.
    const VkPipelineRenderingCreateInfo rendering{.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
                                                  .colorAttachmentCount = 1,
                                                  .pColorAttachmentFormats = &format};
    // Points into the locals above, which therefore have to stay in scope until the create call
    // returns.
    const VkGraphicsPipelineCreateInfo info{.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                            .pNext = &rendering,
                                            .stageCount = 2,
                                            .pStages = stages,
                                            .pVertexInputState = &input,
                                            .pInputAssemblyState = &assembly,
                                            .pViewportState = &viewport,
                                            .pRasterizationState = &raster,
                                            .pMultisampleState = &samples,
                                            .pColorBlendState = &blend,
                                            .pDynamicState = &dynamic,
                                            .layout = driver.pipelineLayout};
    auto pipeline = makeOwned<VulkanPipeline>();
    VkPipeline made{};
    // The error carries the bare VkResult number, so running out of device memory reads as "the
    // driver answered -2".
    if (const VkResult result = vkCreateGraphicsPipelines(driver.device, nullptr, 1, &info, nullptr, &made);
        result != VK_SUCCESS)
        return fail(error, "the driver answered " + std::to_string(result));
    // From here the pipeline owns the handle, and destroys it together with itself.
    pipeline->handle = decltype(handle){made};
    pipeline->pixelFormat = descriptor.pixelFormat;
    pipeline->sampleCount = descriptor.sampleCount;
    return pipeline;
}

} // namespace Korvalune::Platform
