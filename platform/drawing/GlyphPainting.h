#pragma once

#include "platform/drawing/CGContext.h"

#include <span>
#include <vector>

// What text needs of a context beyond the public calls. Pixel rows are counted from the top. No context may be null.
namespace Korvalune::Platform {

/// The coverage of a shape, one byte a pixel and `width` bytes a row. Its first pixel lies at (`left`, `top`).
struct GlyphMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

/// No mask is wider or higher than this; fill the path of a larger glyph with `fillGlyphPath`.
constexpr int kMaxGlyphMaskSize = 2048;

/// Fills the path, mapped to pixels, by the non-zero rule. The mask is empty for a path that is null, cannot be drawn
/// or is too large. Throws `std::bad_alloc`.
GlyphMask rasterizeGlyph(CGPathRef path, const CGAffineTransform& toPixels, bool antialias);

struct GlyphTarget {
    CGAffineTransform userToPixels;
    bool antialias;
};

GlyphTarget glyphTarget(CGContextRef context);

/// A mask whose origin lies at a pixel: its first pixel is painted at (x + left, y + top). Any position will do.
struct PlacedGlyph {
    const GlyphMask* mask;
    int x, y;
};

/// Paints in `color`, or in the fill colour when that is null, under the context's clip, alpha and shadow.
void paintGlyphs(CGContextRef context, std::span<const PlacedGlyph> glyphs, CGColorRef color);

/// The same for an outline that `toUser` maps into user space. The context's current path is left alone.
void fillGlyphPath(CGContextRef context, CGPathRef path, const CGAffineTransform& toUser, CGColorRef color);

} // namespace Korvalune::Platform
