/*
 * Draws ellipses, paths and gradients by asking the raster cache for a picture and copying it to
 * the target as a textured quad. cgState gathers the device's state in the form that the cache
 * takes, with the transform and scale already joined, and drawCachedCGTexture places the result.
 * Paths and gradients are checked before an open frame is looked for, so a wrong one fails between
 * frames too, while the picture itself is only asked for inside a frame.
 */
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/metal/DrawDeviceImpl.h"

namespace Korvalune::Graphics::Metal {

namespace {

constexpr char kCachedPictureGroup[] = "Copy CoreGraphics cached object";

} // namespace

CGDrawState DrawDeviceImpl::cgState() const {
    // toPixels joins transform and scale: with an identity transform and a scale of 2, the user
    // point 10, 5 lands on pixel 20, 10. The line width stays in user units, so it must not be
    // multiplied by scale here as well.
    return {.fillColor = state.brushColor,
            .strokeColor = state.penColor,
            .antialias = state.antialias,
            .lineWidth = state.penWidth,
            .lineStyle = state.lineStyle,
            .toPixels = VTransform<double>{scale, 0, 0, scale, 0, 0} * state.transform.widened(),
            .scale = scale,
            .pixelWidth = pixelSize.width,
            .pixelHeight = pixelSize.height};
}

void DrawDeviceImpl::drawCachedCGTexture(const RasterCache::Picture& picture) {
    // An empty picture means that there is nothing to copy, and the encoder is left untouched.
    if (!picture)
        return;
    const auto [left, top] = toFloat2(picture->origin);
    // The quad is exactly as large as the texture, so texels are not stretched: a texture of 64 by
    // 32 at 10, 20 reaches to 74, 52.
    const float right = left + static_cast<float>(picture->texture->width());
    const float bottom = top + static_cast<float>(picture->texture->height());
    // The blit functions count texture rows from the bottom.
    const BlitVertex vertices[] = {{right, bottom, 0, 1, 0}, {left, bottom, 0, 0, 0}, {right, top, 0, 1, 1},
                                   {left, bottom, 0, 0, 0},  {right, top, 0, 1, 1},   {left, top, 0, 0, 1}};
    openDebugGroup(kCachedPictureGroup);
    // The pipeline is set directly and not through usePipeline, which would also bind the
    // transform. cgState has already given that to the cache, and the picture must not be moved by
    // it a second time.
    encoder->setRenderPipelineState(context->pipeline(Pipeline::composite, frameIsMultisampled));
    setVertexBytes(vertices, 0);
    encoder->setVertexBuffer(record->perFrameUniform.get(), 0, 1);
    encoder->setFragmentTexture(picture->texture, 0);
    encoder->drawPrimitives(0, kQuadVertices);
}

ResultCode DrawDeviceImpl::drawEllipse(const VRect<double>& rect, DrawMode mode) {
    return guardedOperation(
        [&] { return inFrame([&] { drawCachedCGTexture(context->rasterCache.drawEllipse(rect, mode, cgState())); }); });
}

ResultCode DrawDeviceImpl::drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) {
    return guardedOperation([&] {
        const auto shape = query<IQuartzGraphicsPath>(path);
        if (!shape)
            return resultInvalidArgument;
        // The object has the right type but yields no CGPath, which counts as an internal error
        // here. drawGradient reports the same case as an invalid argument.
        if (!shape->getCGPath())
            return resultInternalError;
        return inFrame(
            [&] { drawCachedCGTexture(context->rasterCache.drawPath(*shape, matrix, drawMode, cgState())); });
    });
}

ResultCode DrawDeviceImpl::drawGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& start,
                                        const VPoint<double>& end, std::optional<double> endRadius,
                                        const VTransform<double>* matrix, DrawMode drawMode, double opacity) {
    const auto shape = query<IQuartzGraphicsPath>(path);
    const auto stops = query<CGGradient>(gradient);
    if (!shape || !stops || !shape->getCGPath() || !stops->getCGGradient())
        return resultInvalidArgument;
    return inFrame([&] {
        const GradientPaint paint{*stops, start, end, endRadius, matrix, opacity};
        // Frame and fill become two separate pictures, the frame first, so the fill covers the
        // inner half of the stroke. The even-odd bit goes with both: kFrame, kFill and kEvenOdd
        // together give kFrame with kEvenOdd, then kFill with kEvenOdd.
        for (const DrawMode pass : {kFrame, kFill}) {
            if (drawMode & pass)
                drawCachedCGTexture(
                    context->rasterCache.drawGradient(*shape, paint, pass | (drawMode & kEvenOdd), cgState()));
        }
    });
}

ResultCode DrawDeviceImpl::drawLinearGradient(IGraphicsPath* path, IGradient* gradient,
                                              const VPoint<double>& startPoint, const VPoint<double>& endPoint,
                                              const VTransform<double>* matrix, DrawMode drawMode, double opacity) {
    return guardedOperation(
        [&] { return drawGradient(path, gradient, startPoint, endPoint, std::nullopt, matrix, drawMode, opacity); });
}

ResultCode DrawDeviceImpl::drawRadialGradient(IGraphicsPath* path, IGradient* gradient,
                                              const VPoint<double>& centerPoint, const VPoint<double>& innerPoint,
                                              const VTransform<double>* matrix, DrawMode drawMode, double radius,
                                              double opacity) {
    // A radial gradient runs from the inner point out to the circle around the centre. The inner
    // point is therefore passed as the start and the centre as the end, the reverse of the
    // parameter order.
    return guardedOperation(
        [&] { return drawGradient(path, gradient, innerPoint, centerPoint, radius, matrix, drawMode, opacity); });
}

} // namespace Korvalune::Graphics::Metal
