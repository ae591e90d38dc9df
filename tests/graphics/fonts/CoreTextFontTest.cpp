/*
 * Checks the font collection, the faces made from it, and the text lines and outlines made from
 * those faces. The fixture gives each test a new factory and its collection; makeFace() goes from
 * a family name through its description to a face, and query() then leads to the CoreText font
 * behind it. Temporary font files enter the collection through a HostFileSource. Exact figures are
 * mostly checked at kDesignSize, where the expected ascents, descents and advances are whole
 * numbers.
 */
#include "graphics/IFactory.h"
#include "graphics/IQuartz.h"
#include "graphics/quartz/CFText.h"
#include "graphics/quartz/CoreTextFontDescription.h"
#include "graphics/quartz/TextOutlines.h"
#include "tests/platform/text/Lines.h"
#include "tests/support/Concurrently.h"
#include "tests/support/FontFiles.h"
#include "tests/support/HostObjects.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace Korvalune;
using namespace Korvalune::Graphics;
using namespace Korvalune::Testing;
using testing::ElementsAre;

namespace {

class HostFileSource : public Implements<Directly<IFilePathSource>> {
public:
    ResultCode reservedSourceOperation() override { return resultNotImplemented; }
    // The pointer is only lent, as files keeps the reference, and null marks the end. The position
    // is not set back, so one source can be read through once.
    IFilePath* next() override { return position < files.size() ? files[position++].get() : nullptr; }

    std::vector<IPtr<HostFilePath>> files;
    size_t position = 0;
};

class CoreTextFonts : public testing::Test {
protected:
    // An unknown family gives a null face instead of failing here, so a caller must be sure of the
    // name before using the result.
    IPtr<IFontFace> makeFace(const char16* family, double size, FontStyle style = kRegular) {
        IFontDescription* description = collection->findFamily(family);
        return description ? adopt(description->createFont(size, style)) : nullptr;
    }

    ResultCode registerFiles(const std::vector<std::filesystem::path>& paths) {
        const auto source = makeOwned<HostFileSource>();
        for (const auto& path : paths)
            source->files.push_back(makeOwned<HostFilePath>(path));
        return collection->registerFonts(source.get());
    }

    // Copies the names, so that a list taken before a registration can be compared with one taken
    // after it.
    std::vector<std::u16string> listNames() {
        std::vector<std::u16string> names;
        for (int32 i = 0; i < collection->getCount(); ++i)
            names.emplace_back(collection->getDescription(i)->getName());
        return names;
    }

    // Must stay above collection, which is initialised from it and is a plain pointer that holds
    // no reference.
    const IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IFontCollection* const collection = factory->getFontCollection();
};

IPtr<CGColor> makeGray(CGFloat level) {
    // A gray colour space has one component, and CGColorCreate() expects the alpha after it.
    const CGFloat components[] = {level, 1};
    return adopt(CGColorCreate(adopt(CGColorSpaceCreateDeviceGray()).get(), components));
}

// Looks at the first run only. The value is lent by the line, which must outlive its use, and is
// null if the run has no such attribute.
CFTypeRef attributeOf(const IPtr<const CTLine>& line, CFStringRef key) {
    return CFDictionaryGetValue(CTRunGetAttributes(runsOf(line).at(0)), key);
}

} // namespace

TEST_F(CoreTextFonts, ListIsSortedAndEveryNameMakesAFont) {
    const auto names = listNames();
    // Finds the first name that is not less than the next one, so reaching the end proves
    // ascending order and also that no name is there twice.
    EXPECT_EQ(std::ranges::adjacent_find(names, std::greater_equal{}), names.end());
    EXPECT_THAT(names, testing::IsSupersetOf({u"System", u"DejaVu Sans", u"Liberation Sans Bold"}));
    for (const auto& name : names)
        EXPECT_TRUE(query<ICoreTextFont>(makeFace(name.c_str(), 12))->getCTFont());
    EXPECT_FALSE(collection->getDescription(-1));
    EXPECT_FALSE(collection->getDescription(collection->getCount()));
}

TEST_F(CoreTextFonts, ProbedNamesAreAppendedAndSortedInByARegistration) {
    // Taken before the first probe, since findFamily() can itself add to the list.
    auto expected = listNames();
    EXPECT_FALSE(collection->findFamily(u"No Such Family"));
    EXPECT_FALSE(collection->findFamily(nullptr));
    IFontDescription* probed = collection->findFamily(u"Arial");
    EXPECT_EQ(collection->findFamily(u"Arial"), probed);
    // A family that is found without having been listed goes to the end, out of order, until a
    // registration succeeds.
    expected.emplace_back(u"Arial");

    // One file that is no font spoils the whole call: the good font beside it is not listed
    // either, as the comparison below shows.
    const TemporaryFile font{renamedFont("Collection")}, text{"no font"};
    EXPECT_EQ(registerFiles({font.path, text.path}), resultFalse);
    EXPECT_EQ(registerFiles({""}), resultFalse);
    EXPECT_EQ(collection->registerFonts(nullptr), resultInvalidArgument);
    EXPECT_EQ(listNames(), expected);

    // Unlike a file that is no font, a path of this length is passed over, and the font after it
    // is still registered.
    const std::string unreadable(IFilePath::kMaxLength, 'x');
    EXPECT_EQ(registerFiles({unreadable, font.path}), resultOk);
    expected.emplace_back(u"Collection Serif");
    // The successful registration sorts the whole list, including the Arial that had been
    // appended.
    std::ranges::sort(expected);
    EXPECT_EQ(listNames(), expected);
    // Descriptions keep their address while the list grows and is sorted, so pointers that callers
    // hold stay good.
    EXPECT_EQ(collection->findFamily(u"Arial"), probed);
    EXPECT_EQ(registerFiles({}), resultOk);
}

TEST_F(CoreTextFonts, StylesPickAFaceOrSlantOne) {
    // This family has a regular and a bold face only, so an italic has to be made by slanting one
    // of them.
    const TemporaryFile regular{renamedFont("NoItalicIn")}, bold{renamedFont("NoItalicIn", "Bold")};
    ASSERT_EQ(registerFiles({regular.path, bold.path}), resultOk);
    // The style picks a real face where there is one, and a bold family name counts as well:
    // Liberation Sans Bold with kItalic gives the bold italic. Underline and the 0x100 bit do not
    // affect the choice. Bold together with expanded finds no match and falls back to the regular
    // face. Where the italic is missing, the upright face gets a slant.
    const struct {
        const char16* family;
        FontStyle style;
        std::u16string font;
        double slant;
    } cases[] = {
        {u"Liberation Sans", kUnderline | 0x100, u"LiberationSans", 0},
        {u"Liberation Sans", kBold | kItalic, u"LiberationSans-BoldItalic", 0},
        {u"Liberation Sans Bold", kItalic, u"LiberationSans-BoldItalic", 0},
        {u"Liberation Sans", kBold | kExpanded, u"LiberationSans", 0},
        {u"NoItalicIn Serif", kItalic, u"NoItalicInSerif", -0.25},
        {u"NoItalicIn Serif", kBold | kItalic, u"NoItalicInSerif-Bold", -0.25},
        {u"NoItalicIn Serif", kCondensed | kItalic, u"NoItalicInSerif", -0.25},
    };
    for (const auto& [family, style, name, slant] : cases) {
        const auto face = makeFace(family, 14, style);
        const CTFontRef font = query<ICoreTextFont>(face)->getCTFont();
        EXPECT_EQ(nameOf(font), name) << style;
        // This entry of the matrix is the share of y that is added to x: with -0.25 a point at y =
        // 8 moves by -2.
        EXPECT_EQ(CTFontGetMatrix(font).c, slant) << style;
        // The face reports the style that was asked for, even the parts that its font could not
        // supply.
        EXPECT_EQ(face->getStyle(), style);
    }
}

TEST_F(CoreTextFonts, CopiesTakeTheMatrixUnlessTheyAreOfTheSystemFont) {
    const auto system = query<ICoreTextFont2>(makeFace(u"System", 10, kBold));
    const auto systemCopy = adopt(system->createCopy(20, &kSlant));
    EXPECT_EQ(CTFontGetSymbolicTraits(systemCopy.get()), kCTFontTraitBold);
    // The ascent grows with the size, from 10 to 20, while the matrix that was passed along is
    // ignored for the system font.
    EXPECT_EQ(CTFontGetAscent(systemCopy.get()), 2 * CTFontGetAscent(system->getCTFont()));
    EXPECT_EQ(CTFontGetMatrix(systemCopy.get()).c, 0);

    const auto copy = adopt(query<ICoreTextFont2>(makeFace(u"Liberation Sans", 10))->createCopy(kDesignSize, &kSlant));
    EXPECT_EQ(CTFontGetAscent(copy.get()), 1854);
    EXPECT_EQ(CTFontGetMatrix(copy.get()).c, kSlant.c);
}

TEST_F(CoreTextFonts, MeasureWithTheFontsOwnFigures) {
    const auto face = makeFace(u"Liberation Sans", kDesignSize);
    FontMetrics metrics;
    ASSERT_EQ(face->getDeviceMetrics(nullptr, metrics), resultOk);
    EXPECT_THAT((std::array{metrics.ascent, metrics.descent, metrics.leading, metrics.capHeight}),
                ElementsAre(1854, 434, 67, 1409));
    EXPECT_GT(metrics.maxWidth, kDesignSize);
    VRect<double> bounds;
    EXPECT_EQ(face->getStringBounds(nullptr, u"AV", bounds), resultOk);
    // The height is ascent plus descent, 1854 + 434 = 2288; the leading of 67 is not part of it.
    EXPECT_EQ(bounds, (VRect<double>{0, 0, 2580, 1854 + 434}));
    EXPECT_EQ(face->getTextWidth(nullptr, bounds.width), resultInvalidArgument);
}

TEST_F(CoreTextFonts, FaceWithoutAFontMeasuresNothing) {
    // Made directly, because the collection returns no description for a family that it cannot
    // find.
    const auto unknown = adopt(makeOwned<CoreTextFontDescription>(u"No Such Family")->createFont(12, kItalic));
    for (const auto& face : {unknown, makeFace(u"System", -1), makeFace(u"Arial", NAN), makeFace(u"Arial", 1e200)}) {
        FontMetrics metrics;
        // Starts with ones, so that an untouched rectangle would not pass for the empty one
        // expected below.
        VRect<double> bounds{1, 1, 1, 1};
        EXPECT_EQ(face->getMetrics(metrics), resultInternalError);
        EXPECT_EQ(face->getTextWidth(u"x", bounds.width), resultFalse);
        // The calls differ in how they answer without a font: metrics are an error, a width is
        // resultFalse, but bounds succeed and are empty.
        EXPECT_EQ(face->getStringBounds(nullptr, u"x", bounds), resultOk);
        EXPECT_EQ(bounds, VRect<double>{});
        EXPECT_FALSE(query<ICoreTextFont2>(face)->createCopy(12, nullptr));
        EXPECT_FALSE(createTextOutlines(u"x", face.get()));
    }
}

TEST_F(CoreTextFonts, LinesKeepTheLastColourAndTheUnderline) {
    const auto face = query<ICoreTextFont>(makeFace(u"DejaVu Sans", 12, kUnderline));
    const auto text = createCFString(u"Gain");
    const auto dark = makeGray(0.2), light = makeGray(0.8);
    const auto first = adopt(face->createLine(text.get(), dark.get()));
    // Without a colour the face uses the one from its last line, so the order of these three calls
    // matters.
    const auto second = adopt(face->createLine(text.get(), nullptr));
    const auto third = adopt(face->createLine(text.get(), light.get()));
    // Checked after all the lines are made, which shows that a later colour does not reach back
    // into an earlier line.
    EXPECT_EQ(attributeOf(first, kCTForegroundColorAttributeName), dark.get());
    EXPECT_EQ(attributeOf(second, kCTForegroundColorAttributeName), dark.get());
    EXPECT_EQ(attributeOf(third, kCTForegroundColorAttributeName), light.get());
    EXPECT_TRUE(attributeOf(third, kCTUnderlineStyleAttributeName));
    EXPECT_FALSE(face->createLine(nullptr, nullptr));
}

TEST_F(CoreTextFonts, ThreadsSharingTheFactorysCollectionFindOneEntryEach) {
    // Threads that share a factory share its collection, which they build, probe and grow at once.
    constexpr int kThreads = 8;
    // Each thread writes only the elements at its own index, so the vectors need no lock.
    std::vector<IFontDescription*> listed(kThreads), probed(kThreads);
    concurrently(kThreads, [&](int index) {
        listed[index] = collection->findFamily(u"DejaVu Sans");
        probed[index] = collection->findFamily(u"Arial");
        EXPECT_GT(collection->getCount(), 0);
        // Other threads may add an entry between the two calls, but nothing here removes one, so
        // the index stays in range.
        EXPECT_TRUE(collection->getDescription(collection->getCount() - 1));
    });
    // If every search had failed, the counts below would still match, with null equal to null.
    EXPECT_TRUE(listed[0] && probed[0]);
    EXPECT_EQ(std::ranges::count(listed, listed[0]), kThreads);
    EXPECT_EQ(std::ranges::count(probed, probed[0]), kThreads);
    const auto names = listNames();
    // Eight threads probe the name at once, yet it may be entered only once.
    EXPECT_EQ(std::ranges::count(names, std::u16string{u"Arial"}), 1);
}

TEST_F(CoreTextFonts, ConcurrentLinesOfOneFaceEachGetTheirColour) {
    const auto face = query<ICoreTextFont>(makeFace(u"DejaVu Sans", 12));
    // Declared after face, so the threads are joined before the face that they use by reference is
    // released.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        // Each thread owns a colour of its own, 0, 0.25, 0.5 or 0.75, so a colour remembered from
        // another thread's line would show.
        threads.emplace_back([&, color = makeGray(i / 4.0)] {
            for (char16 letter = u'A'; letter < 0x200; ++letter) {
                const auto line = adopt(face->createLine(createCFString({&letter, 1}).get(), color.get()));
                // Leaves only this thread's function on failure; the other threads run on.
                ASSERT_EQ(attributeOf(line, kCTForegroundColorAttributeName), color.get());
            }
        });
    }
}

TEST_F(CoreTextFonts, OutlinesStandUprightOnOneBaseline) {
    // The sides are left, top, right and bottom, with y running down. For the two Ls the baseline
    // is at 1901 - 483 = 1418, their top is 1493 above it at -75, and the second one ends at 1141
    // + 1130 = 2271. The trailing space adds nothing.
    const auto sidesOfText = [&](const char16* text, const char16* family) {
        return sidesOf(CGPathGetPathBoundingBox(createTextOutlines(text, makeFace(family, kDesignSize).get()).get()));
    };
    // Ascent 1901 and descent 483; the L advances by 1141.
    EXPECT_THAT(sidesOfText(u"LL ", u"DejaVu Sans"), ElementsAre(201, 1418 - 1493, 1141 + 1130, 1418));
    // The accent is raised above the capital.
    EXPECT_LT(sidesOfText(u"X\u0301", u"DejaVu Sans")[1], sidesOfText(u"X", u"DejaVu Sans")[1] - 200);

    // A glyph from a fallback font has the shape that it has in that font, on the baseline of the letter before it.
    const auto line = makeLine(u"\u0628", makeFont(u"Liberation Sans", kDesignSize));
    // These bounds have y running up from the baseline, the other way round from the outlines.
    const auto ink = sidesOf(CTLineGetBoundsWithOptions(line.get(), kCTLineBoundsUseGlyphPathBounds));
    const auto sides = sidesOfText(u"l\u0628", u"Liberation Sans");
    // 455 is the advance of the l that stands before the glyph.
    EXPECT_NEAR(sides[2], 455 + ink[2], 1e-6);
    // The baseline is at 1854 - 434 = 1420, and the lowest ink is turned over around it: an ink[1]
    // of -300 would put the bottom at 1720.
    EXPECT_NEAR(sides[3], 1854 - 434 - ink[1], 1e-6);

    const auto face = makeFace(u"DejaVu Sans", 12);
    // Empty text is valid and gives a path without any elements, while a missing text or face
    // gives no path at all.
    const auto empty = createTextOutlines(u"", face.get());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(empty.get())));
    EXPECT_FALSE(createTextOutlines(nullptr, face.get()));
    EXPECT_FALSE(createTextOutlines(u"x", nullptr));
}
