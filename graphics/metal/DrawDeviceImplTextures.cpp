/*
 * Turns bitmaps and GPU textures into textured quads on the render encoder, and creates the
 * textures that callers fill themselves. Each draw ends in `encodeTexture`, run inside `inFrame`,
 * which binds pipeline, texture, sampler and uniform and leaves the draw call to `encodeQuad`.
 * Bitmaps first get their texture from `BitmapTextureCache` through `textureOf`, while
 * `drawTexture` uses the planes of the caller's texture directly. Destination rectangles are
 * worked out before encoding and paired with texture coordinates given as fractions of the
 * texture.
 */
#include "graphics/metal/BitmapTextureCache.h"
#include "graphics/metal/DrawDeviceImpl.h"
#include "graphics/metal/MemoryTexture.h"
#include "graphics/metal/TextureFormats.h"

namespace Korvalune::Graphics::Metal {

// Two triangles with the same winding share the diagonal from (x0, y0) to (x1, y1), so
// `kQuadVertices` has to match the six entries of the array.
void DrawDeviceImpl::encodeQuad(const Corners& position, const Corners& texCoords, size_t instances) {
    const auto [x0, y0] = position.first;
    const auto [x1, y1] = position.second;
    const auto [u0, v0] = texCoords.first;
    const auto [u1, v1] = texCoords.second;
    const TexturedVertex vertices[] = {{{x1, y1}, {u1, v1}}, {{x0, y1}, {u0, v1}}, {{x0, y0}, {u0, v0}},
                                       {{x1, y0}, {u1, v0}}, {{x1, y1}, {u1, v1}}, {{x0, y0}, {u0, v0}}};
    setVertexBytes(vertices, 0);
    encoder->drawPrimitives(0, kQuadVertices, instances);
}

// Fills texture slot 0 and the default uniform slot. `drawTexture` binds further planes and the
// color matrix at slot 1 before it calls this, so nothing here may overwrite those.
void DrawDeviceImpl::encodeTexture(Pipeline pipeline, MTLTexture* texture, MTLSamplerState* sampler,
                                   const Corners& position, const Corners& texCoords, double alpha, Float2 uvScale) {
    usePipeline(pipeline);
    encoder->setFragmentTexture(texture, 0);
    encoder->setFragmentSamplerState(sampler);
    setFragmentBytes(BitmapUniform{{{1, 1, 1, static_cast<float>(alpha)}}, uvScale});
    encodeQuad(position, texCoords);
}

// Callers handle a null result differently: `drawBitmapExt2` answers `resultFalse`, while
// `encodeBitmapQuad` skips the quad and returns what the frame returns.
IPtr<IMetalTexture> DrawDeviceImpl::textureOf(IBitmap* bitmap) {
    IPtr<IMetalTexture> texture;
    BitmapTextureCache::with([&](BitmapTextureCache& cache) {
        texture =
            guarded([&] { return cache.getTexture(bitmap, *context->device, target.get(), context->frameCounter); });
    });
    return texture;
}

ResultCode DrawDeviceImpl::drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                      double alpha) {
    return drawBitmapExt2(bitmap, sourceRect, destPoint, 1, alpha);
}

ResultCode DrawDeviceImpl::drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect,
                                          const VPoint<double>& destPoint, double scaleFactor, double alpha) {
    return guardedOperation([&] {
        // The negated comparison refuses NaN as well as zero and negative factors, before the
        // factor is used as a divisor.
        if (!(scaleFactor > 0))
            return resultInvalidArgument;
        const auto cached = textureOf(bitmap);
        if (!cached)
            return resultFalse;
        // A plain pointer: `cached` holds the reference that keeps the texture alive until the
        // quad is encoded.
        MTLTexture* texture = cached->getTexture();
        // A texture 200 pixels wide at a scale factor of 2 counts as 100 wide from here on.
        const auto [width, height] = toFloat2(static_cast<double>(texture->width()) / scaleFactor,
                                              static_cast<double>(texture->height()) / scaleFactor);
        const VSize<double> asked{sourceRect.width, sourceRect.height};

        // By default the whole bitmap is drawn, shifted so that the source origin lands on
        // `destPoint`: with a source x of 10 and a destination x of 20, the bitmap starts at 10.
        VRect<double> shown{destPoint.x - sourceRect.x, destPoint.y - sourceRect.y, width, height};
        Corners texCoords = kWholeTexture;
        // A request for the bitmap's own size or for the whole logical size keeps the default; any
        // other size cuts out a part. For a bitmap 100 wide, a source x of 70 and a width of 50,
        // the quad is min(50, 30) = 30 wide, and its texture coordinates start at 0.7 and span
        // 0.3.
        if (asked != VSize<double>{width, height} && asked != VSize<double>{logicalSize.x, logicalSize.y}) {
            shown = {destPoint.x, destPoint.y, std::min(asked.width, width - sourceRect.x),
                     std::min(asked.height, height - sourceRect.y)};
            texCoords =
                Corners::of({sourceRect.x / width, sourceRect.y / height, shown.width / width, shown.height / height});
        }
        return inFrame([&] {
            encodeTexture(Pipeline::bitmap, texture, context->nearestSampler.get(), Corners::of(shown), texCoords,
                          alpha);
        });
    });
}

ResultCode DrawDeviceImpl::encodeBitmapQuad(IBitmap* bitmap, MTLSamplerState* sampler, const VRect<double>& rect,
                                            double alpha, Float2 uvScale) {
    return inFrame([&] {
        if (const auto cached = textureOf(bitmap))
            encodeTexture(Pipeline::bitmap, cached->getTexture(), sampler, Corners::of(rect), kWholeTexture, alpha,
                          uvScale);
    });
}

// A bitmap without a texture, null among them, is not drawn; these two answer success all the same.
ResultCode DrawDeviceImpl::drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) {
    return guardedOperation([&] {
        const auto& sampler = state.interpolationMode != 0 ? context->linearSampler : context->nearestSampler;
        return encodeBitmapQuad(bitmap, sampler.get(), destRect, alpha, {1, 1});
    });
}

ResultCode DrawDeviceImpl::fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) {
    return guardedOperation([&] {
        // The tile size is read from the bitmap below, so null has to leave first.
        if (!bitmap)
            return resultOk;
        // The repeat count goes along as `uvScale`: a rectangle 300 wide over a tile 100 wide
        // gives 3. The texture coordinates stay those of the whole texture.
        const VSize<double> tile = bitmap->getSize();
        return encodeBitmapQuad(bitmap, context->repeatSampler.get(), destRect, alpha,
                                toFloat2(destRect.width / tile.width, destRect.height / tile.height));
    });
}

ResultCode DrawDeviceImpl::drawTexture(ITexture* texture, const VRect<double>& sourceRect,
                                       const VRect<double>& destRect, double alpha, ReleaseCallback callback,
                                       void* callbackContext) {
    const auto image = query<IMetalImage>(texture);
    const uint32 planeCount = image ? image->getPlaneCount() : 0;
    // An object that is no `IMetalImage` has a plane count of 0 and so ends with `first` null,
    // which the test below catches before it touches `image`.
    MTLTexture* first = planeCount >= 1 && planeCount <= kMaxPlanes ? image->getPlaneTexture(0) : nullptr;
    // A texture made on another GPU is refused, and so is a single-color image in a format other
    // than BGRA8. These refusals come before the callback is queued, so it is not called for them.
    if (!first || context->device != first->device() ||
        (!image->isYUV() && first->pixelFormat() != MTLPixelFormatBGRA8Unorm))
        return resultInvalidArgument;

    const VSize<double> size{static_cast<double>(first->width()), static_cast<double>(first->height())};
    const VSize<double> asked{sourceRect.width, sourceRect.height};
    VRect<double> shown{destRect.x - sourceRect.x, destRect.y + sourceRect.y, destRect.width, destRect.height};
    Corners texCoords = kWholeTexture;
    if (asked != size && asked != VSize<double>{logicalSize.x, logicalSize.y}) {
        shown.x = destRect.x;
        shown.y = logicalSize.y - (destRect.y + sourceRect.height);
        // The far edge is clamped to the texture: a source x of 80 with a width of 40 on a texture
        // 100 wide gives 0.8 to 1.0, not 1.2.
        texCoords = {toFloat2(sourceRect.x / size.width, sourceRect.y / size.height),
                     toFloat2(std::min((sourceRect.x + asked.width) / size.width, 1.0),
                              std::min((sourceRect.y + asked.height) / size.height, 1.0))};
    }
    return guardedOperation([&] {
        if (callback)
            pendingCallbacks.emplace_back(
                [callback, kept = share(texture), callbackContext] { callback(kept.get(), callbackContext); });
        return inFrame([&] {
            Pipeline pipeline = Pipeline::bitmap;
            if (image->isYUV()) {
                // Indexed by plane count: one plane takes `bitmap422`, two `bitmap420Bi`, three
                // `bitmap4xx`. `kMaxPlanes` must not exceed the number of entries.
                pipeline = std::array{Pipeline::bitmap422, Pipeline::bitmap420Bi, Pipeline::bitmap4xx}[planeCount - 1];
                YCbCrColorMatrixUniform matrix{};
                // The source packs three floats per column, so column 2 starts at float 6.
                for (size_t column = 0; column < std::size(matrix.columnsThenOffset); ++column)
                    std::copy_n(image->getColorMatrix() + 3 * column, 3, matrix.columnsThenOffset[column].begin());
                setFragmentBytes(matrix, 1);
                // Starts at 1 because `encodeTexture` binds plane 0.
                for (uint32 plane = 1; plane < planeCount; ++plane)
                    encoder->setFragmentTexture(image->getPlaneTexture(static_cast<int32>(plane)), plane);
            }
            encodeTexture(pipeline, first, context->nearestSampler.get(), Corners::of(shown), texCoords, alpha);
        });
    });
}

ResultCode DrawDeviceImpl::getTextureDescription(uint32 width, uint32 height, PixelFormat pixelFormat, uint64,
                                                 TextureDescription& description) {
    return guardedOperation(
        [&] { return computeMemoryTextureLayout(*context->device, width, height, pixelFormat, description); });
}

ResultCode DrawDeviceImpl::createTexture(const TextureDescription& description, ITexture** texture) {
    return guardedOperation([&] {
        // `detach` passes the reference on to the caller, who has to release it. When nothing
        // could be made, the caller's pointer is set to null and the answer is `resultFalse`.
        if (!texture)
            return resultInvalidArgument;
        *texture = guardedOperation([&] { return createMemoryTexture(description, *context->device, heap); }).detach();
        return *texture ? resultOk : resultFalse;
    });
}

} // namespace Korvalune::Graphics::Metal
