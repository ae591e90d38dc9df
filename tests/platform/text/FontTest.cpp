/*
 * Checks how fonts are found, measured, mapped to glyphs, outlined and registered through the
 * CTFont and NSFont calls. Expected values are exact numbers from the DejaVu and Liberation fonts,
 * which must be installed. Tests that measure use kDesignSize, at which one design unit is one
 * point, or half of it. The last test adds a family to the process and does not take it out again.
 */
#include "platform/foundation/CFURL.h"
#include "platform/text/CTFontCollection.h"
#include "tests/platform/text/Lines.h"
#include "tests/support/FontFiles.h"

#include <sys/stat.h>

#include <cmath>

using namespace Korvalune;
using namespace Korvalune::Testing;
using testing::ElementsAre;

namespace {

// The URLs are passed in the order of the paths. On failure, errors receives an array that the
// caller has to release.
bool registerFiles(const std::vector<std::filesystem::path>& paths, CFArrayRef* errors = nullptr) {
    const auto urls = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    for (const auto& path : paths) {
        const auto text = makeString(path.u16string());
        const auto url =
            adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, false));
        CFArrayAppendValue(urls.get(), url.get());
    }
    return CTFontManagerRegisterFontsForURLs(urls.get(), kCTFontManagerScopeProcess, errors);
}

IPtr<const CFArray> listFonts() {
    const auto collection = adopt(CTFontCollectionCreateFromAvailableFonts(nullptr));
    return adopt(CTFontCollectionCreateMatchingFontDescriptors(collection.get()));
}

} // namespace

TEST(Fonts, ResolveOnlyInstalledNamesAndMetricAliases) {
    // An empty result means that no font was made. Family, full and PostScript names count,
    // whatever their case, but a name with a style after a colon does not. The explicit length of
    // 7 keeps the zero inside the name, which must not be cut down to Arial, and a lone surrogate
    // is no valid text.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"DejaVu Sans", u"DejaVuSans"},
        {u"dejavu SERIF", u"DejaVuSerif"},
        {u"Liberation Sans Bold Italic", u"LiberationSans-BoldItalic"},
        {u"LiberationMono-Bold", u"LiberationMono-Bold"},
        {u"Arial", u"LiberationSans"},
        {u"Times New Roman", u"LiberationSerif"},
        {u"No Such Family", u""},
        {u"Liberation Sans:bold", u""},
        {std::u16string{u"Arial\0x", 7}, u""},
        {u"\xD800", u""},
        {u"", u""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(nameOf(makeFont(name, 12).get()), expected) << testing::PrintToString(name);
}

TEST(Fonts, RefuseSizesAndMatricesThatAreNoUse) {
    for (const double size : {-1.0, 1e300, HUGE_VAL, double(NAN)})
        EXPECT_FALSE(makeFont(u"DejaVu Sans", size)) << size;
    const CGAffineTransform broken{1, 0, NAN, 1, 0, 0};
    EXPECT_FALSE(makeFont(u"DejaVu Sans", 12, &broken));
    // Size 0 stands for the default of 12 points.
    EXPECT_EQ(CTFontGetAscent(makeFont(u"DejaVu Sans", 0).get()), CTFontGetAscent(makeFont(u"DejaVu Sans", 12).get()));
}

TEST(Fonts, MeasureAsTheDesignSays) {
    // One unit is half a point here, so the ascent of 1854 units must come out as 927, without
    // rounding to whole units of the design.
    const auto font = makeFont(u"Liberation Sans", kDesignSize / 2);
    EXPECT_EQ(CTFontGetAscent(font.get()), 1854 / 2.0);
    EXPECT_EQ(CTFontGetDescent(font.get()), 434 / 2.0);
    EXPECT_EQ(CTFontGetLeading(font.get()), 67 / 2.0);
    EXPECT_EQ(CTFontGetCapHeight(font.get()), 1409 / 2.0);
    EXPECT_EQ(CTFontGetUnderlineThickness(font.get()), 150 / 2.0);
    EXPECT_LT(CTFontGetUnderlinePosition(font.get()), 0);
    // This font states no cap height, so it is that of its H.
    EXPECT_EQ(CTFontGetCapHeight(makeFont(u"DejaVu Sans", kDesignSize).get()), 1493);
}

TEST(Fonts, CopiesChangeOnlyTheMaskedTraitsAndKeepSizeAndMatrix) {
    const auto italic = makeFont(u"Liberation Serif Italic", 30, &kSlant);
    // The value 0x62 also has the bits for expanded and condensed, which the mask leaves out, so
    // they must be ignored and italic must stay. Size 0 and no matrix mean those of the original.
    const auto both = adopt(CTFontCreateCopyWithSymbolicTraits(italic.get(), 0, nullptr, 0x62, kCTFontTraitBold));
    EXPECT_EQ(nameOf(both.get()), u"LiberationSerif-BoldItalic");
    EXPECT_EQ(CTFontGetSymbolicTraits(both.get()), kCTFontTraitBold | kCTFontTraitItalic);
    EXPECT_EQ(CTFontGetMatrix(both.get()).c, kSlant.c);
    EXPECT_EQ(CTFontGetAscent(both.get()), CTFontGetAscent(italic.get()));
    // Now the mask lets the expanded bit through, and the family has no such face, so there is no
    // font to return.
    EXPECT_FALSE(CTFontCreateCopyWithSymbolicTraits(italic.get(), 0, nullptr, 0x63, kCTFontTraitExpanded));
}

TEST(Fonts, OutlinesAndBoundsAgreeAndASlantLeansRight) {
    const auto upright = makeFont(u"DejaVu Sans", kDesignSize);
    const auto slanted = makeFont(u"DejaVu Sans", kDesignSize, &kSlant);
    const CGGlyph glyphs[] = {glyphOf(upright, u'L'), glyphOf(upright, u' ')};
    CGRect rects[2];
    CTFontGetBoundingRectsForGlyphs(upright.get(), kCTFontOrientationHorizontal, glyphs, rects, 2);
    // The sides are left, bottom, right and top.
    EXPECT_THAT(sidesOf(rects[0]), ElementsAre(201, 0, 1130, 1493));
    EXPECT_THAT(sidesOf(rects[1]), ElementsAre(0, 0, 0, 0));

    // The foot of the L is 170 units high.
    const CGRect leaning =
        CTFontGetBoundingRectsForGlyphs(slanted.get(), kCTFontOrientationHorizontal, glyphs, nullptr, 2);
    // A point moves right by a quarter of its height, so the upper corner of the foot sets the
    // right side: 1130 + 42.5. The lower left corner stays at 201, and the empty box of the space
    // must not draw the left side to 0.
    EXPECT_THAT(sidesOf(leaning), ElementsAre(201, 0, 1130 + 170 / 4.0, 1493));

    // Moves x by 10 and turns y into 2000 - y, so the top at 1493 becomes the lower side, 507.
    const CGAffineTransform flip{1, 0, 0, -1, 10, 2000};
    const auto path = adopt(CTFontCreatePathForGlyph(upright.get(), glyphs[0], &flip));
    EXPECT_THAT(sidesOf(CGPathGetPathBoundingBox(path.get())), ElementsAre(211, 507, 1140, 2000));
    // A space has no outline and 0xFFFF is no glyph of this font; both give no path.
    EXPECT_FALSE(CTFontCreatePathForGlyph(upright.get(), glyphs[1], nullptr));
    EXPECT_FALSE(CTFontCreatePathForGlyph(upright.get(), 0xFFFF, nullptr));
}

TEST(Fonts, MapCharactersWithoutFallback) {
    const std::u16string text = u"a\U0001F600b";
    CGGlyph glyphs[4];
    const auto wide = makeFont(u"DejaVu Sans", 12);
    EXPECT_TRUE(CTFontGetGlyphsForCharacters(wide.get(), text.data(), glyphs, 4));
    // The emoji takes two UTF-16 units: its glyph stands at the first and 0 at the second, which
    // does not count as a character without a glyph.
    EXPECT_THAT(glyphs, ElementsAre(glyphOf(wide, u'a'), testing::Ne(0), 0, glyphOf(wide, u'b')));

    const auto narrow = NSFont::fontWithName(makeString(u"LiberationSans").get(), kDesignSize);
    // This font lacks the emoji, and no other font steps in for it.
    EXPECT_FALSE(CTFontGetGlyphsForCharacters(narrow->asCTFont(), text.data(), glyphs, 4));
    EXPECT_TRUE(narrow->coveredCharacterSet()->characterIsMember(u'a'));
    EXPECT_FALSE(narrow->coveredCharacterSet()->characterIsMember(u'\u0628'));

    const CFTypeRef key = NSFontAttributeName;
    const CFTypeRef value = narrow.get();
    const auto attributes = adopt(CFDictionaryCreate(kCFAllocatorDefault, &key, &value, 1));
    const CGSize size = NSStringSizeWithAttributes(makeString(u"!").get(), attributes.get());
    // At the design size the width is the glyph's advance in units, and the height adds ascent,
    // descent and leading.
    EXPECT_EQ(size.width, 569);
    EXPECT_EQ(size.height, 1854 + 434 + 67);
}

TEST(Fonts, EveryListedNameMakesItsOwnFont) {
    const auto descriptors = listFonts();
    ASSERT_GE(CFArrayGetCount(descriptors.get()), 18);
    for (CFIndex i = 0; i < CFArrayGetCount(descriptors.get()); ++i) {
        const auto descriptor = static_cast<CTFontDescriptorRef>(CFArrayGetValueAtIndex(descriptors.get(), i));
        const auto copyName = [&](CFStringRef attribute) {
            return adopt(static_cast<CFStringRef>(CTFontDescriptorCopyAttribute(descriptor, attribute)));
        };
        // Looks each font up by its display name and compares PostScript names, so a name that
        // leads to another face is caught.
        const auto font = NSFont::fontWithName(copyName(kCTFontDisplayNameAttribute).get(), 12);
        ASSERT_TRUE(font);
        EXPECT_TRUE(CFEqual(font->fontName(), copyName(kCTFontNameAttribute).get())) << i;
    }
}

TEST(FontRegistration, IsAllOrNothingAndOutlivesTheFile) {
    const std::string bytes = renamedFont("Registered");
    const TemporaryFile font{bytes}, text{"no font"}, cut{bytes.substr(0, 200)}, pipe{""};
    // The path must be free, since mkfifo() fails on an existing file. Opening a pipe that nobody
    // writes to can block, so registering has to refuse it without waiting.
    std::filesystem::remove(pipe.path);
    ASSERT_EQ(mkfifo(pipe.path.c_str(), 0600), 0);
    // Each list starts with the good font, so the single error must belong to the second path.
    // None of these attempts may leave the good font registered, as the check after the loop
    // shows.
    for (const auto& bad : {text.path, cut.path, pipe.path, font.path.parent_path(), font.path / "missing"}) {
        CFArrayRef errors = nullptr;
        EXPECT_FALSE(registerFiles({font.path, bad}, &errors)) << bad;
        EXPECT_EQ(CFArrayGetCount(adopt(errors).get()), 1);
    }
    EXPECT_FALSE(makeFont(u"Registered Serif", 12));

    const CFIndex before = CFArrayGetCount(listFonts().get());
    EXPECT_TRUE(registerFiles({font.path}));
    // Registering the same file again succeeds but adds no second entry to the list.
    EXPECT_TRUE(registerFiles({font.path}));
    EXPECT_EQ(CFArrayGetCount(listFonts().get()), before + 1);
    // With the file emptied, the glyphs must come from bytes held elsewhere; reading a mapping
    // past the file's new end would crash.
    std::filesystem::resize_file(font.path, 0);
    const auto inkOf = [](std::u16string_view family) {
        const auto line = makeLine(u"Wave", makeFont(family, 12));
        return sidesOf(CTLineGetBoundsWithOptions(line.get(), kCTLineBoundsUseGlyphPathBounds));
    };
    EXPECT_EQ(inkOf(u"Registered Serif"), inkOf(u"Liberation Serif"));
}
