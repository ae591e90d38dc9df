/*
 * Runs the frames of a Metal back buffer and keeps the drawing state that its draws use.
 * beginFrame waits for the target's semaphore and opens a command buffer with one render encoder;
 * endFrame or finalBlit commits it, and the GPU's completion signals the semaphore. A frame that
 * is given up signals it in abandonFrame instead, so each wait is paired with one signal. A
 * command buffer in the target's frame record marks a frame as open. The clip and transform
 * outlive the frame, while encoder settings have to be made again for each new encoder.
 */
#include "graphics/metal/DrawDeviceImpl.h"

#include "graphics/metal/BitmapTextureCache.h"
#include "graphics/metal/TextureFormats.h"
#include "platform/gpu/CAMetalLayer.h"

namespace Korvalune::Graphics::Metal {

namespace {

constexpr size_t kHeapRowAlignment = 256;
// Debug groups are told apart by the address of their label, not its text, so uses of this group
// must share this one array.
constexpr char kPrimitiveGroup[] = "Draw Metal Primitive";

// Negative lengths and NaN fail the comparison and give 0. The limit is applied before the cast,
// since converting a float too large for size_t is undefined: with a limit of 100, 12.9 gives 12
// and 250 gives 100.
size_t truncatedPixels(float length, size_t limit) {
    return length > 0 ? static_cast<size_t>(std::min(length, static_cast<float>(limit))) : 0;
}

} // namespace

// The initialisers build on one another: pixelSize reads target, and logicalSize reads pixelSize,
// so the members must be declared in that order. 800 pixels at a scale of 2 are 400 logical units.
// Heap rows are rounded up to the alignment, so 1000 bytes take 1024.
DrawDeviceImpl::DrawDeviceImpl(IPtr<IMetalBackBufferTexture> backBuffer, std::shared_ptr<RenderContext> sharedContext,
                               float scale)
    : target(std::move(backBuffer)), context(std::move(sharedContext)),
      scale(scale), pixelSize{target->getTexture()->width(), target->getTexture()->height()},
      logicalSize{static_cast<float>(pixelSize.width) / scale, static_cast<float>(pixelSize.height) / scale},
      heap(std::make_shared<MetalMemoryTextureHeapBuffer>(*context->device, target.get(),
                                                          roundUp(sizeof(Color) * pixelSize.width, kHeapRowAlignment) *
                                                              pixelSize.height)),
      multisample(context->sampleCount > 1) {
    // Gives the state a clip over the whole area, which the first beginFrame sets again on its
    // encoder.
    setClip({0, 0, logicalSize.x, logicalSize.y});
}

DrawDeviceImpl::~DrawDeviceImpl() {
    // An open frame still holds the semaphore, which the target shares with whoever draws into it
    // next.
    if (record)
        abandonFrame();
    // Textures drawn since the last frame went out reach the GPU no more; their hosts still hear of them once, after
    // the work committed so far.
    if (!pendingCallbacks.empty()) {
        guarded([&] {
            if (const auto commands = context->commandQueue->commandBuffer()) {
                commands->addCompletedHandler([callbacks = std::move(pendingCallbacks)] {
                    for (const auto& callback : callbacks)
                        callback();
                });
                commands->commit();
            }
        });
    }
}

ResultCode DrawDeviceImpl::beginFrame() {
    return guardedOperation([&] {
        // Waiting for a frame that is still open, ours or another device's, would never end.
        if (const FrameRecord* current = target->getFrameRecord(); current && current->commandBuffer)
            return resultFalse;
        const bool firstFrame = !target->isPrepared();
        // The order of the two tests matters: the record is only looked into once the target says
        // that it is prepared.
        if (firstFrame || target->getFrameRecord()->scale != scale)
            target->prepare(context.get(), scale);
        record = target->getFrameRecord();
        // Leaves before the wait below, so no signal is owed on this path.
        if (!record)
            return resultOutOfMemory;
        dispatch_semaphore_wait(target->getFrameSemaphore()->get(), DISPATCH_TIME_FOREVER);
        bool opened = false;
        ResultCode answer = resultOk;
        const bool whole = ranWhole([&] {
            opened = openFrame();
            // The first frame starts from a clean area. The clear comes before the clip is put
            // back, while the new encoder's scissor still covers the whole target.
            if (opened && firstFrame)
                clearRect({0, 0, logicalSize.x, logicalSize.y});
            if (opened)
                answer = setClip(state.clipRect);
        });
        // A frame that does not begin whole is not left open: the host, told that it failed, would not end it.
        if (!whole || !opened) {
            abandonFrame();
            return whole ? resultInternalError : resultOutOfMemory;
        }
        return answer;
    });
}

bool DrawDeviceImpl::openFrame() {
    context->beginFrameHousekeeping();
    record->commandBuffer = context->commandQueue->commandBuffer();
    if (!record->commandBuffer)
        return false;
    target->performScrolls(record->commandBuffer.get());
    // The context is shared between devices, so the sample count is set anew for each frame.
    context->sampleCount = multisample ? RenderContext::kMultisampleCount : 1;
    target->setAntialiasing(multisample);
    target->setStencil(false);

    MTLTexture* samples = target->getMSAATexture();
    // Follows the texture that the target really supplies, not the wish in multisample, because
    // pipelines must match the sample count of the pass.
    frameIsMultisampled = samples != nullptr;
    record->framePass = RenderContext::makeFramePass(samples ? samples : target->getTexture(), nullptr);
    // Draws go into the multisampled texture and are resolved into the target's own texture when
    // the pass ends; the store action keeps the samples as well.
    if (samples) {
        record->framePass.colorAttachment.resolveTexture = share(target->getTexture());
        record->framePass.colorAttachment.storeAction = MTLStoreActionStoreAndMultisampleResolve;
    }
    encoder = record->commandBuffer->renderCommandEncoder(record->framePass);
    debugGroup = nullptr;
    if (encoder)
        encoder->setViewport({0, 0, static_cast<double>(pixelSize.width), static_cast<double>(pixelSize.height), 0, 1});
    return encoder != nullptr;
}

// Must be called with a record set. A command buffer that is never committed runs no completion
// handler, so the signal it would have given is given here. Taking the record away makes a later
// endFrame or finalBlit return resultFalse.
void DrawDeviceImpl::abandonFrame() {
    encoder = nullptr;
    std::exchange(record, nullptr)->commandBuffer.reset();
    dispatch_semaphore_signal(target->getFrameSemaphore()->get());
}

/// Holds nothing of the device, which may be gone by the time the GPU is done.
std::function<void()> DrawDeviceImpl::makeCompletion(IFrameCompletionHandler* handler, CAMetalDrawable* drawable) {
    // The semaphore is copied by value and the callbacks are copied, not moved, so the device
    // keeps its list until commitFrame clears it. The signal goes first, so that a waiting
    // beginFrame need not sit through the host's callbacks.
    return [semaphore = *target->getFrameSemaphore(), callbacks = pendingCallbacks, drawable = share(drawable),
            handler = share(handler)]() mutable {
        dispatch_semaphore_signal(semaphore.get());
        for (const auto& callback : std::exchange(callbacks, {}))
            callback();
        if (drawable)
            std::exchange(drawable, nullptr)->present();
        if (handler)
            std::exchange(handler, nullptr)->onFrameCompleted();
    };
}

void DrawDeviceImpl::commitFrame() {
    // The queue runs command buffers in the order of their commits, so the uploads go ahead of the
    // frame. Encoding must have ended before the frame's buffer may be committed.
    context->rasterCache.commitUploads();
    std::exchange(encoder, nullptr)->endEncoding();
    pendingCallbacks.clear();
    // Empties both the device's record and the command buffer in the target's record; beginFrame
    // would otherwise take the frame for one that is still open.
    std::exchange(std::exchange(record, nullptr)->commandBuffer, nullptr)->commit();
    BitmapTextureCache::with([](BitmapTextureCache& cache) { cache.trim(); });
}

ResultCode DrawDeviceImpl::endFrame(IFrameCompletionHandler* handler) {
    if (!record)
        return resultFalse;
    return guardedOperation([&] {
        // Handlers have to be added before the commit, and commitFrame takes the record away.
        record->commandBuffer->addCompletedHandler(makeCompletion(handler, nullptr));
        commitFrame();
        context->rasterCache.advanceFrame();
        return resultOk;
    });
}

ResultCode DrawDeviceImpl::finalBlit(CAMetalDrawable* drawable, IFrameCompletionHandler* handler) {
    if (!record)
        return resultFalse;
    if (!drawable)
        return resultInvalidArgument;
    return guardedOperation([&] {
        const auto blit = context->commandQueue->commandBuffer();
        MTLRenderPassDescriptor pass = record->blitPass;
        pass.colorAttachment.texture = share(drawable->texture());
        MTLRenderCommandEncoder* copy = blit ? blit->renderCommandEncoder(pass) : nullptr;
        // Nothing has been added to the frame so far, so it stays open after this failure and can
        // still be ended.
        if (!copy)
            return resultInternalError;
        copy->pushDebugGroup("Final Blit");
        // The drawable's pass has a single sample even when the frame was multisampled.
        copy->setRenderPipelineState(context->pipeline(Pipeline::blit, false));
        copy->setVertexBuffer(context->blitVertexBuffer.get(), 0, 0);
        copy->setFragmentTexture(target->getTexture(), 0);
        copy->drawPrimitives(0, 3);
        copy->endEncoding();
        // The completion hangs on the copy, not on the frame: the next frame must not draw into
        // the target while it is still being read.
        blit->addCompletedHandler(makeCompletion(handler, drawable));
        // The copy is committed once the GPU has finished the frame, so it reads a complete
        // picture. Holding context and blit here keeps both alive if the device goes first.
        record->commandBuffer->addCompletedHandler([context = context, blit] {
            context->rasterCache.advanceFrame();
            blit->commit();
        });
        commitFrame();
        return resultOk;
    });
}

ResultCode DrawDeviceImpl::setAntialiasing(bool on) {
    // Takes effect when the next frame opens; the current one keeps its pass and pipelines.
    multisample = on;
    return resultOk;
}

bool DrawDeviceImpl::isAntialiasingOff() {
    return !multisample;
}

void DrawDeviceImpl::openDebugGroup(const char* label) {
    if (std::exchange(debugGroup, label) == label)
        return;
    encoder->popDebugGroup();
    encoder->pushDebugGroup(label);
}

void DrawDeviceImpl::usePipeline(Pipeline pipeline, size_t perFrameIndex, size_t transformIndex) {
    openDebugGroup(kPrimitiveGroup);
    encoder->setRenderPipelineState(context->pipeline(pipeline, frameIsMultisampled));
    encoder->setVertexBuffer(record->perFrameUniform.get(), 0, perFrameIndex);
    // Sent with every pipeline, so a transform changed or restored between draws needs no other
    // update.
    setVertexBytes(state.transform, transformIndex);
}

ResultCode DrawDeviceImpl::setDrawAntialiased(bool on) {
    // Like the setters after it, this only stores a value for later draws; nothing reaches the
    // encoder here.
    state.antialias = on;
    return resultOk;
}

ResultCode DrawDeviceImpl::setPenColor(Color color) {
    state.penColor = color;
    return resultOk;
}

ResultCode DrawDeviceImpl::setPenWidth(double width) {
    state.penWidth = width;
    return resultOk;
}

ResultCode DrawDeviceImpl::setLineStyle(const LineStyle& style) {
    state.lineStyle = style;
    return resultOk;
}

ResultCode DrawDeviceImpl::setBrushColor(Color color) {
    state.brushColor = color;
    return resultOk;
}

ResultCode DrawDeviceImpl::setInterpolationMode(uint32 mode) {
    state.interpolationMode = mode;
    return resultOk;
}

ResultCode DrawDeviceImpl::concatTransformMatrix(const VTransform<double>& matrix) {
    // The new matrix stands on the right, so it acts on points before the transform already set.
    // The product is formed in double and then narrowed; the float form swaps the second and third
    // numbers, so 1, 2, 3, 4, 5, 6 is stored as 1, 3, 2, 4, 5, 6.
    const auto [m0, m1, m2, m3, m4, m5] = state.transform.widened() * matrix;
    state.transform = {float(m0), float(m2), float(m1), float(m3), float(m4), float(m5)};
    return resultOk;
}

ResultCode DrawDeviceImpl::getTransformMatrix(VTransform<double>& matrix) {
    const auto& [a, b, c, d, tx, ty] = state.transform;
    matrix = {scale * a, scale * c, scale * b, scale * d, tx, ty};
    return resultOk;
}

ResultCode DrawDeviceImpl::setClip(const VRect<double>& rect) {
    return guardedOperation([&] {
        state.clipRect = rect;
        const Corners corners = Corners::of(rect);
        const Float2 first = state.transform(corners.first) * scale;
        const Float2 second = state.transform(corners.second) * scale;
        const auto [width, height] = pixelSize;
        // Metal rejects a scissor that reaches outside the target, so both ends are cut to it
        // before the size is taken. In a width of 100, a clip from -10 to 50 gives x 0 and width
        // 50; one starting at 120 gives x 100 and width 0.
        state.scissor = {
            truncatedPixels(first.x, width), truncatedPixels(first.y, height),
            truncatedPixels(std::min(second.x, static_cast<float>(width)) - std::max(first.x, 0.0f), width),
            truncatedPixels(std::min(second.y, static_cast<float>(height)) - std::max(first.y, 0.0f), height)};
        return inFrame([&] { encoder->setScissorRect(state.scissor); });
    });
}

ResultCode DrawDeviceImpl::setClippingMask(IBitmap*, const VRect<double>&, IGraphicsPath*, bool) {
    return resultNotImplemented;
}

ResultCode DrawDeviceImpl::saveGlobalState() {
    return guardedOperation([&] {
        stateStack.push_back(state);
        return resultOk;
    });
}

ResultCode DrawDeviceImpl::restoreGlobalState() {
    return guardedOperation([&] {
        // A restore without a matching save leaves the state as it is.
        if (stateStack.empty())
            return resultFalse;
        state = stateStack.back();
        stateStack.pop_back();
        // The encoder keeps its own scissor, so the restored one has to be sent to it.
        return inFrame([&] { encoder->setScissorRect(state.scissor); });
    });
}

} // namespace Korvalune::Graphics::Metal
