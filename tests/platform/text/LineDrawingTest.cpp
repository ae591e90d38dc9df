/*
 * Draws Core Text lines into a bitmap in memory and judges them by their pixels: against
 * FreeType's own rendering of a glyph, against the bounds the line measures for itself, by exact
 * colours, and against the same scene drawn on several threads. Page owns both the pixels and the
 * context that writes to them. The tests set up the context's transform, clip or colour first,
 * then draw, then read the pixels back.
 */
#include "tests/platform/text/Lines.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <thread>

using namespace Korvalune;
using namespace Korvalune::Testing;
using testing::DoubleNear;
using testing::Pointwise;

namespace {

/// Transparent pixels under a context whose y grows upwards.
class Page {
public:
    Page(int width, int height)
        : width(width), height(height), pixels(width * height),
          context(adopt(CGBitmapContextCreate(pixels.data(), width, height, 8, width * 4,
                                              adopt(CGColorSpaceCreateDeviceRGB()).get(),
                                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little))) {}

    // The flush comes last because the tests read the memory directly, without asking the context.
    void draw(const IPtr<const CTLine>& line, double x, double y) {
        CGContextSetTextPosition(context.get(), x, y);
        CTLineDraw(line.get(), context.get());
        CGContextFlush(context.get());
    }

    // The first row in memory is the top of the page while y counts from the bottom, so the row is
    // flipped. On a page 100 high, y = 20 is row 79 in memory.
    uint32_t at(int x, int y) const { return pixels[(height - 1 - y) * width + x]; }

    // Every pixel that isn't 0 counts as a unit square, so the right and top sides lie one past
    // the last inked pixel: ink up to column 29 gives a maximum x of 30. A blank page leaves the
    // rectangle null, which is not the same as an empty one at the origin.
    CGRect getInkBounds() const {
        CGRect bounds = CGRectNull;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y))
                    bounds = CGRectUnion(bounds, CGRectMake(x, y, 1, 1));
            }
        }
        return bounds;
    }

    const int width, height;
    // The context writes to the address of this memory, so the vector has to be declared before
    // the context and must not be resized while the context is in use. With this bitmap format a
    // pixel reads as premultiplied 0xAARRGGBB, so 0xFF00FF00 is opaque green.
    std::vector<uint32_t> pixels;
    const IPtr<CGContext> context;
};

/// The coverage that FreeType's own rasteriser gives one glyph of DejaVu Sans, top row first.
std::vector<uint8_t> renderWithFreeType(char16_t character, double size, CGPoint origin, int side) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(":postscriptname=DejaVuSans"));
    FcResult result = FcResultMatch;
    FcPattern* match = FcFontMatch(config, request, &result);
    // The path belongs to the matched pattern, so that pattern is destroyed only after the face
    // has been opened from it.
    FcChar8* path = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &path);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, reinterpret_cast<const char*>(path), 0, &face);
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 47.5 becomes
    // 3040. The width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, std::lround(size * 64), 72, 72);
    // Hinting would fit the outline to whole pixels before it is moved, and the fractions in the
    // origin would then be compared against an altered shape.
    FT_Load_Char(face, character, FT_LOAD_NO_HINTING);
    FT_Outline_Translate(&face->glyph->outline, std::lround(origin.x * 64), std::lround(origin.y * 64));

    std::vector<uint8_t> coverage(side * side);
    // A positive pitch puts the top row first, as in Page::pixels, so the test can compare the two
    // index by index.
    const FT_Bitmap bitmap{unsigned(side), unsigned(side), side, coverage.data(), 256, FT_PIXEL_MODE_GRAY};
    FT_Outline_Get_Bitmap(library, &face->glyph->outline, &bitmap);
    // This also releases the face. The coverage stays valid because it lies in our own vector.
    FT_Done_FreeType(library);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    FcConfigDestroy(config);
    return coverage;
}

} // namespace

TEST(LineDrawing, MatchesFreeTypeAtFractionsOfAPixel) {
    constexpr int kSide = 300;
    // The two rasterisers differ by up to 18 levels at the edges. Small glyphs come from masks made at eighths of a
    // pixel: masks made at quarters instead are off by 35 levels or more at the odd eighths here. At 250 px the glyph
    // is drawn from its outline, whose curves we flatten so that they keep their area, where FreeType's lines run
    // between points on the curve and cut its bends short: there the two differ by up to 28 levels.
    const struct {
        double size;
        int maxDifference;
    } cases[] = {{12, 24}, {47.5, 24}, {250, 32}};
    for (const auto& [size, maxDifference] : cases) {
        for (const CGPoint origin :
             {CGPoint{10, 60}, {10.375, 60}, {10.75, 60.5}, {10.125, 60.625}, {10.875, 60.375}}) {
            // A new page for each origin, so that no coverage is left from the glyph before.
            Page page{kSide, kSide};
            page.draw(makeLine(u"g", makeFont(u"DejaVu Sans", size)), origin.x, origin.y);
            const auto expected = renderWithFreeType(u'g', size, origin, kSide);
            int worst = 0;
            // The line has no colour of its own and is drawn in black, so the alpha byte alone
            // holds the coverage.
            for (size_t i = 0; i < expected.size(); ++i)
                worst = std::max(worst, std::abs(int(page.pixels[i] >> 24) - expected[i]));
            EXPECT_LE(worst, maxDifference) << size << " at " << origin.x << ", " << origin.y;
        }
    }
}

TEST(LineDrawing, InksWhatItMeasuresUnderAnyTransform) {
    const struct {
        CGAffineTransform transform;
        int repeats;
        const CGAffineTransform* fontMatrix;
    } cases[] = {{{1, 0, 0, 1, 5, 50}, 1, nullptr},
                 {{2.5, 0, 0, -1.5, 5, 50}, 2, &kSlant},
                 {{0, 1, -1, 0, 50, 5}, 1, nullptr},
                 {{1, 0, 0, 1, 5, 50}, 40, nullptr},
                 {{14, 0, 0, 14, 5, 50}, 2, &kSlant}};
    for (const auto& [transform, repeats, fontMatrix] : cases) {
        std::u16string text;
        for (int i = 0; i < repeats; ++i)
            text += u"Hq \u0628\u0628 level H";
        const auto line = makeLine(text, makeFont(u"Liberation Sans", 11.3, fontMatrix));
        // The page has to hold the longest line whole: ink lost at an edge would be missing from
        // the bounds and the comparison would fail.
        Page page{3000, 220};
        CGContextConcatCTM(page.context.get(), transform);
        page.draw(line, 0, 0);
        // These bounds are relative to the line's origin. The line is drawn at (0, 0), so the
        // transform alone takes them to the page.
        const CGRect ink = CTLineGetBoundsWithOptions(line.get(), kCTLineBoundsUseGlyphPathBounds);
        // Ink bounds are whole pixels, so a right side measured at 20.3 is found at 21. The
        // tolerance allows for that rounding and little more.
        EXPECT_THAT(sidesOf(page.getInkBounds()),
                    Pointwise(DoubleNear(1.1), sidesOf(CGRectApplyAffineTransform(ink, transform))))
            << transform.a << " x " << repeats;
    }
}

TEST(LineDrawing, TakesColourAndUnderlineFromTheLineAndTheClipFromTheContext) {
    const CGFloat components[] = {0, 1, 0, 1};
    const auto green = adopt(CGColorCreate(adopt(CGColorSpaceCreateDeviceRGB()).get(), components));
    const auto font = makeFont(u"Liberation Sans", 40);
    Page page{80, 100};
    CGContextSetRGBFillColor(page.context.get(), 1, 0, 0, 1);
    CGContextClipToRect(page.context.get(), CGRectMake(0, 0, 30, 100));
    // The two spaces leave a gap between the letters, so at x = 20 only an underline can leave
    // ink.
    page.draw(makeLine(u"I  I", font, green.get(), kCTUnderlineStyleSingle), 0, 10);
    page.draw(makeLine(u"I  I", font), 0, 60);
    // Drawn after both lines to show that their green and black did not replace the red fill
    // colour of the context.
    CGContextFillRect(page.context.get(), CGRectMake(0, 95, 5, 5));

    // The position is negative, as it lies below the baseline. Rounding down gives the pixel row
    // that contains it: -4.2 lies in the row from -5 to -4.
    const int underline = static_cast<int>(std::floor(CTFontGetUnderlinePosition(font.get())));
    EXPECT_EQ(page.at(5, 20), 0xFF00FF00);
    EXPECT_EQ(page.at(20, 10 + underline), 0xFF00FF00);
    EXPECT_EQ(page.at(5, 70), 0xFF000000);
    EXPECT_EQ(page.at(20, 60 + underline), 0u);
    EXPECT_EQ(page.at(2, 97), 0xFFFF0000);
    EXPECT_EQ(CGRectGetMaxX(page.getInkBounds()), 30);
}

TEST(LineDrawing, LeavesOutWhatCannotBeDrawn) {
    const auto line = makeLine(u"Peak", makeFont(u"DejaVu Sans", 12), nullptr, kCTUnderlineStyleSingle);
    Page page{64, 32};
    // 3e9 is finite but exceeds a signed 32-bit integer, and 6e7 does so once it is counted in
    // 64ths of a pixel (3.84e9).
    for (const double far : {double(NAN), HUGE_VAL, -1e300, 3e9, 6e7})
        page.draw(line, far, 10);
    // 1e-300 is not 0, yet the determinant of its matrix is: 1e-600 underflows a double.
    for (const double scale : {double(NAN), 0.0, 1e-300}) {
        // The text matrix stays in the context between draws, so it has to be set back to the
        // identity before the large letter below.
        CGContextSetTextMatrix(page.context.get(), {scale, 0, 0, scale, 0, 0});
        page.draw(line, 5, 10);
    }
    EXPECT_TRUE(CGRectIsNull(page.getInkBounds()));

    // The page lies within the stem of this letter.
    CGContextSetTextMatrix(page.context.get(), CGAffineTransformIdentity);
    // Seen from the letter's origin the page covers x from 150000 to 150064 and y from 100000 to
    // 100032, a tiny patch of a glyph whose em is a million units.
    page.draw(makeLine(u"I", makeFont(u"DejaVu Sans", 1e6)), -1.5e5, -1e5);
    EXPECT_THAT(page.pixels, testing::Each(0xFF000000));
}

TEST(LineDrawing, ConcurrentThreadsDrawTheSamePixels) {
    const auto drawAll = [] {
        Page page{200, 120};
        for (int i = 0; i < 200; ++i) {
            // The font repeats every 2 steps, the size every 7 and the last letter every 50, so no
            // combination returns within 350 steps and all 200 lines differ.
            const auto font = makeFont(i % 2 ? u"Arial" : u"DejaVu Serif", 9 + i % 7);
            const auto line = makeLine(u"Mix \u0628\u0628 " + std::u16string(1, u'A' + i % 50), font);
            EXPECT_GT(runsOf(line).size(), 1u);
            page.draw(line, i * 0.7, i * 0.55);
        }
        return page.pixels;
    };
    // Sized before the threads start, so that each thread can write to its own element without the
    // vector moving.
    std::vector<std::vector<uint32_t>> results(4);
    {
        // Leaving this block joins the threads, so the results are complete before they are
        // compared.
        std::vector<std::jthread> threads;
        for (auto& result : results)
            threads.emplace_back([&] { result = drawAll(); });
    }
    // Drawn after the threads have finished, so that they get no head start from it.
    const auto expected = drawAll();
    for (const auto& result : results)
        EXPECT_TRUE(result == expected);
}
