/*
 * Wraps the creating calls of Core Foundation and Core Text so that tests get owning pointers, and
 * turns what a line reports into vectors that matchers can compare. The usual path is a font from
 * makeFont, a line from makeLine, then its width, runs or glyphs.
 */
#pragma once

#include "platform/text/CTLine.h"
#include "platform/text/NSFont.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace Korvalune::Testing {

/// At this size a point is one unit of the Liberation and DejaVu designs.
constexpr CGFloat kDesignSize = 2048;
// Moves x by -0.25 times y, so a point 4 units above the baseline shifts 1 unit to the left.
constexpr CGAffineTransform kSlant{1, 0, -0.25, 1, 0, 0};

inline IPtr<const CFString> makeString(std::u16string_view text) {
    return adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, text.data(), std::ssize(text)));
}

inline IPtr<const CTFont> makeFont(std::u16string_view name, CGFloat size, const CGAffineTransform* matrix = nullptr) {
    return adopt(CTFontCreateWithName(makeString(name).get(), size, matrix));
}

/// Empty for a null font.
inline std::u16string nameOf(CTFontRef font) {
    const CFStringRef name = font ? NSFont::fromCTFont(font)->fontName() : nullptr;
    return {CFStringGetCharactersPtr(name), static_cast<size_t>(CFStringGetLength(name))};
}

inline CGGlyph glyphOf(const IPtr<const CTFont>& font, char16_t character) {
    CGGlyph glyph = 0;
    // A character without a glyph fails the test here but does not stop it.
    EXPECT_TRUE(CTFontGetGlyphsForCharacters(font.get(), &character, &glyph, 1));
    return glyph;
}

inline IPtr<const CTLine> makeLine(std::u16string_view text, const IPtr<const CTFont>& font, CGColorRef color = nullptr,
                                   int32_t underline = kCTUnderlineStyleNone) {
    const auto number = adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &underline));
    const CFTypeRef keys[] = {kCTFontAttributeName, kCTUnderlineStyleAttributeName, kCTForegroundColorAttributeName};
    const CFTypeRef values[] = {font.get(), number.get(), color};
    // The colour is last in both arrays, so a count of 2 leaves it out and no null value enters
    // the dictionary.
    const auto attributes = adopt(CFDictionaryCreate(kCFAllocatorDefault, keys, values, color ? 3 : 2));
    const auto string = adopt(CFAttributedStringCreate(kCFAllocatorDefault, makeString(text).get(), attributes.get()));
    return adopt(CTLineCreateWithAttributedString(string.get()));
}

inline double widthOf(const IPtr<const CTLine>& line) {
    return CTLineGetTypographicBounds(line.get(), nullptr, nullptr, nullptr);
}

// The runs belong to the line and are not retained here, so the line has to outlive them.
inline std::vector<CTRunRef> runsOf(const IPtr<const CTLine>& line) {
    const CFArrayRef array = CTLineGetGlyphRuns(line.get());
    std::vector<CTRunRef> runs;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
        runs.push_back(static_cast<CTRunRef>(CFArrayGetValueAtIndex(array, i)));
    return runs;
}

inline std::vector<CGGlyph> glyphsOf(const IPtr<const CTLine>& line) {
    std::vector<CGGlyph> glyphs(CTLineGetGlyphCount(line.get()));
    CGGlyph* next = glyphs.data();
    for (const CTRunRef run : runsOf(line)) {
        // A range of length 0 means the whole run. Each run writes behind the one before it, so
        // the glyphs follow the order of the runs, from left to right.
        CTRunGetGlyphs(run, {0, 0}, next);
        next += CTRunGetGlyphCount(run);
    }
    return glyphs;
}

// In the order left, lowest y, right, highest y, so that two rectangles can be compared side by
// side with a tolerance.
inline std::vector<double> sidesOf(const CGRect& rect) {
    return {CGRectGetMinX(rect), CGRectGetMinY(rect), CGRectGetMaxX(rect), CGRectGetMaxY(rect)};
}

} // namespace Korvalune::Testing
