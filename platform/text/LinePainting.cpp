/*
 * Paints a shaped line, placed by the context's text matrix, and its underline. `paintLine` tries
 * `paintMasks` first and falls back to `fillOutlines` for the whole line. A position is split into
 * a whole pixel and a phase in eighths; the phase goes into the `Rendering` that keys both caches,
 * and the whole pixel is added when painting, so a mask can be used again elsewhere. Whether masks
 * will do is settled before anything is painted, or glyphs could be painted twice.
 */
#include "platform/text/LinePainting.h"

#include "platform/drawing/GlyphPainting.h"
#include "platform/text/BoundedCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

// Small text is painted from masks, which are cached at two levels: one for each glyph, so that new texts are cheap,
// and one for each line, so that a repeated label is a single blend. Large text is filled as outlines.

namespace Korvalune::Platform {
namespace {

constexpr size_t kGlyphMaskCacheBytes = 4 << 20;
constexpr size_t kLineMaskCacheBytes = 8 << 20;
constexpr int64_t kMaxLineMaskPixels = 256 << 10;
/// Masks serve a font while the box around all its glyphs is no larger than this, in pixels.
constexpr double kMaxFontBoxSize = 384;
/// Glyphs are placed at eighths of a pixel.
constexpr int kPhaseBits = 3;
constexpr int kPhases = 1 << kPhaseBits;
/// Keeps every sum of a few pixel coordinates within an int.
constexpr double kMaxCoordinate = 1 << 26;

struct SubpixelPoint {
    int x, y;
    int phaseX, phaseY;
};

std::optional<SubpixelPoint> toSubpixels(CGPoint point) {
    // Written as a negated "less than" so that NaN is turned away too. The limit leaves room for
    // the multiplication by 8 below: 2^26 becomes 2^29, which fits an int.
    if (!(std::abs(point.x) < kMaxCoordinate && std::abs(point.y) < kMaxCoordinate))
        return std::nullopt;
    // Rounds to the nearest eighth. 10.4 gives 83, which is pixel 10 and phase 3. The shift and
    // the mask also suit negative values: -0.3 gives -2, which is pixel -1 and phase 6, or -0.25.
    const auto x = static_cast<int>(std::floor(point.x * kPhases + 0.5));
    const auto y = static_cast<int>(std::floor(point.y * kPhases + 0.5));
    return SubpixelPoint{x >> kPhaseBits, y >> kPhaseBits, x & (kPhases - 1), y & (kPhases - 1)};
}

/// Everything besides the shape that decides a mask's pixels.
struct Rendering {
    // Of the translation, only the phase of `origin` is kept. Lines at different places can
    // therefore share a mask.
    Rendering(const CGAffineTransform& t, const SubpixelPoint& origin, bool antialias)
        : a(t.a), b(t.b), c(t.c), d(t.d), phaseX(origin.phaseX), phaseY(origin.phaseY), antialias(antialias) {}

    bool operator==(const Rendering&) const = default;

    // Phases take three bits each and antialiasing the lowest one: phases 3 and 5 with
    // antialiasing give (3 * 8 + 5) * 2 + 1 = 59.
    uint64_t hash() const { return hashOf(a, b, c, d, int64_t{(phaseX * kPhases + phaseY) * 2 + antialias}); }
    CGAffineTransform toPixels() const { return {a, b, c, d, double(phaseX) / kPhases, double(phaseY) / kPhases}; }

    CGFloat a, b, c, d;
    int phaseX, phaseY;
    bool antialias;
};

// The size of the font is not listed because it is part of the rendering's matrix, which leads
// from font units to pixels.
struct CachedGlyphMask : GlyphMask {
    const FontFile* file;
    CGGlyph glyph;
    Rendering rendering;

    size_t byteCount() const { return coverage.capacity(); }
};

struct CachedLineMask {
    /// Nothing for a line that is too large for one mask.
    std::optional<GlyphMask> mask;
    // Stands for the whole shaped text in the comparison, so texts that differ must not share an
    // id.
    uint64_t textId;
    Rendering rendering;

    size_t byteCount() const { return mask ? mask->coverage.capacity() : 0; }
};

std::shared_ptr<const GlyphMask> getGlyphMask(const FontFile& file, CGGlyph glyph, const Rendering& rendering) {
    static auto& cache = *new BoundedCache<CachedGlyphMask>(kGlyphMaskCacheBytes);
    return cache.get(
        hashOf(&file, uint64_t{glyph}, rendering.hash()),
        [&](const CachedGlyphMask& cached) {
            return cached.file == &file && cached.glyph == glyph && cached.rendering == rendering;
        },
        [&] {
            const auto outline = file.getOutline(glyph);
            return CachedGlyphMask{rasterizeGlyph(outline->path.get(), rendering.toPixels(), rendering.antialias),
                                   &file, glyph, rendering};
        });
}

// `placed` holds plain pointers, and the cache may drop a mask while later glyphs are being added.
// `owners` keeps the masks alive as long as the list is in use.
struct MaskedGlyphs {
    std::vector<PlacedGlyph> placed;
    std::vector<std::shared_ptr<const GlyphMask>> owners;
};

/// The masks of the glyphs that have ink, relative to the line's pixel; nothing when masks cannot serve the line.
std::optional<MaskedGlyphs> placeGlyphs(const ShapedText& shaped, const Rendering& rendering) {
    MaskedGlyphs result;
    for (const GlyphRun& run : shaped.runs) {
        const FontFile& file = run.font->file;
        const CGAffineTransform toPixels = CGAffineTransformConcat(run.font->glyphTransform, rendering.toPixels());
        const CGSize box = CGRectApplyAffineTransform(file.getMetrics().boundingBox, toPixels).size;
        // Tested for the font and not for single glyphs, so that one line is not painted in two
        // ways. NaN fails this test as well.
        if (!(box.width <= kMaxFontBoxSize && box.height <= kMaxFontBoxSize))
            return std::nullopt;
        // Positions are in points already and must not be scaled from font units again. They do
        // need the translation of `toPixels`, which holds the line's phase and any offset of the
        // font's matrix.
        const CGAffineTransform positionToPixels{rendering.a, rendering.b, rendering.c,
                                                 rendering.d, toPixels.tx, toPixels.ty};
        for (const ShapedGlyph& glyph : run.glyphs) {
            // Each glyph gets a phase of its own. With a line phase of 3/8, a glyph 10.25 pixels
            // along lands at 10.625, which is pixel 10 and phase 5.
            const auto origin = toSubpixels(CGPointApplyAffineTransform(glyph.position, positionToPixels));
            if (!origin)
                return std::nullopt;
            auto mask = getGlyphMask(file, glyph.glyph, {toPixels, *origin, rendering.antialias});
            if (!mask->coverage.empty()) {
                result.placed.push_back({mask.get(), origin->x, origin->y});
                result.owners.push_back(std::move(mask));
            }
        }
    }
    return result;
}

/// Nothing when the mask would be too large.
std::optional<GlyphMask> mergeGlyphs(std::span<const PlacedGlyph> glyphs) {
    // An empty mask is not the same as none: a line of spaces counts as painted and does not go on
    // to the outlines.
    if (glyphs.empty())
        return GlyphMask{};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const auto& [mask, x, y] : glyphs) {
        // Finds the box around all masks. One at x 10 with left 1 and width 6 covers 11 to 17; one
        // at x 18 with left -1 and width 5 covers 17 to 22. The line then starts at 11 and is 11
        // wide.
        left = std::min(left, x + mask->left);
        top = std::min(top, y + mask->top);
        right = std::max(right, x + mask->left + mask->width);
        bottom = std::max(bottom, y + mask->top + mask->height);
    }
    GlyphMask line{left, top, right - left, bottom - top};
    if (std::max(line.width, line.height) > kMaxGlyphMaskSize || line.width * line.height > kMaxLineMaskPixels)
        return std::nullopt;

    line.coverage.resize(line.width * line.height);
    for (const auto& [mask, x, y] : glyphs) {
        const int width = mask->width;
        for (int row = 0; row < mask->height; ++row) {
            const uint8_t* from = &mask->coverage[row * width];
            // Offsets are taken from the line's corner: with the line's left at 11, a glyph at x
            // 18 with left -1 starts in column 6. The sums below are made as ints and capped, so
            // 200 and 100 give 255 instead of wrapping to 44.
            uint8_t* to = &line.coverage[(y + mask->top - top + row) * line.width + x + mask->left - left];
            // Coverage is added, so letters that join within a pixel leave no seam.
            for (int i = 0; i < width; ++i)
                to[i] = static_cast<uint8_t>(std::min(to[i] + from[i], UINT8_MAX));
        }
    }
    return line;
}

std::shared_ptr<const CachedLineMask> getLineMask(const ShapedText& shaped, const Rendering& rendering) {
    static auto& cache = *new BoundedCache<CachedLineMask>(kLineMaskCacheBytes);
    return cache.get(
        hashOf(shaped.id, rendering.hash()),
        [&](const CachedLineMask& cached) { return cached.textId == shaped.id && cached.rendering == rendering; },
        [&] {
            // A refusal is cached like a mask, so the next painting of the same line does not try
            // to merge it again.
            const auto glyphs = placeGlyphs(shaped, rendering);
            return CachedLineMask{glyphs ? mergeGlyphs(glyphs->placed) : std::nullopt, shaped.id, rendering};
        });
}

/// False, with nothing painted, when masks cannot serve the line.
bool paintMasks(CGContextRef context, const ShapedText& shaped, const CGAffineTransform& toUser, CGColorRef color) {
    const GlyphTarget target = glyphTarget(context);
    const CGAffineTransform toPixels = CGAffineTransformConcat(toUser, target.userToPixels);
    const auto origin = toSubpixels({toPixels.tx, toPixels.ty});
    if (!origin)
        return false;
    const Rendering rendering{toPixels, *origin, target.antialias};

    if (const auto line = getLineMask(shaped, rendering); line->mask) {
        // Borrows the mask from `line`, which keeps it alive until it is painted even if the cache
        // lets go of it.
        const PlacedGlyph whole{&*line->mask, origin->x, origin->y};
        paintGlyphs(context, {&whole, 1}, color);
        return true;
    }
    // Reached when the line has no single mask. If it was merely too large to merge, its glyphs
    // are painted from their own masks; if masks cannot serve it at all, this fails again and the
    // caller fills outlines.
    auto glyphs = placeGlyphs(shaped, rendering);
    if (!glyphs)
        return false;
    // The phase of the origin is in the masks and positions already, so just its whole pixels are
    // added.
    for (PlacedGlyph& glyph : glyphs->placed)
        glyph = {glyph.mask, glyph.x + origin->x, glyph.y + origin->y};
    paintGlyphs(context, glyphs->placed, color);
    return true;
}

void fillOutlines(CGContextRef context, const ShapedText& shaped, const CGAffineTransform& toUser, CGColorRef color) {
    const auto path = adopt(CGPathCreateMutable());
    for (const GlyphRun& run : shaped.runs) {
        for (const ShapedGlyph& glyph : run.glyphs) {
            // The position is added after the scaling to points, as it is in points itself. The
            // text matrix is applied to the finished path.
            CGAffineTransform placement = run.font->glyphTransform;
            placement.tx += glyph.position.x;
            placement.ty += glyph.position.y;
            CGPathAddPath(path.get(), &placement, run.font->file.getOutline(glyph.glyph)->path.get());
        }
    }
    fillGlyphPath(context, path.get(), toUser, color);
}

// Drawn as a path in the line's own coordinates, so the bar turns and slants with the text matrix
// as the glyphs do.
void fillUnderline(CGContextRef context, const ShapedText& shaped, const CGAffineTransform& toUser, CGColorRef color) {
    const CGRect bar = shaped.getUnderline();
    const auto path = adopt(CGPathCreateMutable());
    CGPathMoveToPoint(path.get(), nullptr, CGRectGetMinX(bar), CGRectGetMinY(bar));
    CGPathAddLineToPoint(path.get(), nullptr, CGRectGetMaxX(bar), CGRectGetMinY(bar));
    CGPathAddLineToPoint(path.get(), nullptr, CGRectGetMaxX(bar), CGRectGetMaxY(bar));
    CGPathAddLineToPoint(path.get(), nullptr, CGRectGetMinX(bar), CGRectGetMaxY(bar));
    CGPathCloseSubpath(path.get());
    fillGlyphPath(context, path.get(), toUser, color);
}

IPtr<CGColor> createBlack() {
    constexpr CGFloat kComponents[] = {0, 0, 0, 1};
    return adopt(CGColorCreate(adopt(CGColorSpaceCreateDeviceRGB()).get(), kComponents));
}

} // namespace

void paintLine(CGContextRef context, const ShapedText& shaped, CGColorRef color, bool underlined) {
    // Owns the substitute colour until the function returns, since `ink` merely borrows it.
    const auto black = color ? nullptr : createBlack();
    const CGColorRef ink = color ? color : black.get();
    const CGAffineTransform toUser = CGContextGetTextMatrix(context);
    if (!paintMasks(context, shaped, toUser, ink))
        fillOutlines(context, shaped, toUser, ink);
    if (underlined)
        fillUnderline(context, shaped, toUser, ink);
}

} // namespace Korvalune::Platform
