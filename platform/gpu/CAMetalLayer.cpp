/*
 * Hands out drawables and shows their pictures in a window. A layer lends each drawable a texture
 * from a small pool and a share of its `Window`; `present` then passes the texture to the
 * swapchain there. Because the window is shared, a drawable may outlive its layer, whose
 * destructor closes the window for both. The pool and the swapchain have a mutex each.
 */
#include "platform/gpu/CAMetalLayer.h"

#include "platform/foundation/Guarded.h"
#include "platform/gpu/Scheduler.h"
#include "platform/gpu/Swapchain.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace Korvalune::Platform {

namespace {

constexpr size_t kMaxPooledTextures = 3;

/// The window's side of a layer, which its drawables share: a drawable presented after it was closed shows nothing.
class Window {
public:
    // Takes no lock, so it may be called only before the window is shared, as the layer's
    // constructor does.
    void open(VkSurfaceKHR surface) { swapchain.emplace(surface); }
    bool isOpen() const { return swapchain.has_value(); }

    void show(const VulkanTexture& texture) {
        // Held while the picture is shown, so `close` cannot destroy the swapchain in the middle
        // of it.
        const std::lock_guard lock{mutex};
        if (swapchain)
            swapchain->show(texture);
    }

    void close() {
        const std::lock_guard lock{mutex};
        swapchain.reset();
    }

private:
    std::mutex mutex;
    std::optional<Swapchain> swapchain;
};

class VulkanLayer final : public CAMetalLayer {
public:
    VulkanLayer(MTLDevice& device, VkSurfaceKHR surface) : device(share(&device)) {
        if (surface)
            window->open(surface);
    }

    // The host's window may go as soon as it has released the layer, so the presents already committed are waited
    // for here, and later ones find the window closed.
    ~VulkanLayer() override {
        // An offscreen layer has no presents to wait for.
        if (!window->isOpen())
            return;
        Scheduler::get().waitForHandlers();
        window->close();
    }

    void setDrawableSize(uint32_t width, uint32_t height) noexcept override {
        const std::lock_guard lock{poolMutex};
        // Drops only the pool's references: textures of the old size live on while drawables hold
        // them.
        if (width != descriptor.width || height != descriptor.height)
            pool.clear();
        descriptor.width = width;
        descriptor.height = height;
    }

    IPtr<CAMetalDrawable> nextDrawable() noexcept override;

    const std::shared_ptr<Window>& windowOf() const { return window; }

private:
    IPtr<VulkanTexture> idleTexture() {
        const std::lock_guard lock{poolMutex};
        // A count of 1 means that the pool holds the only reference, so no drawable uses the
        // texture. The copy returned raises the count before the lock is released, so two threads
        // cannot get the same one.
        const auto idle = std::ranges::find(pool, 1, [](const auto& texture) { return texture->retainCount(); });
        if (idle != pool.end())
            return *idle;
        auto texture = VulkanTexture::create(*device, descriptor);
        // With three pooled textures in use, a fourth is made but not pooled, and it goes with its
        // last reference.
        if (texture && pool.size() < kMaxPooledTextures)
            pool.push_back(texture);
        return texture;
    }

    IPtr<MTLDevice> device;
    std::mutex poolMutex;
    MTLTextureDescriptor descriptor{.storageMode = MTLStorageModePrivate,
                                    .usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget};
    std::vector<IPtr<VulkanTexture>> pool;
    // The pointer never changes, so it is read without a lock.
    const std::shared_ptr<Window> window = std::make_shared<Window>();
};

/// Its texture is the layer's own and not the window's, so it stays valid whatever happens to the window.
class VulkanDrawable final : public CAMetalDrawable {
public:
    VulkanDrawable(std::shared_ptr<Window> window, IPtr<VulkanTexture> picture)
        : window(std::move(window)), picture(std::move(picture)) {}

    MTLTexture* texture() const override { return picture.get(); }

    void present() noexcept override {
        guarded([&] { window->show(*picture); });
    }

private:
    std::shared_ptr<Window> window;
    IPtr<VulkanTexture> picture;
};

IPtr<CAMetalDrawable> VulkanLayer::nextDrawable() noexcept {
    return guarded([&] {
        auto texture = idleTexture();
        return texture ? makeOwned<VulkanDrawable>(window, std::move(texture)) : nullptr;
    });
}

} // namespace

} // namespace Korvalune::Platform

CAMetalLayer* korvaluneCreateMetalLayer(MTLDevice* device, void* surface, uint32_t width, uint32_t height) {
    using namespace Korvalune::Platform;
    return Korvalune::guarded([&]() -> CAMetalLayer* {
        auto* window = static_cast<VkSurfaceKHR>(surface);
        // Tested before the layer exists, because a layer takes over the surface and a refused one
        // must stay the caller's.
        if (!device || (window && !Swapchain::canPresentTo(window)))
            return nullptr;
        // The caller gets the reference that the object is born with.
        auto* layer = new VulkanLayer(*device, window);
        layer->setDrawableSize(width, height);
        return layer;
    });
}
