/*
 * Makes fonts from a typeface, a size and a matrix, and answers measures, glyph numbers and
 * outlines from the typeface's file. Each function that makes a font ends in `CTFont::create`, the
 * one place where size and matrix are checked; the copying functions first fill in what the caller
 * left out. The constructor works out one transform from font units to points, which bounds and
 * paths then share.
 */
#include "platform/text/CTFont.h"

#include "platform/foundation/Guarded.h"
#include "platform/text/BoundedCache.h"
#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

constexpr CGFloat kMaxFontSize = 1e6;

std::array<CGFloat, 6> termsOf(const CGAffineTransform& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// Tries the names from the most to the least specific. The first one present decides: when the
// catalog does not know it, the answer is null, even if the descriptor also holds a family that is
// installed.
const Typeface* findTypeface(CTFontDescriptorRef descriptor) {
    for (CFStringRef attribute : {kCTFontNameAttribute, kCTFontDisplayNameAttribute, kCTFontFamilyNameAttribute}) {
        if (const auto name = adopt(static_cast<CFStringRef>(CTFontDescriptorCopyAttribute(descriptor, attribute))))
            return FontCatalog::get().findByName(name.get());
    }
    return nullptr;
}

// The original's size has to be put in here, because `create` would read 0 as 12 points: a copy of
// a 17-point font at size 0 stays at 17. A null typeface passes through and gives no font.
CTFontRef createCopy(const CTFont& font, const Typeface* typeface, CGFloat size, const CGAffineTransform* matrix) {
    return CTFont::create(typeface, size == 0 ? font.size : size, matrix ? matrix : &font.matrix).detach();
}

CGFloat measure(CTFontRef font, double DesignMetrics::*field) {
    return font ? font->measure(field) : 0;
}

} // namespace

CTFont::CTFont(const Typeface& typeface, CGFloat size, const CGAffineTransform& m)
    : typeface(typeface), file(*typeface.getFile()), size(size), matrix(m), scale(size / file.getMetrics().unitsPerEm),
      // The matrix counts y downwards and outlines count it upwards.
      glyphTransform{m.a * scale, -m.b * scale, -m.c * scale, m.d * scale, m.tx, -m.ty},
      hash(hashOf(&typeface, size, m.a, m.b, m.c, m.d, m.tx, m.ty)) {}

IPtr<const CTFont> CTFont::create(const Typeface* typeface, CGFloat size, const CGAffineTransform* matrix) {
    const CGAffineTransform& m = matrix ? *matrix : CGAffineTransformIdentity;
    // The size test is a negated range, not two tests for being outside it, because NaN fails
    // every comparison and would slip through those. Checking here keeps infinite and NaN terms
    // out of every later transform.
    if (!typeface || !typeface->getFile() || !(size >= 0 && size <= kMaxFontSize) ||
        !std::ranges::all_of(termsOf(m), [](CGFloat term) { return std::isfinite(term); }))
        return nullptr;
    return adopt(new CTFont(*typeface, size == 0 ? kDefaultFontSize : size, m));
}

// A glyph without an outline gives the null rectangle, not zeros, so that a union ignores it
// instead of stretching to the origin.
CGRect CTFont::getGlyphBounds(CGGlyph glyph) const {
    const auto outline = file.getOutline(glyph);
    if (!outline->path)
        return CGRectNull;
    // Without `b` and `c` the matrix only scales, flips and shifts, so the box of the result is
    // exactly the transformed box and no path has to be built.
    if (matrix.b == 0 && matrix.c == 0)
        return CGRectApplyAffineTransform(outline->bounds, glyphTransform);
    // The slanted box is wider than the slanted outline.
    return CGPathGetPathBoundingBox(adopt(CTFontCreatePathForGlyph(this, glyph, nullptr)).get());
}

// Typefaces are compared by address and numbers exactly, so sizes of 12 and 12.001 make different
// fonts.
bool CTFont::isSameAs(const CTFont& other) const {
    return this == &other ||
           (&typeface == &other.typeface && size == other.size && termsOf(matrix) == termsOf(other.matrix));
}

CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform* matrix) {
    return guarded([&] { return CTFont::create(FontCatalog::get().findByName(name), size, matrix).detach(); });
}

CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size,
                                         const CGAffineTransform* matrix) {
    return guarded([&] { return CTFont::create(findTypeface(descriptor), size, matrix).detach(); });
}

CTFontRef CTFontCreateCopyWithAttributes(CTFontRef font, CGFloat size, const CGAffineTransform* matrix,
                                         CTFontDescriptorRef attributes) {
    if (!font)
        return nullptr;
    // Null `attributes` keep the typeface, but a descriptor whose name is not found gives null
    // rather than falling back to the original.
    return guarded(
        [&] { return createCopy(*font, attributes ? findTypeface(attributes) : &font->typeface, size, matrix); });
}

CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size, const CGAffineTransform* matrix,
                                             CTFontSymbolicTraits value, CTFontSymbolicTraits mask) {
    if (!font)
        return nullptr;
    // For a bold font (2), a value and mask of 1 give (2 & ~1) | 1 = 3, bold italic; a value of 0
    // with a mask of 2 gives 0, the regular member. Bits of `value` outside `mask` have no effect.
    const CTFontSymbolicTraits traits = (CTFontGetSymbolicTraits(font) & ~mask) | (value & mask);
    return guarded(
        [&] { return createCopy(*font, FontCatalog::get().findRelative(font->typeface, traits), size, matrix); });
}

CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font) {
    return font ? font->typeface.style.getTraits() : 0;
}

CGAffineTransform CTFontGetMatrix(CTFontRef font) {
    return font ? font->matrix : CGAffineTransformIdentity;
}

CGFloat CTFontGetAscent(CTFontRef font) {
    return measure(font, &DesignMetrics::ascent);
}

CGFloat CTFontGetDescent(CTFontRef font) {
    return measure(font, &DesignMetrics::descent);
}

CGFloat CTFontGetLeading(CTFontRef font) {
    return measure(font, &DesignMetrics::leading);
}

CGFloat CTFontGetCapHeight(CTFontRef font) {
    return measure(font, &DesignMetrics::capHeight);
}

CGFloat CTFontGetUnderlinePosition(CTFontRef font) {
    return measure(font, &DesignMetrics::underlinePosition);
}

CGFloat CTFontGetUnderlineThickness(CTFontRef font) {
    return measure(font, &DesignMetrics::underlineThickness);
}

// Under a slanting matrix this is the box around the slanted box, so it still holds every glyph
// but may be looser than need be.
CGRect CTFontGetBoundingBox(CTFontRef font) {
    return font ? CGRectApplyAffineTransform(font->file.getMetrics().boundingBox, font->glyphTransform) : CGRectNull;
}

bool CTFontGetGlyphsForCharacters(CTFontRef font, const UniChar* characters, CGGlyph* glyphs, CFIndex count) {
    if (!font || (count > 0 && (!characters || !glyphs)))
        return false;
    bool hasAll = true;
    for (CFIndex next = 0; next < count;) {
        const CFIndex first = next;
        char32_t character = 0;
        // Moves `next` past one unit, or past two for a surrogate pair. An unpaired surrogate
        // comes out as itself and is looked up like any character.
        U16_NEXT(characters, next, count, character);
        // Must come before the glyph is stored. For a pair at 0 and 1, `next` is 2 and this clears
        // the second half; for a single unit, `next - 1` equals `first` and the next line
        // overwrites the 0.
        glyphs[next - 1] = 0;
        glyphs[first] = font->file.getGlyph(character);
        hasAll = hasAll && glyphs[first] != 0;
    }
    return hasAll;
}

CGRect CTFontGetBoundingRectsForGlyphs(CTFontRef font, CTFontOrientation, const CGGlyph* glyphs, CGRect* rects,
                                       CFIndex count) {
    if (!font || !glyphs)
        return {};
    return guarded([&] {
        // The null rectangle is the neutral start of a union. It is turned into zeros only on the
        // way out, both here and in `rects`, since its coordinates are of no use to a caller.
        CGRect all = CGRectNull;
        for (CFIndex i = 0; i < count; ++i) {
            const CGRect bounds = font->getGlyphBounds(glyphs[i]);
            all = CGRectUnion(all, bounds);
            if (rects)
                rects[i] = orEmpty(bounds);
        }
        return orEmpty(all);
    });
}

CGPathRef CTFontCreatePathForGlyph(CTFontRef font, CGGlyph glyph, const CGAffineTransform* transform) {
    return guarded([&]() -> CGPathRef {
        const auto outline = font ? font->file.getOutline(glyph) : nullptr;
        if (!outline || !outline->path)
            return nullptr;
        // The caller's transform comes second and so works in points: a shift of 10 moves the
        // glyph by 10 points, not by 10 font units.
        const CGAffineTransform placement =
            transform ? CGAffineTransformConcat(font->glyphTransform, *transform) : font->glyphTransform;
        CGMutablePathRef path = CGPathCreateMutable();
        CGPathAddPath(path, &placement, outline->path.get());
        return path;
    });
}
