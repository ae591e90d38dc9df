/*
 * Gives access to the glyphs, attributes and measures of one run of a line. Each function that
 * takes a range has it clipped by the same helper, so all of them treat bad ranges alike. The
 * attributes are filled in by the constructor and only read afterwards.
 */
#include "platform/text/CTRun.h"

#include "platform/foundation/Guarded.h"
#include "platform/text/Run.h"

#include <algorithm>

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

// A length of 0 means up to the end. Of 10 glyphs, {4, 0} gives 6, {4, 3} gives 3, {8, 5} gives 2
// and {10, 0} none. A null run counts 0 glyphs, so it returns before `run` is dereferenced.
std::span<const ShapedGlyph> glyphsIn(CTRunRef run, CFRange range) {
    const CFIndex count = CTRunGetGlyphCount(run);
    if (range.location < 0 || range.location >= count || range.length < 0)
        return {};
    // Comparing the length with the rest avoids adding it to the location, which could overflow
    // for a huge length.
    const CFIndex rest = count - range.location;
    return std::span{run->shaped->glyphs}.subspan(range.location, range.length ? std::min(range.length, rest) : rest);
}

} // namespace

// The font is the run's own, which may be a fallback and differ from the one in `style`; colour
// and underline come from `style`.
CTRun::CTRun(std::shared_ptr<const GlyphRun> glyphs, const CFAttributedString& style)
    : shaped(std::move(glyphs)), attributes(adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0))) {
    // Throwing abandons the run instead of leaving it with attributes missing. When a line makes
    // its runs, the exception ends in the `guarded` of `CTLineGetGlyphRuns`.
    const auto set = [&](CFStringRef key, CFTypeRef value) {
        if (!value || !CFDictionarySetValue(attributes.get(), key, value))
            throw std::bad_alloc();
    };
    set(kCTFontAttributeName, shaped->font.get());
    if (style.color)
        set(kCTForegroundColorAttributeName, style.color.get());
    if (style.underlined) {
        const int32_t single = kCTUnderlineStyleSingle;
        set(kCTUnderlineStyleAttributeName,
            adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &single)).get());
    }
}

CFIndex CTRunGetGlyphCount(CTRunRef run) {
    return run ? std::ssize(run->shaped->glyphs) : 0;
}

CFDictionaryRef CTRunGetAttributes(CTRunRef run) {
    return run ? run->attributes.get() : nullptr;
}

// `glyphs` needs room for the clipped range, which for a length of 0 is the whole rest of the run.
// A range outside the run writes nothing.
void CTRunGetGlyphs(CTRunRef run, CFRange range, CGGlyph* glyphs) {
    if (glyphs)
        std::ranges::transform(glyphsIn(run, range), glyphs, &ShapedGlyph::glyph);
}

void CTRunGetPositions(CTRunRef run, CFRange range, CGPoint* positions) {
    if (positions)
        std::ranges::transform(glyphsIn(run, range), positions, &ShapedGlyph::position);
}

// The range affects only the width, the sum of its advances. The other three describe the run's
// font, even for an empty range.
double CTRunGetTypographicBounds(CTRunRef run, CFRange range, CGFloat* ascent, CGFloat* descent, CGFloat* leading) {
    const CTFontRef font = run ? run->shaped->font.get() : nullptr;
    if (ascent)
        *ascent = CTFontGetAscent(font);
    if (descent)
        *descent = CTFontGetDescent(font);
    if (leading)
        *leading = CTFontGetLeading(font);
    double width = 0;
    for (const ShapedGlyph& glyph : glyphsIn(run, range))
        width += glyph.advance;
    return width;
}

CGRect CTRunGetImageBounds(CTRunRef run, CGContextRef, CFRange range) {
    const auto glyphs = glyphsIn(run, range);
    // Has to come first: `front` of an empty span is undefined, and a null run ends here too.
    if (glyphs.empty())
        return {};
    return guarded([&] { return orEmpty(run->shaped->getInkBounds(glyphs), glyphs.front().position); });
}
