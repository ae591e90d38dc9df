/*
 * Draws through the CGContext calls into small bitmaps and compares the result with pixels, areas
 * or pictures worked out by hand. A Surface passes as the context itself and starts with y running
 * downwards, so a user coordinate names the row it paints; the gray context, made without one,
 * counts y from its last row. The checks read single words of the bitmap, `ink()`, which comes to
 * the painted area in pixels, or `picture()`, which writes a pixel as `.` for empty, `+` for
 * partly and `#` for fully covered, with `|` after each row. The tests share no mutable state, so
 * they may run in any order.
 */
#include "platform/drawing/Icon.h"
#include "tests/platform/drawing/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace Korvalune::Test {
namespace {

// Reaches far past every surface here, even when scaled or turned, so filling it paints whatever
// the clip lets through.
constexpr CGRect kAll = CGRectMake(-1e12, -1e12, 2e12, 2e12);

TEST(Context, CountsDeviceSpaceUpwardsButConvertsToRows) {
    Surface surface(8, 20);
    const CGAffineTransform t = CGContextGetUserSpaceToDeviceSpaceTransform(surface);
    // The matrix takes y to 20 - y, yet the conversions below leave that turn out: at scale 2, y
    // from 2 to 6 becomes 4 to 12, where the matrix's turn would give 8 to 16.
    EXPECT_EQ((std::vector{t.a, t.b, t.c, t.d, t.tx, t.ty}), (std::vector<double>{1, 0, 0, -1, 0, 20}));
    CGContextScaleCTM(surface, 2, 2);
    EXPECT_TRUE(
        CGRectEqualToRect(CGContextConvertRectToDeviceSpace(surface, CGRectMake(1, 2, 3, 4)), CGRectMake(2, 4, 6, 8)));
    EXPECT_TRUE(
        CGRectEqualToRect(CGContextConvertRectToUserSpace(surface, CGRectMake(2, 4, 6, 8)), CGRectMake(1, 2, 3, 4)));
    EXPECT_EQ(CGContextConvertSizeToDeviceSpace(surface, {1, 3}).height, 6);

    // A scale of zero would leave a matrix without an inverse, and the fill below would have no
    // width. The single painted pixel shows that the call is ignored: the inverse then cancels the
    // whole matrix, flip included, and the unit square lands at the bottom left, in row 19.
    CGContextScaleCTM(surface, 0, 1);
    CGContextConcatCTM(surface, CGAffineTransformInvert(CGContextGetCTM(surface)));
    CGContextFillRect(surface, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(surface.ink(), 1);
    EXPECT_EQ(surface.alpha(0, 19), 255);
}

TEST(Context, PaintsEveryLayoutFromEveryLayout) {
    constexpr CGBitmapInfo kBig = kCGBitmapByteOrder32Big, kLittle = kCGBitmapByteOrder32Little;
    // One colour in four byte orders, each as the word a little-endian machine reads. Alpha 0.2 is
    // 0x33; straight red, green and blue are FF, AA and 55, and multiplied by alpha they are 33,
    // 22 and 11.
    const struct {
        CGBitmapInfo premultipliedInfo, straightInfo;
        uint32_t premultiplied, straight;
    } layouts[] = {{kCGImageAlphaPremultipliedFirst | kLittle, kCGImageAlphaFirst | kLittle, 0x33332211, 0x33FFAA55},
                   {kCGImageAlphaPremultipliedLast | kBig, kCGImageAlphaLast | kBig, 0x33112233, 0x3355AAFF},
                   {kCGImageAlphaPremultipliedFirst | kBig, kCGImageAlphaFirst | kBig, 0x11223333, 0x55AAFF33},
                   {kCGImageAlphaPremultipliedLast | kLittle, kCGImageAlphaLast | kLittle, 0x33221133, 0xFFAA5533}};
    for (const auto& target : layouts) {
        for (const auto& source : layouts) {
            // The three rows take the colour as a fill, a premultiplied image and a straight
            // image, and must end up as the same word.
            Surface surface(1, 3, target.premultipliedInfo);
            CGContextSetRGBFillColor(surface, 1, 2.0 / 3, 1.0 / 3, 0.2);
            CGContextFillRect(surface, CGRectMake(0, 0, 1, 1));
            CGContextDrawImage(surface, CGRectMake(0, 1, 1, 1),
                               makeImage(std::vector{source.premultiplied}, 1, source.premultipliedInfo).get());
            CGContextDrawImage(surface, CGRectMake(0, 2, 1, 1),
                               makeImage(std::vector{source.straight}, 1, source.straightInfo).get());
            EXPECT_EQ(surface.pixels, std::vector(3, target.premultiplied))
                << target.premultipliedInfo << " from " << source.premultipliedInfo;
        }
    }
}

TEST(Context, PaintsGrayAndLeavesRowPaddingAlone) {
    // Rows are 4 bytes apart but hold 3 pixels, so the fourth byte of each must keep its 7.
    std::vector<uint8_t> pixels(8, 7);
    const auto context = adopt(CGBitmapContextCreate(pixels.data(), 3, 2, 8, 4,
                                                     adopt(CGColorSpaceCreateDeviceGray()).get(), kCGImageAlphaNone));
    CGContextFillRect(context.get(), kAll);
    CGContextSetRGBFillColor(context.get(), 1, 1, 1, 1);
    // Covers one and a half pixels of the bottom row, which is last in memory; half of 255 rounds
    // to 128.
    CGContextFillRect(context.get(), CGRectMake(0, 0, 1.5, 1));
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 7, 255, 128, 0, 7}));
}

TEST(Context, RefusesWhatItCannotDrawInto) {
    uint32_t pixels[4];
    EXPECT_FALSE(CGBitmapContextCreate(pixels, 0, 2, 8, 8, rgb().get(), kBGRA));
    // Two pixels of 4 bytes need 8 bytes a row, one more than given.
    EXPECT_FALSE(CGBitmapContextCreate(pixels, 2, 2, 8, 7, rgb().get(), kBGRA));
    EXPECT_FALSE(CGBitmapContextCreate(pixels, 2, 2, 8, 8, rgb().get(), kCGImageAlphaLast));
    EXPECT_FALSE(CGBitmapContextCreate(pixels, 2, 2, 8, 8, nullptr, kBGRA));
    // With a 64-bit size_t the row size wraps round to 4 bytes, so a check made after multiplying
    // would accept it. On the next line it is the row size times the height that overflows.
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, SIZE_MAX / 4 + 2, 1, 8, 0, rgb().get(), kBGRA));
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, 2, 4, 8, SIZE_MAX / 2, rgb().get(), kBGRA));
}

TEST(Context, AliasedLinesAreOnePixelThickWhereverTheyLie) {
    for (double width : {1.0, 0.1, 0.0}) {
        for (double at : {2.0, 2.25, 2.5, 2.999, std::nextafter(4.0, 0.0)}) {
            for (bool upright : {false, true}) {
                Surface surface(8, 8);
                CGContextSetShouldAntialias(surface, false);
                CGContextSetLineWidth(surface, width);
                upright ? strokeLine(surface, {at, 1}, {at, 7}) : strokeLine(surface, {7, at}, {1, at});
                // The last position is the double just below 4 and must count as 4, since a
                // rounding error should not move a line by a pixel; 2.999 still belongs to pixel
                // 2.
                const auto line = static_cast<size_t>(at + 1e-9);
                EXPECT_EQ(surface.ink(), 6) << width << " at " << at;
                EXPECT_EQ(upright ? surface.alpha(line, 1) : surface.alpha(1, line), 255) << width << " at " << at;
            }
        }
    }
}

TEST(Context, AliasedShapesThatShareAnEdgeNeitherOverlapNorLeaveAGap) {
    Surface surface(6, 6);
    CGContextSetAllowsAntialiasing(surface, false);
    CGContextSetAlpha(surface, 0.5);
    // The triangles lie on either side of the diagonal, which runs through pixel centres. At half
    // alpha a centre painted by both would come out darker than 0x80, and one painted by neither
    // would stay empty.
    for (CGPoint corner : {CGPoint{6, 0}, CGPoint{0, 6}}) {
        CGContextMoveToPoint(surface, 0, 0);
        CGContextAddLineToPoint(surface, corner.x, corner.y);
        CGContextAddLineToPoint(surface, 6, 6);
        CGContextFillPath(surface);
    }
    EXPECT_EQ(surface.pixels, std::vector(36, 0x80000000u));
}

TEST(Context, CoversExactAreas) {
    constexpr double kPi = std::numbers::pi;
    const struct {
        const char* name;
        double area;
        void (*draw)(CGContextRef);
    } cases[] = {
        {"fractional rectangle", 10.5 * 0.25,
         [](CGContextRef c) { CGContextFillRect(c, CGRectMake(12.25, 3.5, -10.5, 0.25)); }},
        {"ellipse over several bands", kPi * 700 * 150,
         [](CGContextRef c) {
             // The name promises more than one band of rows, so the height of 300 matters; a small
             // ellipse would not test the same thing.
             CGContextAddEllipseInRect(c, CGRectMake(10.3, 10.6, 1400, 300));
             CGContextFillPath(c);
         }},
        {"frame", 4 * 20 * 2,
         [](CGContextRef c) {
             // The stroke lies half inside and half outside: 22 x 22 less 18 x 18 is 160.
             CGContextSetLineWidth(c, 2);
             CGContextStrokeRect(c, CGRectMake(10, 10, 20, 20));
         }},
        {"frame wider than its rectangle", 24 * 24,
         [](CGContextRef c) {
             // Seven pixels inwards from each side of a 10-pixel square leave no hole, so the
             // outer 24 x 24 square is solid.
             CGContextSetLineWidth(c, 14);
             CGContextStrokeRect(c, CGRectMake(20, 20, 10, 10));
         }},
        {"dots", 3 * 4 * 4,
         [](CGContextRef c) {
             const CGFloat lengths[] = {0, 10};
             CGContextSetLineDash(c, 0, lengths, 2);
             CGContextSetLineWidth(c, 4);
             CGContextSetLineCap(c, kCGLineCapSquare);
             strokeLine(c, {10, 10}, {35, 10});
         }},
        {"dashes from far away", 1500 / 2,
         [](CGContextRef c) {
             // A single length serves for dash and gap alike. Of the line's 4e11 lengths only 300
             // are in view, so walking through them from the start is not an option.
             const CGFloat length = 5;
             CGContextSetLineDash(c, 0, &length, 1);
             strokeLine(c, {-1e12, 10.5}, {1e12, 10.5});
         }},
        {"dashes too fine to see", 100,
         [](CGContextRef c) {
             // The expected area is the whole line's, not half of it: a pattern this fine is drawn
             // solid.
             const CGFloat length = 1e-9;
             CGContextSetLineDash(c, 0, &length, 1);
             strokeLine(c, {0, 10.5}, {100, 10.5});
         }},
        {"huge turned rectangle", 1500 * 320,
         [](CGContextRef c) {
             CGContextConcatCTM(c, {0.8, 0.6, -0.6, 0.8, 0, 0});
             CGContextFillRect(c, kAll);
         }},
        {"rim of a huge circle", 1500 * 220,
         [](CGContextRef c) {
             // Over 1500 pixels a circle of radius 1e12 drops by about a millionth of a pixel, so
             // its rim is a level edge at y = 100 with 220 rows below.
             CGContextAddEllipseInRect(c, CGRectMake(-1e12, 100, 2e12, 2e12));
             CGContextFillPath(c);
         }},
        {"stroked path as a clip", 30 * 4,
         [](CGContextRef c) {
             // The width must be set before the path is replaced by its outline. The line is 30
             // long, from 24 across and 18 down.
             CGContextSetLineWidth(c, 4);
             CGContextMoveToPoint(c, 10, 10);
             CGContextAddLineToPoint(c, 34, 28);
             CGContextReplacePathWithStrokedPath(c);
             CGContextClip(c);
             CGContextFillRect(c, kAll);
         }},
    };
    for (const auto& [name, area, draw] : cases) {
        Surface surface(1500, 320);
        draw(surface);
        EXPECT_NEAR(surface.ink(), area, area * 0.002 + 0.02) << name;
    }
}

TEST(Context, ClipsNarrowUntilTheyAreRestored) {
    Surface surface(5, 2);
    // Restoring with nothing saved and clipping to an empty path must both change nothing, or the
    // fill below would not cover the picture.
    CGContextRestoreGState(surface);
    CGContextClip(surface);
    CGContextFillRect(surface, kAll);
    CGContextSaveGState(surface);
    CGContextClipToRect(surface, CGRectMake(1, 0, 2.5, 9));
    CGContextClipToRect(surface, CGRectMake(-9, 1, 99, 1));
    EXPECT_TRUE(CGRectEqualToRect(CGContextGetClipBoundingBox(surface), CGRectMake(1, 1, 2.5, 1)));
    CGContextClearRect(surface, kAll);
    // Shares no point with the clip so far, so the box becomes the null rectangle and the next
    // clear touches nothing.
    CGContextClipToRect(surface, CGRectMake(4, 0, 1, 1));
    EXPECT_TRUE(CGRectIsNull(CGContextGetClipBoundingBox(surface)));
    CGContextClearRect(surface, kAll);
    CGContextRestoreGState(surface);
    CGContextClearRect(surface, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(surface.picture(), ".####|#..+#|");
}

TEST(Context, MasksByAlphaOrByGray) {
    const std::vector<uint32_t> colored{0xFF000000, 0x80808080, 0, 0xFFFFFFFF};
    const std::vector<uint8_t> gray{255, 128, 0, 255};
    for (const auto& mask : {makeImage(colored, 2), makeImage(gray, 2, kCGImageAlphaNone)}) {
        Surface surface(4, 3);
        CGContextClipToMask(surface, CGRectMake(1, 0, 2, 2), mask.get());
        CGContextFillRect(surface, kAll);
        // The mask's first row appears in the lower row, because images stand upright only where y
        // runs upwards. Opaque black and opaque white let the same through, so colour does not
        // count when there is alpha.
        EXPECT_EQ(surface.picture(), "..#.|.#+.|....|");
    }
}

TEST(Context, AveragesAnImageThatIsShrunkFar) {
    // White stripes one pixel wide, every fifth column or every fifth row: a fifth of each 10 x 10 block either way.
    for (const bool acrossRows : {false, true}) {
        std::vector<uint32_t> stripes(80 * 80, 0xFF000000);
        for (size_t i = 0; i < stripes.size(); ++i) {
            if ((acrossRows ? i / 80 : i % 80) % 5 == 0)
                stripes[i] = 0xFFFFFFFF;
        }
        Surface surface(6, 6);
        // Squeezes 80 source pixels into 8. A fifth of white is 51, or 0x33; picking single source
        // pixels would give black or white instead.
        const CGRect rect = CGRectMake(-2, -2, 8, 8);
        PlotIconRefInContext(surface, &rect, kAlignNone, kTransformNone, nullptr, kPlotIconRefNormalFlags,
                             adopt(IconCreateWithCGImage(makeImage(stripes, 80).get())).get());
        EXPECT_EQ(surface.pixels, std::vector(36, 0xFF333333u)) << (acrossRows ? "rows" : "columns");
    }
}

TEST(Context, DrawsAnImageOfItsOwnPixels) {
    Surface surface(1, 4);
    std::ranges::copy(std::vector{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}, surface.pixels.begin());
    // Turns y upwards so that the image stands upright, one row lower than its source. Reading
    // rows already overwritten would spread the first pixel down the column.
    CGContextScaleCTM(surface, 1, -1);
    CGContextDrawImage(surface, CGRectMake(0, -5, 1, 4), makeImage(surface.pixels, 1).get());
    EXPECT_EQ(surface.pixels, (std::vector{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003}));
}

TEST(Context, ShadowsAreGaussianAndIgnoreTheTransform) {
    for (double blur : {3.0, 8.0, 21.0}) {
        Surface surface(100, 4);
        CGContextScaleCTM(surface, 2, 2);
        // The offset is in device pixels: the rectangle's right edge is at -200 after scaling and
        // its shadow's at 50.25, so only shadow is in view. The deviation is half the blur.
        CGContextSetShadowWithColor(surface, {250.25, 0}, blur, makeColor(0, 0, 1, 1).get());
        CGContextFillRect(surface, CGRectMake(-1000, -1000, 900, 2000));
        for (size_t x = 0; x < 100; ++x) {
            const double deviations = (static_cast<double>(x) + 0.5 - 50.25) / (blur / 2);
            EXPECT_NEAR(surface.alpha(x, 2), 255 * std::erfc(deviations / std::numbers::sqrt2) / 2, 5)
                << blur << " at " << x;
        }
    }
    Surface surface(3, 3);
    CGContextSetShadowWithColor(surface, {1, 1}, 0, makeColor(0, 0, 1, 0.2).get());
    CGContextFillRect(surface, CGRectMake(0, 1, 2, 2));
    // A positive height moves the shadow up a row, and the shape covers its own shadow where they
    // overlap.
    EXPECT_EQ(surface.picture(), ".++|##+|##.|");
    EXPECT_EQ(surface.at(2, 0), 0x33000033u);
    EXPECT_EQ(surface.at(1, 1), 0xFF000000u);
}

TEST(Context, SeparateContextsDrawConcurrently) {
    const std::vector<uint32_t> pixels(64, 0x80402010);
    const auto image = makeImage(pixels, 8);
    const auto gradient = makeGradient({makeColor(1, 0, 0, 1), makeColor(0, 0, 1, 0.5)});
    const auto draw = [&] {
        Surface surface(64, 64);
        for (int i = 0; i < 50; ++i) {
            CGContextDrawRadialGradient(surface, gradient.get(), {9, 9}, 0, {20, 20}, 30, 0);
            CGContextDrawImage(surface, CGRectMake(i, 3, 20, 20), image.get());
            strokeLine(surface, {0, 0}, {60, 1.0 * i});
        }
        return surface.pixels;
    };
    // Sized before the threads start, so each one's reference stays valid and no two write to the
    // same element.
    std::vector<std::vector<uint32_t>> results(4);
    {
        // Leaving this block joins the threads, which must happen before the results are read.
        std::vector<std::jthread> threads;
        for (auto& result : results)
            threads.emplace_back([&] { result = draw(); });
    }
    EXPECT_EQ(results, std::vector(4, draw()));
}

} // namespace
} // namespace Korvalune::Test
