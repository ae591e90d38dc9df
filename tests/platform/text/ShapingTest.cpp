/*
 * Checks how text becomes glyphs: advance widths and kerning, ligatures and reordering, font
 * fallback, and truncation with an ellipsis. Nothing is drawn. Each test builds lines with the
 * helpers and compares their widths, runs or glyph numbers, often with those of a second line or
 * of single characters that stand for the expected shapes.
 */
#include "tests/platform/text/Lines.h"

using namespace Korvalune;
using namespace Korvalune::Testing;
using testing::ElementsAre;

TEST(Shaping, AdvancesAreUnhintedAndKerned) {
    const struct {
        std::u16string text;
        double units;
    } cases[] = {{u"", 0},
                 {u"Hello", 1479 + 1139 + 455 + 455 + 1139},
                 {u"AV", 1366 + 1366 - 152},
                 {u"x\u0301", 1024},
                 {u"x\r\n\u200Dx", 2048},
                 {u"x\tx", 2048 + 569}};
    for (const double size : {7.3, 12.0, kDesignSize}) {
        for (const auto& [text, units] : cases) {
            // The widths are in design units of 2048 to the em, so "AV" is 2580 units with its
            // kerning and 15.1171875 points at size 12. The tight tolerance would catch advances
            // rounded to whole pixels. The accent, the line break and the joiner add no width.
            EXPECT_NEAR(widthOf(makeLine(text, makeFont(u"Liberation Sans", size))), units * size / kDesignSize, 1e-9)
                << testing::PrintToString(text) << " at " << size;
        }
    }
}

TEST(Shaping, ChoosesAndOrdersGlyphs) {
    const auto font = makeFont(u"DejaVu Sans", 12);
    // What is shown, from left to right, in characters that each stand for one glyph.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"fin", u"\uFB01n"},
        {u"e\u0301", u"\u00E9"},
        {u"\u0628\u0628\u0628", u"\uFE90\uFE92\uFE91"},
        {u"\u0644\u0627", u"\uFEFB"},
        {u"a \u05D0\u05D1 b", u"a \u05D1\u05D0 b"},
        {u"\u05D0(\u05D1) 12", u"12 (\u05D1)\u05D0"},
        {u"a\xD800z\xDC00", u"a\uFFFDz\uFFFD"},
    };
    for (const auto& [text, shown] : cases) {
        std::vector<CGGlyph> expected;
        // Ligatures and joined forms have code points of their own, so the expected glyph can be
        // looked up directly, without shaping.
        for (const char16_t character : shown)
            expected.push_back(glyphOf(font, character));
        EXPECT_EQ(glyphsOf(makeLine(text, font)), expected) << testing::PrintToString(text);
    }
    // The character takes two UTF-16 units but has to give a single glyph.
    EXPECT_THAT(glyphsOf(makeLine(u"\U0001F600", font)), ElementsAre(testing::Ne(0)));
    // A noncharacter, for which the missing glyph 0 is expected.
    EXPECT_THAT(glyphsOf(makeLine(u"\U0010FFFE", font)), ElementsAre(0));
}

TEST(Shaping, FallsBackRunByRunInTheSameStyle) {
    const auto line = makeLine(u"a\u0628\u064E\u0628b", makeFont(u"Liberation Sans Bold", 20));
    const auto runs = runsOf(line);
    // Stops the test if it fails, because the runs are indexed below. The vowel mark has to stay
    // in one run with its letters.
    ASSERT_EQ(runs.size(), 3u);
    const auto fontOf = [](CTRunRef run) {
        return static_cast<CTFontRef>(CFDictionaryGetValue(CTRunGetAttributes(run), kCTFontAttributeName));
    };
    EXPECT_EQ(nameOf(fontOf(runs[0])), u"LiberationSans-Bold");
    EXPECT_NE(nameOf(fontOf(runs[1])), u"LiberationSans-Bold");
    EXPECT_EQ(CTFontGetSymbolicTraits(fontOf(runs[1])), kCTFontTraitBold);
    EXPECT_THAT(glyphsOf(line), testing::Each(testing::Ne(0)));

    CGPoint last{};
    CTRunGetPositions(runs[2], {0, 5}, &last);
    // Positions count from the start of the line and not of the run, so the last position plus the
    // last run's width has to reach the line's full width.
    const double lastWidth = CTRunGetTypographicBounds(runs[2], {0, 0}, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(last.x + lastWidth, widthOf(line));
    const CGRect lastInk = CTRunGetImageBounds(runs[2], nullptr, {0, 1});
    EXPECT_GT(CGRectGetMinX(lastInk), last.x);
    EXPECT_LT(CGRectGetMaxX(lastInk), widthOf(line));
}

TEST(Shaping, TruncatesBetweenClustersAtTheLogicalEnd) {
    const auto font = makeFont(u"DejaVu Sans", 12);
    const auto ellipsis = makeLine(u"…", font);
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Frequency range", u"Freq…"},
        {u"x\u0301\U0001F600\U0001F600\U0001F600", u"x\u0301\U0001F600…"},
        {u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5", u"\u05D0\u05D1…"},
        {u"Wide", u"…"},
    };
    for (const auto& [text, shown] : cases) {
        const auto expected = makeLine(shown, font);
        // Half a point more than the expected line leaves room for rounding but not for another
        // cluster. "Wide" gets only the ellipsis's own width, so none of its letters can stay.
        const auto cut = adopt(CTLineCreateTruncatedLine(makeLine(text, font).get(), widthOf(expected) + 0.5,
                                                         kCTLineTruncationEnd, ellipsis.get()));
        EXPECT_EQ(glyphsOf(cut), glyphsOf(expected)) << testing::PrintToString(text);
        EXPECT_DOUBLE_EQ(widthOf(cut), widthOf(expected));
    }
    const auto line = makeLine(u"Gain", font);
    // An exact fit counts as fitting and gives back the very same line.
    EXPECT_EQ(adopt(CTLineCreateTruncatedLine(line.get(), widthOf(line), kCTLineTruncationEnd, ellipsis.get())), line);
    // Three points are too few even for the ellipsis, and the result is null.
    EXPECT_FALSE(CTLineCreateTruncatedLine(line.get(), 3, kCTLineTruncationEnd, ellipsis.get()));
}
