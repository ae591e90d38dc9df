/*
 * Builds the GPU objects that the draw devices share and keeps the cache of text meshes within
 * bounds. The constructor makes the samplers, turns each row of a recipe table into two pipelines
 * and uploads the fixed vertex tables; a pipeline that fails is logged and stays null without
 * stopping the others. After that the housekeeping call counts frames, and this count is the clock
 * by which text meshes and bitmap textures grow old.
 */
#include "graphics/metal/RenderContext.h"

#include "graphics/metal/BitmapTextureCache.h"
#include "graphics/metal/ShaderTypes.h"
#include "graphics/metal/shaders/ShaderSection.h"
#include "platform/foundation/NSLog.h"

namespace Korvalune::Graphics::Metal {

namespace {

constexpr uint64 kFramesBetweenTrims = 120;
/// The text-mesh cache is trimmed only above the first size, of meshes not drawn for the given frames, down to below
/// the second size.
constexpr size_t kMaxTextMeshes = 5000;
constexpr uint64 kMaxTextMeshAge = 31;
constexpr size_t kTrimmedTextMeshes = 3750;

enum class Layout { position, positionUV, text, blit };
enum class Blend { none, sourceAlpha, premultiplied };

constexpr struct PipelineRecipe {
    // Picks the slot that the row fills, so the rows may stand in any order. A value of Pipeline
    // without a row would keep null states.
    Pipeline pipeline;
    const char* vertexFunction;
    const char* fragmentFunction;
    Layout layout;
    Blend blend;
} kRecipes[] = {
    {Pipeline::blit, "vtxBlit", "fragBlitLinearToSRGB", Layout::blit, Blend::none},
    {Pipeline::composite, "vtxCGComposite", "fragBlitLinear", Layout::blit, Blend::premultiplied},
    {Pipeline::text, "vtxDrawText", "fragDrawText", Layout::text, Blend::sourceAlpha},
    {Pipeline::dashedLine, "vtxDashedLine", "fragDashedLine", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::dashedLineAA, "vtxDashedLine", "fragDashedLineAA", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::colorFill, "vtxColorFill", "fragColorFill", Layout::position, Blend::sourceAlpha},
    {Pipeline::framedRect, "vtxFramedRect", "fragFramedRect", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::fastRect, "vtxFastRect", "fragFramedRect", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::fastRectFramed, "vtxFastRectDiscardFramed", "fragFrameDiscardRect", Layout::positionUV,
     Blend::sourceAlpha},
    {Pipeline::bitmap, "vtxDrawBitmap", "fragDrawBitmap", Layout::positionUV, Blend::premultiplied},
    {Pipeline::bitmap422, "vtxDrawBitmap", "fragDraw422Bitmap", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::bitmap420Bi, "vtxDrawBitmap", "fragDraw420BiBitmap", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::bitmap4xx, "vtxDrawBitmap", "fragDraw4xxBitmap", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::clear, "vtxClear", "fragClear", Layout::positionUV, Blend::none},
    {Pipeline::fastLines, "vtxFastLines", "fragColorFill", Layout::position, Blend::sourceAlpha},
    {Pipeline::lineCap, "vtxLineCap", "fragLineCap", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::polyScan, "vtxPolyScan", "fragPolyScan", Layout::positionUV, Blend::sourceAlpha},
    {Pipeline::polyScanAA, "vtxPolyScanAA", "fragPolyScanAA", Layout::positionUV, Blend::premultiplied},
    {Pipeline::polyScanNoFrameAA, "vtxPolyScanAA", "fragPolyScanNoFrameAA", Layout::positionUV, Blend::premultiplied},
};

MTLVertexDescriptor describe(Layout layout) {
    switch (layout) {
    case Layout::position:
        return {{{MTLVertexFormatFloat2, 0}}, sizeof(Float2)};
    case Layout::positionUV:
        return {{{MTLVertexFormatFloat2, 0}, {MTLVertexFormatFloat2, 8}}, sizeof(TexturedVertex)};
    // Three pairs of floats fill 24 bytes and the integer ends at 28; the stride is 32 because the
    // 8-byte alignment of Float2 rounds the vertex up.
    case Layout::text:
        return {{{MTLVertexFormatFloat2, 0},
                 {MTLVertexFormatFloat2, 8},
                 {MTLVertexFormatFloat2, 16},
                 {MTLVertexFormatUInt, 24}},
                32};
    default:
        return {{{MTLVertexFormatFloat3, 0}, {MTLVertexFormatFloat2, 12}}, sizeof(BlitVertex)};
    }
}

} // namespace

// The queue is declared ahead of the raster cache, so it exists when that is built from it. The
// callback runs only when a later write replaces the text buffers, by which time textMeshes, the
// last member, is constructed too.
RenderContext::RenderContext(MTLDevice& gpu)
    : device(share(&gpu)), commandQueue(gpu.newCommandQueue()), rasterCache(gpu, *commandQueue),
      textBuffer(gpu, [this] { clearTextMeshCache(); }) {
    clampToZeroSampler =
        gpu.newSamplerStateWithDescriptor({MTLSamplerMinMagFilterLinear, MTLSamplerAddressModeClampToZero});
    nearestSampler =
        gpu.newSamplerStateWithDescriptor({MTLSamplerMinMagFilterNearest, MTLSamplerAddressModeMirrorClampToEdge});
    linearSampler =
        gpu.newSamplerStateWithDescriptor({MTLSamplerMinMagFilterLinear, MTLSamplerAddressModeMirrorClampToEdge});
    repeatSampler = gpu.newSamplerStateWithDescriptor({MTLSamplerMinMagFilterNearest, MTLSamplerAddressModeRepeat});
    makePipelines();
    makeGeometry();
}

void RenderContext::makePipelines() {
    const auto library = loadShaderLibrary(*device);
    for (const PipelineRecipe& recipe : kRecipes) {
        // Plain colours are scaled by their alpha here: half transparent red over white gives
        // (0.5, 0, 0) + 0.5 * (1, 1, 1) = (1, 0.5, 0.5). Premultiplied ones already are, and a
        // second scaling would darken them.
        const MTLBlendFactor source =
            recipe.blend == Blend::sourceAlpha ? MTLBlendFactorSourceAlpha : MTLBlendFactorOne;
        MTLRenderPipelineDescriptor descriptor{
            .vertexFunction = library ? library->newFunctionWithName(recipe.vertexFunction) : nullptr,
            .fragmentFunction = library ? library->newFunctionWithName(recipe.fragmentFunction) : nullptr,
            .vertexDescriptor = describe(recipe.layout),
            .pixelFormat = kTargetFormat,
            .blendingEnabled = recipe.blend != Blend::none,
            .sourceRGBBlendFactor = source,
            .sourceAlphaBlendFactor = source,
            .destinationRGBBlendFactor = MTLBlendFactorOneMinusSourceAlpha,
            .destinationAlphaBlendFactor = MTLBlendFactorDestinationAlpha};
        // A pipeline must have the sample count of the pass it draws in, so each recipe is built
        // twice: slot 0 for one sample, slot 1 for four, as pipeline() looks them up.
        for (const bool multisample : {false, true}) {
            descriptor.sampleCount = multisample ? kMultisampleCount : 1;
            std::string error;
            auto& state = pipelines[static_cast<size_t>(recipe.pipeline)][multisample];
            state = device->newRenderPipelineStateWithDescriptor(descriptor, &error);
            if (!state)
                NSLog("Failed to created pipeline state, error %s", error.c_str());
        }
    }
}

void RenderContext::makeGeometry() {
    // clang-format off
    // A corner of the unit square and the direction in which the pen's half width moves it: inwards, then outwards.
    static constexpr float framedRect[] = {0, 0, 1, 1,    0, 1, 1, -1,   1, 1, -1, -1,  1, 0, -1, 1,
                                           0, 0, -1, -1,  0, 1, -1, 1,   1, 1, 1, 1,    1, 0, 1, -1};
    // Two triangles per side, between the inner corners 0 to 3 and the outer ones, each numbered
    // four higher. The first six indices fill the strip along y = 0. A list shorter than the
    // declared count would be padded with zeros.
    static constexpr uint16 frameTriangles[kFramedRectIndexCount] = {0, 4, 3,  3, 4, 7,  0, 4, 1,  1, 5, 4,
                                                                     1, 6, 5,  1, 2, 6,  2, 3, 6,  6, 3, 7};
    static constexpr float fastRect[] = {0, 0, 1, 1,  0, 1, 1, -1,   1, 1, -1, -1,
                                         0, 0, 1, 1,  1, 1, -1, -1,  1, 0, -1, 1};
    static constexpr float lineCap[] = {-1, -1, 1, 1,  -1, 1, 1, -1,  1, 1, -1, -1,
                                        -1, -1, 1, 1,  1, 1, -1, -1,  1, -1, -1, 1};
    static constexpr float column[] = {1, 0, 1, -1,  0, 1, 0, 1,   0, 0, 0, -1,
                                       1, 1, 1, 1,   1, 0, 1, -1,  0, 1, 0, 1};
    // clang-format on
    static constexpr BlitVertex wholeTarget[] = {{-1, -1, 0, 0, 0}, {3, -1, 0, 2, 0}, {-1, 3, 0, 0, 2}};

    const auto buffer = [this](const auto& table) {
        return device->newBufferWithBytes(table, sizeof table, MTLResourceStorageModeShared);
    };
    framedRectGeometry = buffer(framedRect);
    framedRectIndices = buffer(frameTriangles);
    fastRectGeometry = buffer(fastRect);
    lineCapGeometry = buffer(lineCap);
    polyScanQuad = buffer(column);
    // One triangle larger than the target, cut by clipping. At x = 1, halfway from -1 to 3, u is
    // halfway from 0 to 2, so the visible part spans exactly 0 to 1.
    blitVertexBuffer = buffer(wholeTarget);
    if (blitVertexBuffer)
        blitVertexBuffer->setLabel("BlitVertexBuffer");
}

void RenderContext::beginFrameHousekeeping() {
    // The counter must also move on frames that return here, since ages are measured with it.
    // Trimming falls on frames 120, 240 and so on.
    if (++frameCounter % kFramesBetweenTrims != 0)
        return;
    BitmapTextureCache::with([&](BitmapTextureCache& cache) { cache.removeUnusedSince(device.get(), frameCounter); });
    trimTextMeshCache(false);
}

// A lookup does not count as use; fetching the vertex buffer does. The pointer dies with its
// entry, at a trim or clear.
TextMesh* RenderContext::findTextMesh(const TextMeshKey& key) {
    const auto found = textMeshes.find(key);
    return found == textMeshes.end() ? nullptr : &found->second;
}

void RenderContext::trimTextMeshCache(bool force) {
    size_t count = textMeshes.size();
    if (force) {
        textMeshes.clear();
        return;
    }
    if (count <= kMaxTextMeshes)
        return;
    // Goes in the container's own order, not by age, and stops once 3749 are left. Of 6000 meshes
    // with 5000 old ones, 2251 go; when too few are old, the cache stays larger.
    for (auto entry = textMeshes.begin(); entry != textMeshes.end() && count >= kTrimmedTextMeshes;) {
        if (frameCounter - entry->second.lastUsedFrame < kMaxTextMeshAge) {
            ++entry;
        } else {
            entry = textMeshes.erase(entry);
            --count;
        }
    }
}

// Also the wrap callback of the text buffer: cached meshes still name the replaced buffers and
// must not be drawn again.
void RenderContext::clearTextMeshCache() {
    textMeshes.clear();
}

MTLRenderPassDescriptor RenderContext::makeFramePass(MTLTexture* color, MTLTexture* stencil) {
    return {{.texture = share(color), .loadAction = MTLLoadActionLoad},
            {.texture = share(stencil), .loadAction = MTLLoadActionLoad}};
}

// Adding the offset and then multiplying by the scale leads to clip space. At 800 by 600, (0, 0)
// becomes (-400, -300) and then (-1, 1), while (800, 600) ends at (1, -1). Neither size may be
// zero, as both are divisors.
IPtr<MTLBuffer> RenderContext::makePerFrameUniform(float width, float height, float scale) const {
    const PerFrameUniform uniform{scale, {-width / 2, -height / 2}, {2 / width, -2 / height}};
    return device->newBufferWithBytes(&uniform, sizeof uniform, MTLResourceStorageModeShared);
}

} // namespace Korvalune::Graphics::Metal
