/*
 * Records work into a batch borrowed from the Scheduler and hands it back exactly once. The queue
 * takes a batch with begin, and the command buffer owns it as a node while its render and blit
 * encoders write into it. At most one encoder is open, since asking for another ends the earlier
 * ones. The node then goes to commit, or to discard on destruction, and an empty node makes later
 * calls do nothing or answer null.
 */
#include "platform/gpu/VulkanCommandQueue.h"

#include "platform/gpu/RenderEncoder.h"
#include "platform/gpu/VulkanTexture.h"

#include <optional>

namespace Korvalune::Platform {

namespace {

class BlitEncoder final : public Encoder<MTLBlitCommandEncoder> {
public:
    using Encoder::Encoder;

    void copyFromTexture(MTLTexture* source, const MTLRegion& region, MTLTexture* destination,
                         MTLOrigin destinationOrigin) override {
        const VulkanTexture* from = toVulkan(source);
        const VulkanTexture* to = toVulkan(destination);
        // vkCmdCopyImage converts no formats and resolves no samples, so both must match. A copy
        // that fails one of these checks records nothing and reports nothing.
        if (!from || !to || from == to || from->pixelFormat() != to->pixelFormat() ||
            from->pixelFormat() == MTLPixelFormatStencil8 ||
            from->descriptor().sampleCount != to->descriptor().sampleCount || !from->contains(region) ||
            !to->contains({destinationOrigin, region.size}))
            return;
        keepAlive(from);
        keepAlive(to);
        const VkImageCopy copy{colorSlice(), toVulkan(region.origin), colorSlice(), toVulkan(destinationOrigin),
                               toVulkan(region.size)};
        const TransferLayout read{batch, *from->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
        const TransferLayout written{batch, *to->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL};
        vkCmdCopyImage(batch.commands, read.image, read.layout, written.image, written.layout, 1, &copy);
    }
};

class VulkanCommandBuffer final : public MTLCommandBuffer {
public:
    explicit VulkanCommandBuffer(BatchNode node) : node(std::move(node)) {}

    /// A command buffer that was never committed gives its batch back, with its commands unrun.
    ~VulkanCommandBuffer() override {
        if (node.empty())
            return;
        // The encoders were built on node.front(), so they must end before the node moves away.
        endEncoders();
        Scheduler::get().discard(std::move(node));
    }

    // Vulkan command buffers are reused, so the label goes into the commands and not onto the object.
    void setLabel(const char* label) override {
        if (!node.empty())
            emitLabel(Driver::get().insertLabel, node.front().commands, label);
    }

    MTLRenderCommandEncoder* renderCommandEncoder(const MTLRenderPassDescriptor& pass) override {
        endEncoders();
        const auto& texture = pass.colorAttachment.texture;
        if (node.empty() || !texture || !(texture->descriptor().usage & MTLTextureUsageRenderTarget) ||
            texture->pixelFormat() == MTLPixelFormatStencil8)
            return nullptr;
        // The encoder lives inside the optional: emplace destroys the previous one, and a pointer
        // handed out for it dies here.
        return &render.emplace(node.front(), pass);
    }

    MTLBlitCommandEncoder* blitCommandEncoder() override {
        endEncoders();
        return node.empty() ? nullptr : &blit.emplace(node.front());
    }

    void addCompletedHandler(std::function<void()> handler) override {
        if (!node.empty())
            node.front().handlers.push_back(std::move(handler));
    }

    void commit() noexcept override {
        endEncoders();
        // The exchange leaves the node empty, so a second commit does nothing and the destructor
        // has nothing to discard.
        if (!node.empty())
            Scheduler::get().commit(std::exchange(node, {}));
    }

private:
    // An ended encoder stays in its optional until the next emplace, so endEncoding can reach it
    // again and must allow that.
    void endEncoders() {
        if (render)
            render->endEncoding();
        if (blit)
            blit->endEncoding();
    }

    /// Empty after the commit.
    BatchNode node;
    std::optional<RenderEncoder> render;
    std::optional<BlitEncoder> blit;
};

} // namespace

IPtr<MTLCommandBuffer> VulkanCommandQueue::commandBuffer() {
    BatchNode node = Scheduler::get().begin();
    return node.empty() ? nullptr : makeOwned<VulkanCommandBuffer>(std::move(node));
}

} // namespace Korvalune::Platform
