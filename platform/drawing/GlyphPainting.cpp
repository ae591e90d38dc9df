/*
 * Turns glyph outlines into coverage masks and paints masks or outlines into a context. A caller
 * asks `glyphTarget` for the transform and antialiasing, makes masks with `rasterizeGlyph`, and
 * places them with `paintGlyphs`. `fillGlyphPath` skips the mask and fills the outline through the
 * context.
 */
#include "platform/drawing/GlyphPainting.h"

#include "platform/drawing/ColorObjects.h"
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"
#include "platform/drawing/PathObject.h"

namespace Korvalune::Platform {
namespace {

/// Empty for a glyph that lies where no target reaches.
Raster::PixelBox boundsOf(const PlacedGlyph& glyph) {
    // Summed in 64 bits because position and offset together may overflow an int; the limit is
    // tested before the casts back.
    const int64_t left = int64_t{glyph.x} + glyph.mask->left, top = int64_t{glyph.y} + glyph.mask->top;
    if (std::max(std::abs(left), std::abs(top)) > 2 * Raster::kMaxPixels)
        return {};
    return Raster::PixelBox{0, 0, glyph.mask->width, glyph.mask->height}.moved(static_cast<int>(left),
                                                                               static_cast<int>(top));
}

} // namespace

GlyphMask rasterizeGlyph(CGPathRef path, const CGAffineTransform& toPixels, bool antialias) {
    if (!path)
        return {};
    Raster::Path outline;
    outline.addPath(path->figures, toMatrix(toPixels));
    // Measured before any coverage is made, so an oversized outline is turned away without
    // allocating its mask.
    const Raster::PixelBox reach = outline.curveBounds().touchedPixels();
    if (reach.width() > kMaxGlyphMaskSize || reach.height() > kMaxGlyphMaskSize)
        return {};
    Raster::Rasterizer rasterizer;
    rasterizer.setShape(outline, reach);
    const Raster::PixelBox bounds = rasterizer.bounds();
    if (bounds.isEmpty())
        return {};
    // The mask covers the rasteriser's own bounds, and their corner becomes the offset from the
    // glyph's origin.
    return {bounds.left, bounds.top, bounds.width(), bounds.height(),
            rasterizer.makeMask(Raster::FillRule::nonZero, antialias)};
}

GlyphTarget glyphTarget(CGContextRef context) {
    return {toTransform(context->toPixels()), context->antialiases()};
}

void paintGlyphs(CGContextRef context, std::span<const PlacedGlyph> glyphs, CGColorRef color) {
    const Raster::Paint solid =
        Raster::SolidPaint{(color ? color->value : context->state.fillColor).toPixel(context->state.alpha)};
    // Called only when there is a shadow. Glyphs without area are skipped, since their empty box
    // would otherwise stretch the union towards the pixel origin.
    const auto bounds = [&] {
        Raster::Box all;
        for (const PlacedGlyph& glyph : glyphs) {
            if (const auto box = Raster::Box::of(boundsOf(glyph)); box.hasArea()) {
                all.add({box.left, box.top});
                all.add({box.right, box.bottom});
            }
        }
        return all;
    };
    guarded([&] {
        // With a shadow the painting body is handed to the shadow and then run again for the
        // glyphs, so it must be repeatable.
        context->paint(bounds, [&](const Raster::Canvas& canvas) {
            for (const PlacedGlyph& glyph : glyphs)
                canvas.fillMask(boundsOf(glyph), {glyph.mask->coverage.data(), static_cast<size_t>(glyph.mask->width)},
                                solid);
        });
    });
}

void fillGlyphPath(CGContextRef context, CGPathRef path, const CGAffineTransform& toUser, CGColorRef color) {
    if (!path)
        return;
    guarded([&] {
        Raster::Path& outline = context->scratchPath;
        outline.clear();
        // `toUser` applies first, then the context's own transform. Building in the scratch path
        // spares the current path, and it is cleared first because an earlier outline may still be
        // in it.
        outline.addPath(path->figures, toMatrix(toUser).then(context->toPixels()));
        context->fill(outline, Raster::FillRule::nonZero, color ? color->value : context->state.fillColor);
    });
}

} // namespace Korvalune::Platform
