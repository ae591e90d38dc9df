#include "platform/gpu/CAMetalLayer.h"

#include "platform/foundation/Guarded.h"
#include "platform/gpu/Swapchain.h"

#include <algorithm>
#include <optional>

namespace Korvalune::Platform {

namespace {

constexpr size_t kMaxPooledTextures = 3;

class VulkanLayer final : public CAMetalLayer {
public:
    VulkanLayer(MTLDevice& device, VkSurfaceKHR surface) : device(share(&device)) {
        if (surface)
            swapchain.emplace(surface);
    }

    void setDrawableSize(uint32_t width, uint32_t height) noexcept override {
        const std::lock_guard lock{poolMutex};
        if (width != descriptor.width || height != descriptor.height)
            pool.clear();
        descriptor.width = width;
        descriptor.height = height;
    }

    IPtr<CAMetalDrawable> nextDrawable() noexcept override;

    void show(const VulkanTexture& texture) {
        const std::lock_guard lock{windowMutex};
        if (swapchain)
            swapchain->show(texture);
    }

private:
    IPtr<VulkanTexture> idleTexture() {
        const std::lock_guard lock{poolMutex};
        const auto idle = std::ranges::find(pool, 1, [](const auto& texture) { return texture->retainCount(); });
        if (idle != pool.end())
            return *idle;
        auto texture = VulkanTexture::create(*device, descriptor);
        if (texture && pool.size() < kMaxPooledTextures)
            pool.push_back(texture);
        return texture;
    }

    IPtr<MTLDevice> device;
    std::mutex poolMutex;
    MTLTextureDescriptor descriptor{.storageMode = MTLStorageModePrivate,
                                    .usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget};
    std::vector<IPtr<VulkanTexture>> pool;
    std::mutex windowMutex;
    std::optional<Swapchain> swapchain;
};

/// Its texture is the layer's own and not the window's, so it stays valid whatever happens to the window.
class VulkanDrawable final : public CAMetalDrawable {
public:
    VulkanDrawable(VulkanLayer& layer, IPtr<VulkanTexture> picture)
        : layer(share(&layer)), picture(std::move(picture)) {}

    MTLTexture* texture() const override { return picture.get(); }

    void present() noexcept override {
        guarded([&] { layer->show(*picture); });
    }

private:
    IPtr<VulkanLayer> layer;
    IPtr<VulkanTexture> picture;
};

IPtr<CAMetalDrawable> VulkanLayer::nextDrawable() noexcept {
    return guarded([&] {
        auto texture = idleTexture();
        return texture ? makeOwned<VulkanDrawable>(*this, std::move(texture)) : nullptr;
    });
}

} // namespace

} // namespace Korvalune::Platform

CAMetalLayer* korvaluneCreateMetalLayer(MTLDevice* device, void* surface, uint32_t width, uint32_t height) {
    using namespace Korvalune::Platform;
    return Korvalune::guarded([&]() -> CAMetalLayer* {
        auto* window = static_cast<VkSurfaceKHR>(surface);
        if (!device || (window && !Swapchain::canPresentTo(window)))
            return nullptr;
        auto* layer = new VulkanLayer(*device, window);
        layer->setDrawableSize(width, height);
        return layer;
    });
}
