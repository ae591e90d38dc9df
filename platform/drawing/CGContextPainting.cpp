/*
 * Paints paths, rectangles, line segments, gradients and images with the context's state. Drawing
 * through paint takes two callables: one answers the bounds in pixels of what will be drawn, the
 * other draws on the canvas it receives. Path points are in pixels already, while rectangles,
 * images and gradients arrive in user space and are mapped here. The state's alpha enters once,
 * either in a solid colour or as the opacity of an image or gradient.
 */
#include "platform/drawing/ColorObjects.h"
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"
#include "platform/drawing/ImageObject.h"
#include "platform/raster/ImageSampling.h"

using namespace Korvalune::Platform;
using Raster::FillRule;

namespace {

// Stands for no limit of its own, for gradients and tiled images that cover whatever the clip
// leaves.
constexpr Raster::Box kEverywhere{-Raster::Box::kFar, -Raster::Box::kFar, Raster::Box::kFar, Raster::Box::kFar};

Raster::GradientEnds toEnds(CGGradientDrawingOptions options) {
    return {(options & kCGGradientDrawsBeforeStartLocation) != 0, (options & kCGGradientDrawsAfterEndLocation) != 0};
}

// Without a paint nothing is drawn. The ramp's colours do not include the state's alpha, so it
// goes in as the opacity.
void fillClip(CGContext& context, const std::optional<Raster::Paint>& paint) {
    if (paint)
        context.paint([] { return kEverywhere; },
                      [&](const Raster::Canvas& canvas) {
                          canvas.fillBox(kEverywhere, false, *paint, Raster::toByte(context.state.alpha));
                      });
}

void drawImage(CGContextRef context, CGRect rect, CGImageRef image, bool tiled) {
    const Raster::Box box = toBox(rect);
    if (!image || !box.hasArea())
        return;
    withContext(context, [&] {
        // A tiled image reaches beyond its rectangle, so its bounds cannot be those of the one
        // tile.
        context->paint([&] { return tiled ? kEverywhere : context->toPixels().map(box); },
                       [&](const Raster::Canvas& canvas) {
                           context->fillImage(canvas, box, image, tiled, Raster::toByte(context->state.alpha));
                       });
    });
}

} // namespace

// The shape must be in pixels, as its control bounds are used unmapped. The alpha is already part
// of the solid colour, so no opacity is passed on.
void CGContext::fill(const Path& shape, FillRule rule, const Raster::Color& color) {
    const Raster::Paint solid = Raster::SolidPaint{color.toPixel(state.alpha)};
    paint([&] { return shape.controlBounds(); },
          [&](const Canvas& canvas) { canvas.fillPath(shape, rule, antialiases(), solid); });
}

void CGContext::stroke(const Path& shape) {
    const Raster::Paint solid = Raster::SolidPaint{state.strokeColor.toPixel(state.alpha)};
    const Matrix matrix = toPixels();
    // A line reaches beyond the points of its path, so the bounds grow by the stroke's reach. The
    // reach needs the matrix because the shape is in pixels but the stroke settings are not.
    paint([&] { return shape.controlBounds().grown(state.stroke.reach(matrix)); },
          [&](const Canvas& canvas) {
              const Path& outline = stroker.stroke(shape, state.stroke, matrix, antialiases(), canvas.visible());
              // The outline of a stroke can overlap itself, and the non-zero rule keeps such
              // places painted where even-odd could leave holes.
              canvas.fillPath(outline, FillRule::nonZero, antialiases(), solid);
          });
}

// The answer is the context's one scratch path, and the next call overwrites it. Finish with one
// outline before asking for another.
const Raster::Path& CGContext::outlineOf(const Box& box) {
    scratchPath.clear();
    scratchPath.addRect(box, toPixels());
    return scratchPath;
}

void CGContext::fillBox(const Canvas& canvas, const Box& box, const Raster::Paint& paint, uint8_t opacity) {
    if (const Matrix matrix = toPixels(); matrix.keepsAxes())
        canvas.fillBox(matrix.mapUpright(box), antialiases(), paint, opacity);
    else
        canvas.fillPath(outlineOf(box), FillRule::nonZero, antialiases(), paint, opacity);
}

void CGContext::fillImage(const Canvas& canvas, const Box& box, CGImageRef image, bool tiled, uint8_t opacity) {
    const Pixmap& pixels = image->pixels;
    // Takes image pixels to the box in user space, upside down, because row 0 belongs at the box's
    // largest y. An image of 100 by 50 pixels in a box from (0, 0) to (200, 100) gets the scales 2
    // and -2 and the offset (0, 100), so pixel corner (0, 0) lands on (0, 100) and (100, 50) on
    // (200, 0).
    const Matrix placed = Matrix{(box.right - box.left) / pixels.width,  0,        0,
                                 (box.top - box.bottom) / pixels.height, box.left, box.bottom}
                              .then(toPixels());
    const auto paint = Raster::imagePaint(pixels, placed, tiled, canvas.pixels(), canvas.visible(), imageCopy);
    // When tiled, the box has already set the place and size of a tile through the matrix, and the
    // paint repeats it over the whole canvas.
    if (paint && tiled)
        canvas.fillBox(kEverywhere, false, *paint, opacity);
    else if (paint)
        fillBox(canvas, box, *paint, opacity);
}

void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode) {
    consumingPath(context, [&] {
        const bool evenOdd = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
        // The fill comes before the stroke, so that the line lies on top of the filled edge. A
        // mode that matches neither test draws nothing.
        if (evenOdd || mode == kCGPathFill || mode == kCGPathFillStroke)
            context->fill(context->path, evenOdd ? FillRule::evenOdd : FillRule::nonZero, context->state.fillColor);
        if (mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke)
            context->stroke(context->path);
    });
}

void CGContextFillPath(CGContextRef context) {
    CGContextDrawPath(context, kCGPathFill);
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
    consumingPath(context, [&] {
        const Raster::Box box = toBox(rect);
        const Raster::Paint solid = Raster::SolidPaint{context->state.fillColor.toPixel(context->state.alpha)};
        // The solid colour already holds the alpha, hence the opacity of 255. Passing the alpha
        // again would turn 0.5 into 0.25.
        context->paint([&] { return context->toPixels().map(box); },
                       [&](const Raster::Canvas& canvas) { context->fillBox(canvas, box, solid, 255); });
    });
}

void CGContextStrokeRect(CGContextRef context, CGRect rect) {
    consumingPath(context, [&] { context->stroke(context->outlineOf(toBox(rect))); });
}

void CGContextClearRect(CGContextRef context, CGRect rect) {
    // Erases on the canvas directly, without going through paint, and at full strength whatever
    // the state's alpha is.
    consumingPath(context, [&] { context->fillBox(context->canvas(), toBox(rect), Raster::ErasePaint(), 255); });
}

void CGContextStrokeLineSegments(CGContextRef context, const CGPoint* points, size_t count) {
    consumingPath(context, [&] {
        const Raster::Matrix toPixels = context->toPixels();
        // Figures added earlier must not be stroked along with the segments.
        context->path.clear();
        // Points are taken in pairs and a last one without a partner is ignored: of 5 points, i
        // takes 1 and 3, and point 4 is left out. A null array gives no segments.
        for (size_t i = 1; points && i < count; i += 2) {
            const Raster::Point from = toPixels.map(toPoint(points[i - 1])), to = toPixels.map(toPoint(points[i]));
            // An unusable point drops only its own segment, and the others are still drawn.
            if (Raster::isDrawable(from) && Raster::isDrawable(to)) {
                context->path.moveTo(from);
                context->path.lineTo(to);
            }
        }
        context->stroke(context->path);
    });
}

void CGContextDrawLinearGradient(CGContextRef context, CGGradientRef gradient, CGPoint start, CGPoint end,
                                 CGGradientDrawingOptions options) {
    if (!gradient)
        return;
    withContext(context, [&] {
        // The end points stay in user space, and the matrix goes along to place the gradient in
        // pixels.
        fillClip(*context, Raster::linearGradient(gradient->ramp, toPoint(start), toPoint(end), toEnds(options),
                                                  context->toPixels()));
    });
}

void CGContextDrawRadialGradient(CGContextRef context, CGGradientRef gradient, CGPoint startCenter, CGFloat startRadius,
                                 CGPoint endCenter, CGFloat endRadius, CGGradientDrawingOptions options) {
    if (!gradient)
        return;
    withContext(context, [&] {
        fillClip(*context,
                 Raster::radialGradient(gradient->ramp, {toPoint(startCenter), startRadius},
                                        {toPoint(endCenter), endRadius}, toEnds(options), context->toPixels()));
    });
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
    drawImage(context, rect, image, false);
}

void CGContextDrawTiledImage(CGContextRef context, CGRect tile, CGImageRef image) {
    drawImage(context, tile, image, true);
}
