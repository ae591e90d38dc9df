/*
 * Narrows the clip in the context's state by a path, a rectangle or an image, and reports its
 * bounds in user space. A shape that is a plain box narrows the clip by that box alone. Other
 * shapes are rendered into a mask over the present clip bounds, using the workspace the context
 * keeps for this.
 */
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"
#include "platform/drawing/ImageObject.h"

using namespace Korvalune::Platform;
using Raster::FillRule;

namespace {

void clipToPath(CGContext& context, const Raster::Path& path, FillRule rule) {
    // An empty path leaves the clip as it was instead of hiding everything.
    if (path.isEmpty())
        return;
    Raster::Clip& clip = context.state.clip;
    if (const auto box = path.asBox(); box && path.isDrawable())
        return clip.narrow(Raster::paintedBox(*box, context.antialiases()));
    Raster::Rasterizer& rasterizer = context.workspace.rasterizer;
    rasterizer.setShape(path, clip.bounds());
    clip.narrow(rasterizer.bounds(), rasterizer.makeMask(rule, context.antialiases()));
}

} // namespace

void CGContextClip(CGContextRef context) {
    consumingPath(context, [&] { clipToPath(*context, context->path, FillRule::nonZero); });
}

void CGContextEOClip(CGContextRef context) {
    consumingPath(context, [&] { clipToPath(*context, context->path, FillRule::evenOdd); });
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
    consumingPath(context, [&] {
        // If the matrix keeps the axes, the rectangle is still a box in pixels and needs no path.
        // Otherwise its outline is built in the context's scratch path.
        if (const Raster::Matrix toPixels = context->toPixels(); toPixels.keepsAxes())
            context->state.clip.narrow(Raster::paintedBox(toPixels.mapUpright(toBox(rect)), context->antialiases()));
        else
            clipToPath(*context, context->outlineOf(toBox(rect)), FillRule::nonZero);
    });
}

void CGContextClipToMask(CGContextRef context, CGRect rect, CGImageRef mask) {
    if (!mask)
        return;
    withContext(context, [&] {
        Raster::Clip& clip = context->state.clip;
        const Raster::Box box = toBox(rect);
        const Raster::PixelBox bounds = context->toPixels().map(box).touchedPixels().intersection(clip.bounds());
        // A mask that misses the clip must hide everything, so this narrows to an empty box rather
        // than just returning.
        if (bounds.isEmpty())
            return clip.narrow(Raster::Box());
        const size_t channel =
            mask->pixels.format.order == Raster::ByteOrder::gray ? Raster::kBlueChannel : Raster::kAlphaChannel;
        clip.narrow(bounds,
                    Raster::paintChannel(bounds, channel, context->workspace, [&](const Raster::Canvas& canvas) {
                        // Full opacity, so that the alpha in the state does not weaken the mask.
                        context->fillImage(canvas, box, mask, false, 255);
                    }));
    });
}

CGRect CGContextGetClipBoundingBox(CGContextRef context) {
    if (!context || context->state.clip.bounds().isEmpty())
        return CGRectNull;
    return CGContextConvertRectToUserSpace(context, toRect(context->state.clip.box()));
}
