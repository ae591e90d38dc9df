/*
 * Makes back buffers, draw devices and memory textures for a host, and keeps the render contexts
 * that the draw devices work with. Draw devices on one GPU device share a context, unless their
 * target came from createMetalTextureNonShared: its wrapper registers a context under its own
 * address, and createDrawDevice finds it by that address. The registry's mutex guards the list of
 * contexts. releaseDevice and the factory's end empty the list, in part or whole, and drop the
 * bitmap textures cached for the devices concerned.
 */
#include "graphics/UpwardCalls.h"
#include "graphics/metal/BitmapTextureCache.h"
#include "graphics/metal/DrawDeviceImpl.h"
#include "graphics/metal/MemoryTexture.h"
#include "graphics/metal/TextureBackBufferImplM.h"
#include "graphics/metal/VideoTexture.h"
#include "graphics/metal/shaders/ShaderSection.h"
#include "graphics/quartz/QuartzFactory.h"

namespace Korvalune::Graphics::Metal {

namespace {

/// The render contexts of one factory. Wrappers share it, so that one may be released after its factory.
struct ContextRegistry {
    struct Entry {
        /// Null for a device's shared context.
        const IMetalTexture* texture;
        // contextFor hands out copies of this pointer, so a holder keeps its context when the
        // entry leaves the list.
        std::shared_ptr<RenderContext> context;
    };

    // Looks for the target's own context first, then for the device's shared one, which is made on
    // first demand. A plain back buffer has no entry, so it ends at the one with the null texture.
    // The lock spans search and insertion, so two threads cannot both add a shared context for one
    // device.
    std::shared_ptr<RenderContext> contextFor(const IMetalTexture* target, MTLDevice& device) {
        const std::lock_guard lock{mutex};
        for (const IMetalTexture* texture : {target, static_cast<const IMetalTexture*>(nullptr)}) {
            for (const Entry& entry : entries) {
                if (entry.texture == texture && entry.context->device == &device)
                    return entry.context;
            }
        }
        return entries.emplace_back(Entry{nullptr, std::make_shared<RenderContext>(device)}).context;
    }

    std::mutex mutex;
    std::vector<Entry> entries;
};

/// Stands in front of a back buffer that has a render context of its own, and drops that context at its end.
class MetalTextureWrapper final : public Implements<Directly<IMetalTexture>> {
public:
    MetalTextureWrapper(IPtr<IMetalBackBufferTexture> texture, std::shared_ptr<ContextRegistry> contexts)
        : inner(std::move(texture)), registry(std::move(contexts)) {
        auto context = std::make_shared<RenderContext>(*inner->getDevice());
        const std::lock_guard lock{registry->mutex};
        // The key is the wrapper's address, since that is the pointer a host passes to
        // createDrawDevice; the inner texture's address would not match.
        registry->entries.push_back({this, std::move(context)});
    }

    ~MetalTextureWrapper() override {
        const std::lock_guard lock{registry->mutex};
        // Removes nothing when releaseDevice or the factory's end has already taken the entry out.
        std::erase_if(registry->entries, [this](const auto& entry) { return entry.texture == this; });
    }

    ResultCode queryInterface(const UidBytes& id, void** obj) override {
        // Ids that the wrapper does not implement go to the inner texture, which is how
        // createDrawDevice reaches the IMetalBackBufferTexture behind a wrapper.
        return ImplementsImpl::queryInterface(id, obj) == resultOk ? resultOk : inner->queryInterface(id, obj);
    }

    MTLTexture* getTexture() override { return inner->getTexture(); }
    ResultCode resize(uint32 width, uint32 height) override { return inner->resize(width, height); }
    ResultCode scrollRect(VRect<int32> rect, VPoint<int32> offset) override { return inner->scrollRect(rect, offset); }

private:
    IPtr<IMetalBackBufferTexture> inner;
    std::shared_ptr<ContextRegistry> registry;
};

class MetalFactory final
    : public ImplementsImpl<QuartzFactory, Directly<IMetalFactory, IMetalFactory2, IMetalMemoryTextureFactory>> {
public:
    using QuartzFactory::createDrawDevice;

    // Wrappers may keep the registry alive, so the contexts are cleared here and not left to the
    // registry's end. The loop reads the devices from the entries and has to come before the
    // clear.
    ~MetalFactory() override {
        const std::lock_guard lock{registry->mutex};
        for (const auto& entry : registry->entries)
            dropBitmapTexturesOf(entry.context->device.get());
        registry->entries.clear();
    }

    IMetalTexture* createBackBufferTexture(MTLDevice* device, uint32 width, uint32 height,
                                           MTLPixelFormat pixelFormat) override {
        return guardedOperation([&] { return Metal::createBackBufferTexture(device, width, height, pixelFormat); })
            .detach();
    }

    IDrawDevice* createDrawDevice(IMetalTexture* target, float scale) override {
        const auto backBuffer = query<IMetalBackBufferTexture>(target);
        // A negated range test refuses a NaN scale too, since NaN fails both comparisons.
        if (!backBuffer || !(scale >= DrawDeviceImpl::kMinScale && scale <= DrawDeviceImpl::kMaxScale))
            return nullptr;
        auto device = guardedOperation([&] {
            // Drawing goes to the inner back buffer, but the context is looked up by target, the
            // pointer under which a wrapper registered.
            return makeOwned<DrawDeviceImpl>(backBuffer, registry->contextFor(target, *backBuffer->getDevice()), scale);
        });
        return device.detach();
    }

    // Takes out the shared context and those of wrappers on this device. A draw device made later
    // on such a wrapper finds no entry for it and gets a new shared context.
    ResultCode releaseDevice(MTLDevice* device) override {
        const std::lock_guard lock{registry->mutex};
        std::erase_if(registry->entries, [&](const auto& entry) { return entry.context->device == device; });
        dropBitmapTexturesOf(device);
        return resultOk;
    }

    IMetalTexture* createMetalTextureNonShared(MTLDevice* device, uint32 width, uint32 height,
                                               MTLPixelFormat pixelFormat) override {
        auto wrapper = guardedOperation([&]() -> IPtr<IMetalTexture> {
            auto texture = Metal::createBackBufferTexture(device, width, height, pixelFormat);
            return texture ? makeOwned<MetalTextureWrapper>(std::move(texture), registry) : nullptr;
        });
        return wrapper.detach();
    }

    ResultCode getTextureDescription(MTLDevice* device, uint32 width, uint32 height, PixelFormat pixelFormat, uint64,
                                     TextureDescription& description) override {
        return device ? computeMemoryTextureLayout(*device, width, height, pixelFormat, description)
                      : resultInvalidArgument;
    }

    IDrawDeviceTextureV2::ITexture* createTexture(MTLDevice* device, const TextureDescription& description) override {
        return device ? guardedOperation([&] { return createMemoryTexture(description, *device, nullptr); }).detach()
                      : nullptr;
    }

    IDrawDeviceTextureV2::ITexture* createTextureFromPlanes(const TextureDescription& description,
                                                            MTLTexture* const* planes, uint32 planeCount) override {
        return guardedOperation([&] { return createTexture4xxFromPlanes(description, planes, planeCount); }).detach();
    }

private:
    static void dropBitmapTexturesOf(const MTLDevice* device) {
        BitmapTextureCache::with([&](BitmapTextureCache& cache) { cache.removeDevice(device); });
    }

    const std::shared_ptr<ContextRegistry> registry = std::make_shared<ContextRegistry>();
};

} // namespace

} // namespace Korvalune::Graphics::Metal

Korvalune::Graphics::IFactory2* Korvalune::Graphics::createMetalFactory() {
    return Metal::getShaderSection().empty() ? nullptr : new Metal::MetalFactory;
}
