#include "graphics/quartz/TextOutlines.h"

#include "graphics/IQuartz.h"
#include "graphics/quartz/CFText.h"
#include "platform/foundation/Guarded.h"
#include "platform/text/CTLine.h"

#include <vector>

namespace Korvalune::Graphics {
namespace {

constexpr CFRange kWholeRun{0, 0};

CTRunRef runAt(CFArrayRef runs, CFIndex index) {
    return static_cast<CTRunRef>(CFArrayGetValueAtIndex(runs, index));
}

void addRun(CGMutablePathRef path, CTRunRef run, CGFloat baseline) {
    const auto font = static_cast<CTFontRef>(CFDictionaryGetValue(CTRunGetAttributes(run), kCTFontAttributeName));
    std::vector<CGGlyph> glyphs(CTRunGetGlyphCount(run));
    std::vector<CGPoint> positions(glyphs.size());
    CTRunGetGlyphs(run, kWholeRun, glyphs.data());
    CTRunGetPositions(run, kWholeRun, positions.data());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Positions count y upwards as outlines do, so a raised mark is flipped together with its outline.
        const CGAffineTransform placement{1, 0, 0, -1, positions[i].x, baseline - positions[i].y};
        if (const auto outline = adopt(CTFontCreatePathForGlyph(font, glyphs[i], &placement)))
            CGPathAddPath(path, nullptr, outline.get());
    }
}

} // namespace

IPtr<CGPath> createTextOutlines(const char16* text, IFontFace* font) {
    const auto face = query<ICoreTextFont>(font);
    if (!text || !face || !face->getCTFont())
        return nullptr;
    const auto line = adopt(face->createLine(createCFString(text).get(), nullptr));
    const CFArrayRef runs = CTLineGetGlyphRuns(line.get());
    if (!runs)
        return nullptr;

    // The first run sets the baseline for all, or a fallback font would step out of the line.
    CGFloat ascent = 0;
    CGFloat descent = 0;
    CTRunGetTypographicBounds(runAt(runs, 0), kWholeRun, &ascent, &descent, nullptr);
    return guarded([&] {
        auto path = adopt(CGPathCreateMutable());
        for (CFIndex i = 0; i < CFArrayGetCount(runs); ++i)
            addRun(path.get(), runAt(runs, i), ascent - descent);
        return path;
    });
}

} // namespace Korvalune::Graphics
