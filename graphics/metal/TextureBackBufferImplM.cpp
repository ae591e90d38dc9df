/*
 * Keeps the textures that a Metal draw device renders into and rebuilds them together when the
 * size, the antialiasing or the stencil setting changes. `prepare` fills the frame record, without
 * which `scrollRect` fails; scrolls are only queued there and reach the GPU when `performScrolls`
 * encodes them into a command buffer. Scrolls work on the multisampled texture when there is one
 * and on the backing texture otherwise. `resize` is refused while the record holds a command
 * buffer and otherwise discards the record, so `prepare` has to run again afterwards.
 */
#include "graphics/metal/TextureBackBufferImplM.h"

#include "graphics/metal/BitmapTextureCache.h"
#include "graphics/metal/MetalMemoryTextureHeapBuffer.h"
#include "graphics/metal/RenderContext.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NSLog.h"

namespace Korvalune::Graphics::Metal {

namespace {

IPtr<MTLTexture> newRenderTargetTexture(MTLDevice& device, size_t width, size_t height, MTLPixelFormat format,
                                        bool multisample) {
    return guarded([&] {
        return device.newTextureWithDescriptor(
            {.pixelFormat = format,
             .width = std::min<size_t>(width, kMaxTextureSide),
             .height = std::min<size_t>(height, kMaxTextureSide),
             .textureType = multisample ? MTLTextureType2DMultisample : MTLTextureType2D,
             .sampleCount = multisample ? RenderContext::kMultisampleCount : 1,
             .storageMode = MTLStorageModePrivate,
             .usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget});
    });
}

void label(const IPtr<MTLTexture>& texture, const char* text) {
    if (texture)
        texture->setLabel(text);
}

/// One axis of a scroll, cut so that both its source and its destination lie inside the texture.
struct ScrollSpan {
    // The start is raised until neither source nor destination begins below 0, and the end lowered
    // until neither passes `side`. With start 10, extent 100, offset -30 and side 200, `first` is
    // 30 and `end` is 110, so 80 pixels move from 30 to 0. When nothing remains, all three fields
    // stay 0.
    ScrollSpan(int64 start, int64 extent, int64 offset, int64 side) {
        const int64 first = std::max({start, int64{0}, -offset});
        const int64 end = std::min({start + extent, side, side - offset});
        if (end > first) {
            from = first;
            to = first + offset;
            length = end - first;
        }
    }

    size_t from = 0, to = 0, length = 0;
};

} // namespace

TextureBackBufferImplM::TextureBackBufferImplM(IPtr<MTLTexture> backing)
    : ImplementsImpl(std::move(backing)), frameSemaphore(adopt(dispatch_semaphore_create(1))) {
    // The semaphore starts at one, so a first wait passes at once and a second one blocks until a
    // signal.
    if (!frameSemaphore)
        throw std::bad_alloc{};
    MetalMemoryTextureHeapBuffer::keepSpareChunks(this);
}

TextureBackBufferImplM::~TextureBackBufferImplM() {
    MetalMemoryTextureHeapBuffer::dropSpareChunks(this);
    dropOwnCachedTextures();
}

void TextureBackBufferImplM::dropOwnCachedTextures() {
    // Converted to the interface first, because a base class's address may differ from `this`.
    const IMetalBackBufferTexture* self = this;
    BitmapTextureCache::with([&](BitmapTextureCache& cache) { cache.removeTarget(self); });
}

bool TextureBackBufferImplM::rebuildTextures(size_t width, size_t height) {
    MTLDevice& device = *getDevice();
    const MTLPixelFormat format = texture->pixelFormat();
    auto backing = newRenderTargetTexture(device, width, height, format, false);
    if (!backing)
        return false;
    // Replaced only once the new backing texture exists, so a failure above leaves the old set
    // usable. The other textures may come out null; without a multisampled one, `drawnTexture`
    // falls back to the backing texture.
    texture = std::move(backing);
    msaaTexture = antialiasing ? newRenderTargetTexture(device, width, height, format, true) : nullptr;
    stencilTexture = stencil ? newRenderTargetTexture(device, width, height, MTLPixelFormatStencil8, false) : nullptr;
    msaaStencilTexture =
        stencil && antialiasing ? newRenderTargetTexture(device, width, height, MTLPixelFormatStencil8, true) : nullptr;
    // The scroll texture copies the drawn texture's descriptor, and the queued regions were cut to
    // the old size, so neither fits the new textures.
    scrollTexture.reset();
    scrollQueue.clear();
    labelTextures();
    return true;
}

void TextureBackBufferImplM::labelTextures() {
    label(texture, antialiasing ? "MSAA Resolve target" : "Backing buffer");
    label(stencilTexture, antialiasing ? "MSAA Stencil Resolve target" : "Stencil backing buffer");
    label(msaaTexture, "MSAA Backing buffer");
    label(msaaStencilTexture, "MSAA Stencil backing buffer");
}

void TextureBackBufferImplM::prepare(RenderContext* context, float scale) {
    labelTextures();
    // The size is read from the texture, not from what was asked for, since sides may have been
    // cut when it was made. The frame pass gets the single-sample textures.
    frameRecord = guarded([&]() -> std::optional<FrameRecord> {
        return FrameRecord{.blitPass = RenderContext::makeBlitPass(),
                           .framePass = RenderContext::makeFramePass(texture.get(), stencilTexture.get()),
                           .perFrameUniform = context->makePerFrameUniform(
                               static_cast<float>(texture->width()), static_cast<float>(texture->height()), scale),
                           .scale = scale};
    });
}

void TextureBackBufferImplM::setAntialiasing(bool on) {
    // Setting the present value again must not rebuild: the new textures do not receive the old
    // picture.
    if (std::exchange(antialiasing, on) == on)
        return;
    rebuildTextures(texture->width(), texture->height());
    NSLog("%s Antialiasing", on ? "Enabling" : "Disabling");
}

void TextureBackBufferImplM::setStencil(bool on) {
    if (std::exchange(stencil, on) != on)
        rebuildTextures(texture->width(), texture->height());
}

ResultCode TextureBackBufferImplM::resize(uint32 width, uint32 height) {
    // A command buffer in the record means that a frame is being encoded against the present
    // textures.
    if (frameRecord && frameRecord->commandBuffer)
        return resultFalse;
    return guarded([&] {
        if (!rebuildTextures(width, height))
            return resultFalse;
        dropOwnCachedTextures();
        frameRecord.reset();
        return resultOk;
    });
}

ResultCode TextureBackBufferImplM::scrollRect(VRect<int32> rect, VPoint<int32> offset) {
    if (!frameRecord)
        return resultInternalError;
    return guarded([&] {
        // Made on the first scroll and kept until the textures are rebuilt, so targets that never
        // scroll do not pay for a second full-size texture.
        if (!scrollTexture) {
            scrollTexture = getDevice()->newTextureWithDescriptor(drawnTexture()->descriptor());
            if (!scrollTexture)
                return resultInternalError;
            scrollTexture->setLabel("Scroll texture");
        }
        const ScrollSpan x{rect.x, rect.width, offset.x, static_cast<int64>(texture->width())};
        const ScrollSpan y{rect.y, rect.height, offset.y, static_cast<int64>(texture->height())};
        scrollQueue.push_back({{{x.from, y.from}, {x.length, y.length}}, {x.to, y.to}});
        return resultOk;
    });
}

void TextureBackBufferImplM::performScrolls(MTLCommandBuffer* commandBuffer) {
    if (scrollQueue.empty())
        return;
    MTLBlitCommandEncoder* encoder = commandBuffer->blitCommandEncoder();
    encoder->pushDebugGroup("ScrollRect");
    for (const auto& [source, destination] : scrollQueue) {
        // Each move goes through the scroll texture because source and destination may overlap
        // within one texture. The requests run in the order they were queued, so a later scroll
        // moves what an earlier one has already shifted.
        encoder->copyFromTexture(drawnTexture(), source, scrollTexture.get(), {});
        encoder->copyFromTexture(scrollTexture.get(), {{}, source.size}, drawnTexture(), destination);
    }
    encoder->popDebugGroup();
    encoder->endEncoding();
    scrollQueue.clear();
}

// Antialiasing and stencil start switched off, so the new target holds just its backing texture
// until they are set.
IPtr<IMetalBackBufferTexture> createBackBufferTexture(MTLDevice* device, uint32 width, uint32 height,
                                                      MTLPixelFormat pixelFormat) {
    if (!device || pixelFormat != RenderContext::kTargetFormat)
        return nullptr;
    auto backing = newRenderTargetTexture(*device, width, height, pixelFormat, false);
    return backing ? makeOwned<TextureBackBufferImplM>(std::move(backing)) : nullptr;
}

} // namespace Korvalune::Graphics::Metal
