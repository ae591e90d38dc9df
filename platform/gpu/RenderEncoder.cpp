/*
 * Records a render pass into a batch's command buffer as its methods are called. The constructor
 * opens dynamic rendering and `finish` closes it. In between, the setters check their arguments,
 * drop repeats and note changed shader bindings as bits in `changedSlots`. `prepareDraw` turns
 * those bits into descriptor writes just before a draw, so a binding replaced before then never
 * reaches Vulkan. A rejected binding sets `bindingFailed`, which makes the next draw a no-op
 * instead of letting it run with stale data.
 */
#include "platform/gpu/RenderEncoder.h"

#include "platform/gpu/VulkanBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Korvalune::Platform {

namespace {

constexpr size_t kAttributeSlot = 0;
constexpr size_t kInlineBufferSize = size_t{256} << 10;
constexpr size_t kMinInlineAlignment = 16;

// The attachment must have a texture. A resolve is set up only if there is a resolve texture and
// the store action asks for it. Stencil values are indices that cannot be averaged, so sample zero
// stands for the pixel.
VkRenderingAttachmentInfo describe(const MTLRenderPassDescriptor::Attachment& attachment) {
    VkRenderingAttachmentInfo info{
        .sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
        .imageView = toVulkan(attachment.texture.get())->image->view,
        .imageLayout = VK_IMAGE_LAYOUT_GENERAL,
        .loadOp =
            attachment.loadAction == MTLLoadActionLoad ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_DONT_CARE,
        .storeOp = attachment.storeAction == MTLStoreActionDontCare ? VK_ATTACHMENT_STORE_OP_DONT_CARE
                                                                    : VK_ATTACHMENT_STORE_OP_STORE};
    if (attachment.resolveTexture && attachment.storeAction == MTLStoreActionStoreAndMultisampleResolve) {
        const bool stencil = attachment.texture->pixelFormat() == MTLPixelFormatStencil8;
        info.resolveMode = stencil ? VK_RESOLVE_MODE_SAMPLE_ZERO_BIT : VK_RESOLVE_MODE_AVERAGE_BIT;
        info.resolveImageView = toVulkan(attachment.resolveTexture.get())->image->view;
        info.resolveImageLayout = VK_IMAGE_LAYOUT_GENERAL;
    }
    return info;
}

} // namespace

RenderEncoder::RenderEncoder(Batch& batch, const MTLRenderPassDescriptor& pass)
    : Encoder(batch), target(pass.colorAttachment.texture->descriptor()) {
    for (const auto* attachment : {&pass.colorAttachment, &pass.stencilAttachment}) {
        keepAlive(attachment->texture.get());
        keepAlive(attachment->resolveTexture.get());
    }
    const VkRenderingAttachmentInfo color = describe(pass.colorAttachment);
    // Without a stencil texture the struct stays empty, and its null `imageView` is what leaves
    // `pStencilAttachment` null below.
    const VkRenderingAttachmentInfo stencil =
        pass.stencilAttachment.texture ? describe(pass.stencilAttachment) : VkRenderingAttachmentInfo{};
    const VkRenderingInfo info{
        .sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
        .renderArea = {{}, {static_cast<uint32_t>(target.width), static_cast<uint32_t>(target.height)}},
        .layerCount = 1,
        .colorAttachmentCount = 1,
        .pColorAttachments = &color,
        .pStencilAttachment = stencil.imageView ? &stencil : nullptr};
    // This has to precede vkCmdBeginRendering: a general memory barrier like this one is not
    // allowed inside dynamic rendering.
    batch.barrier();
    vkCmdBeginRendering(batch.commands, &info);
    setViewport({0, 0, static_cast<double>(target.width), static_cast<double>(target.height), 0, 1});
    setScissorRect({0, 0, target.width, target.height});
    // No setter touches this slot, so it is marked as changed here and goes out with the first
    // descriptors pushed.
    slots[kConstantSamplerBinding].image.sampler = driver.constantSampler;
    changedSlots = 1u << kConstantSamplerBinding;
}

void RenderEncoder::finish() {
    vkCmdEndRendering(batch.commands);
}

// A viewport at y 10 with height 50 becomes y 60 with height -50, so that clip-space y = 1 lands
// on row 10, the top edge.
void RenderEncoder::setViewport(const MTLViewport& viewport) {
    // A negative height turns Vulkan's clip space, whose y grows downwards, the right way up.
    const VkViewport flipped{
        static_cast<float>(viewport.originX), static_cast<float>(viewport.originY + viewport.height),
        static_cast<float>(viewport.width),   static_cast<float>(-viewport.height),
        static_cast<float>(viewport.znear),   static_cast<float>(viewport.zfar)};
    vkCmdSetViewport(batch.commands, 0, 1, &flipped);
}

// Clips the rectangle to the target, as Vulkan gets no say in what lies outside. The origin is
// clamped first, so the unsigned subtractions cannot wrap: in a target 100 wide, x 80 with width
// 50 gives width 20, and x 120 gives x 100 with width 0. An empty result makes `prepareDraw` skip
// draws until another rectangle is set.
void RenderEncoder::setScissorRect(const MTLScissorRect& rect) {
    const size_t x = std::min(rect.x, target.width);
    const size_t y = std::min(rect.y, target.height);
    const VkRect2D inside{{static_cast<int32_t>(x), static_cast<int32_t>(y)},
                          {static_cast<uint32_t>(std::min(rect.width, target.width - x)),
                           static_cast<uint32_t>(std::min(rect.height, target.height - y))}};
    scissorIsEmpty = inside.extent.width == 0 || inside.extent.height == 0;
    vkCmdSetScissor(batch.commands, 0, 1, &inside);
}

void RenderEncoder::setRenderPipelineState(MTLRenderPipelineState* state) {
    const auto* wanted = static_cast<const VulkanPipeline*>(state);
    if (wanted == pipeline)
        return;
    // Cleared before the check, so that a pipeline whose format or sample count differs from the
    // target leaves none set, and draws are skipped rather than made with the previous one.
    pipeline = nullptr;
    if (!wanted || wanted->pixelFormat != target.pixelFormat || wanted->sampleCount != target.sampleCount)
        return;
    keepAlive(wanted);
    pipeline = wanted;
    vkCmdBindPipeline(batch.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->handle);
}

void RenderEncoder::bindBuffer(size_t slot, const VkDescriptorBufferInfo& range) {
    slots[slot].buffer = range;
    // Forgets the remembered inline bytes. Otherwise `bindBytes` could take the same bytes for a
    // repeat although the slot now points at another buffer.
    slots[slot].byteCount = 0;
    // The attribute slot is a vertex buffer binding, not a descriptor, so it is recorded at once
    // and its bit in `changedSlots` is never set.
    if (slot == kAttributeSlot)
        vkCmdBindVertexBuffers(batch.commands, 0, 1, &range.buffer, &range.offset);
    else
        changedSlots |= 1u << slot;
}

void RenderEncoder::setVertexBuffer(MTLBuffer* buffer, size_t offset, size_t index) {
    // The offset alignment matters only for slots that become storage buffer descriptors; vertex
    // attributes are exempt.
    if (!buffer || offset >= buffer->length() || index >= kFragmentBufferBinding ||
        (index != kAttributeSlot && offset % kBufferOffsetAlignment != 0)) {
        bindingFailed = true;
        return;
    }
    const MappedBuffer& storage = *static_cast<VulkanBuffer*>(buffer)->storage;
    if (slots[index].buffer.buffer == storage.handle && slots[index].buffer.offset == offset)
        return;
    keepAlive(buffer);
    // The range runs to the end of the storage, cut to the largest one that a storage buffer
    // descriptor may cover.
    bindBuffer(index, {storage.handle, offset,
                       std::min<VkDeviceSize>(storage.length - offset, driver.limits.maxStorageBufferRange)});
}

void RenderEncoder::bindBytes(size_t slot, const void* bytes, size_t length) {
    // The setters pass null bytes for an index out of range, so this test must come before `slot`
    // is used to index `slots`.
    if (!bytes || length == 0 || length > kMaxInlineBytes) {
        bindingFailed = true;
        return;
    }
    Slot& bound = slots[slot];
    // `byteCount` is 0 or at most the size of `bytes`, so equal lengths also keep the comparison
    // within the array.
    if (bound.byteCount == length && std::memcmp(bound.bytes.data(), bytes, length) == 0)
        return;

    const size_t alignment = slot == kAttributeSlot
                                 ? kMinInlineAlignment
                                 : std::max<size_t>(driver.limits.minStorageBufferOffsetAlignment, kMinInlineAlignment);
    // Rounds up to the alignment, which must be a power of two for the mask to work: with 16, a
    // fill level of 20 gives offset 32.
    size_t offset = (inlineUsed + alignment - 1) & ~(alignment - 1);
    // Data already written is never overwritten, because recorded draws read it only when the
    // batch runs. A full buffer is therefore replaced, and the batch's `resources` keep the old
    // one alive. The length is not checked against the fresh buffer, so `kMaxInlineBytes` must not
    // exceed `kInlineBufferSize`.
    if (!inlineBuffer || offset + length > kInlineBufferSize) {
        const auto fresh = MappedBuffer::create(kInlineBufferSize);
        if (!fresh) {
            bindingFailed = true;
            return;
        }
        batch.resources.push_back(fresh);
        inlineBuffer = fresh.get();
        offset = 0;
    }
    std::memcpy(inlineBuffer->bytes + offset, bytes, length);
    inlineUsed = offset + length;
    bindBuffer(slot, {inlineBuffer->handle, offset, length});
    // Must follow `bindBuffer`, which resets `byteCount`. Longer data is not remembered, so it is
    // copied anew each time.
    if (length <= bound.bytes.size()) {
        std::memcpy(bound.bytes.data(), bytes, length);
        bound.byteCount = length;
    }
}

void RenderEncoder::setVertexBytes(const void* bytes, size_t length, size_t index) {
    bindBytes(index, index < kFragmentBufferBinding ? bytes : nullptr, length);
}

void RenderEncoder::setFragmentBytes(const void* bytes, size_t length, size_t index) {
    bindBytes(kFragmentBufferBinding + index, index < kTextureBinding - kFragmentBufferBinding ? bytes : nullptr,
              length);
}

void RenderEncoder::setFragmentTexture(MTLTexture* texture, size_t index) {
    if (!texture || index >= kSamplerBinding - kTextureBinding || !toVulkan(texture)->isTransferable()) {
        bindingFailed = true;
        return;
    }
    VkImageView view = toVulkan(texture)->image->view;
    VkDescriptorImageInfo& bound = slots[kTextureBinding + index].image;
    if (bound.imageView == view)
        return;
    keepAlive(texture);
    bound = {nullptr, view, VK_IMAGE_LAYOUT_GENERAL};
    changedSlots |= 1u << (kTextureBinding + index);
}

void RenderEncoder::setFragmentSamplerState(MTLSamplerState* sampler) {
    if (!sampler) {
        bindingFailed = true;
        return;
    }
    VkSampler handle = static_cast<VulkanSampler*>(sampler)->handle;
    if (slots[kSamplerBinding].image.sampler == handle)
        return;
    keepAlive(sampler);
    slots[kSamplerBinding].image.sampler = handle;
    changedSlots |= 1u << kSamplerBinding;
}

bool RenderEncoder::prepareDraw() {
    // The exchange comes first, so that a failed binding costs exactly one draw call, even one
    // that would be skipped anyway. Returning here leaves `changedSlots` intact for the next draw.
    if (std::exchange(bindingFailed, false) || !pipeline || scissorIsEmpty)
        return false;
    VkWriteDescriptorSet writes[kBindingCount];
    uint32_t count = 0;
    // Visits the set bits from the lowest up, clearing each in turn: 0b10100 yields binding 2,
    // then 4. A bit occurs once, so `writes` cannot overflow, but `kBindingCount` must stay within
    // the 32 bits of the mask.
    for (; changedSlots != 0; changedSlots &= changedSlots - 1) {
        const auto binding = static_cast<uint32_t>(std::countr_zero(changedSlots));
        // Both pointers are filled in for every binding; Vulkan reads just the one that the
        // descriptor type calls for.
        writes[count++] = {.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                           .dstBinding = binding,
                           .descriptorCount = 1,
                           .descriptorType = descriptorType(binding),
                           .pImageInfo = &slots[binding].image,
                           .pBufferInfo = &slots[binding].buffer};
    }
    if (count > 0)
        driver.pushDescriptors(batch.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, driver.pipelineLayout, 0, count,
                               writes);
    return true;
}

void RenderEncoder::drawPrimitives(size_t vertexStart, size_t vertexCount, size_t instanceCount) {
    // `prepareDraw` is called before the counts are tested, so that an empty draw also uses up
    // `bindingFailed`.
    if (prepareDraw() && vertexCount > 0 && instanceCount > 0)
        vkCmdDraw(batch.commands, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(instanceCount),
                  static_cast<uint32_t>(vertexStart), 0);
}

void RenderEncoder::drawIndexedPrimitives(size_t indexCount, MTLBuffer* indexBuffer, size_t indexBufferOffset) {
    // The offset is compared with the length before the subtraction, which would wrap otherwise. A
    // buffer of 12 bytes with offset 4 has room for 4 indices.
    if (!prepareDraw() || !indexBuffer || indexCount == 0 || indexBufferOffset > indexBuffer->length() ||
        indexCount > (indexBuffer->length() - indexBufferOffset) / sizeof(uint16_t))
        return;
    // Labels drawn again bind the same range again.
    const VkBuffer handle = static_cast<VulkanBuffer*>(indexBuffer)->storage->handle;
    if (handle != boundIndices.buffer || indexBufferOffset != boundIndices.offset) {
        keepAlive(indexBuffer);
        vkCmdBindIndexBuffer(batch.commands, handle, indexBufferOffset, VK_INDEX_TYPE_UINT16);
        boundIndices = {handle, indexBufferOffset};
    }
    vkCmdDrawIndexed(batch.commands, static_cast<uint32_t>(indexCount), 1, 0, 0, 0);
}

} // namespace Korvalune::Platform
