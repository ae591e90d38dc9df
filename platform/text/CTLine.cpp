/*
 * Shapes a string once and answers measuring, truncating and drawing from that result. The shaped
 * text is held by shared pointer and is not changed here, so these need no lock. Only the array of
 * runs is made later, on the first request, under the line's mutex.
 */
#include "platform/text/CTLine.h"

#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"
#include "platform/text/LinePainting.h"
#include "platform/text/Run.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CTLine final : CFObject {
    CTLine(std::shared_ptr<const ShapedText> shaped, IPtr<const CFAttributedString> style)
        : shaped(std::move(shaped)), style(std::move(style)) {}

    const std::shared_ptr<const ShapedText> shaped;
    const IPtr<const CFAttributedString> style;

    // Made on demand: most lines are only measured or drawn.
    mutable std::mutex runsMutex;
    // Read and written only under `runsMutex`. The runs hold the shaped text and not the line, so
    // no cycle of references keeps the line alive.
    mutable IPtr<const CFArray> runs;
};

namespace {

IPtr<const CFArray> createRuns(const CTLine& line) {
    auto runs = adopt(CFArrayCreateMutable(kCFAllocatorDefault, std::ssize(line.shaped->runs)));
    for (const GlyphRun& glyphs : line.shaped->runs) {
        // This pointer leads to one run but shares ownership of the whole shaped text, so a
        // `CTRun` that a caller retained stays valid after the line is gone.
        const auto run = makeOwned<CTRun>(std::shared_ptr<const GlyphRun>{line.shaped, &glyphs}, *line.style);
        if (!CFArrayAppendValue(runs.get(), run.get()))
            return nullptr;
    }
    return runs;
}

} // namespace

CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string) {
    if (!string || !string->font)
        return nullptr;
    return guarded(
        [&] { return new CTLine(ShapedText::get(unitsOf(string->text.get()), *string->font), share(string)); });
}

CTLineRef CTLineCreateTruncatedLine(CTLineRef line, double width, CTLineTruncationType, CTLineRef token) {
    // Hands out a new reference to the same line, so the caller releases the result in either
    // case.
    if (!line || line->shaped->end.x <= width)
        return share(line).detach();
    const ShapedText* tokenText = token ? token->shaped.get() : nullptr;
    if (!(width >= (tokenText ? tokenText->end.x : 0)))
        return nullptr;
    // The new line has only the first line's style, so the token is drawn in that colour and
    // underlining, not in its own.
    return guarded([&] { return new CTLine(line->shaped->truncated(width, tokenText), line->style); });
}

CFIndex CTLineGetGlyphCount(CTLineRef line) {
    if (!line)
        return 0;
    CFIndex count = 0;
    for (const GlyphRun& run : line->shaped->runs)
        count += std::ssize(run.glyphs);
    return count;
}

// The array is borrowed: the line keeps the reference, and the caller must retain the array to
// hold it longer. When making it fails, `runs` stays null and the next call tries again.
CFArrayRef CTLineGetGlyphRuns(CTLineRef line) {
    if (!line)
        return nullptr;
    return guarded([&] {
        const std::lock_guard lock{line->runsMutex};
        if (!line->runs)
            line->runs = createRuns(*line);
        return line->runs.get();
    });
}

double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent, CGFloat* leading) {
    if (ascent)
        *ascent = line ? line->shaped->ascent : 0;
    if (descent)
        *descent = line ? line->shaped->descent : 0;
    if (leading)
        *leading = line ? line->shaped->leading : 0;
    return line ? line->shaped->end.x : 0;
}

CGRect CTLineGetBoundsWithOptions(CTLineRef line, CTLineBoundsOptions options) {
    if (!line)
        return {};
    const ShapedText& shaped = *line->shaped;
    if (options & kCTLineBoundsUseGlyphPathBounds)
        return guarded([&] { return orEmpty(shaped.getInkBounds(line->style->underlined)); });
    // An ascent of 10, descent of 3 and leading of 1 give a rectangle from y = -4 with a height of
    // 14.
    const CGFloat below = shaped.descent + shaped.leading;
    return CGRectMake(0, -below, shaped.end.x, shaped.ascent + below);
}

void CTLineDraw(CTLineRef line, CGContextRef context) {
    if (line && context)
        guarded([&] { paintLine(context, *line->shaped, line->style->color.get(), line->style->underlined); });
}
