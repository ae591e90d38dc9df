/*
 * Feeds NaN, infinite, huge and tiny numbers to the drawing calls and checks that they do no
 * lasting harm. One test makes seeded random calls between a save and a restore of the graphics
 * state, then draws a fixed sample that must match the one drawn before them all. The other gives
 * chosen bad rectangles, points and a bad translation, and spells out which pixels may be inked.
 */
#include "tests/platform/drawing/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Korvalune::Test {
namespace {

/// Makes random calls whose numbers are now and then absurd.
class Abuser {
public:
    // The seed fixes the run of numbers, so the seed named in a failure brings the same calls
    // back.
    Abuser(CGContextRef context, unsigned seed) : c(context), random(seed) {}

    void call() {
        // The values 17 to 19 fall to the default, so plain path drawing comes up three times as
        // often as each numbered case.
        switch (random() % 20) {
        case 0:
            return CGContextConcatCTM(c, {number(), number(), number(), number(), number(), number()});
        case 1:
            return CGContextScaleCTM(c, number() / 16, number() / 16);
        case 2:
            return CGContextSetLineWidth(c, number());
        case 3: {
            const CGFloat lengths[] = {number(), number(), number()};
            // The count is 0 to 3 and so stays within the array; only the lengths and the phase
            // are absurd.
            return CGContextSetLineDash(c, number(), lengths, random() % 4);
        }
        case 4:
            // Caps and joins are numbered 0 to 2, so a 3 is a value that the enumeration does not
            // name. The drawing mode 5 in the default case is another.
            CGContextSetLineCap(c, static_cast<CGLineCap>(random() % 4));
            return CGContextSetLineJoin(c, static_cast<CGLineJoin>(random() % 4));
        case 5:
            return CGContextSetShadowWithColor(c, {number(), number()}, number(),
                                               makeColor(number(), 0, 0, number()).get());
        case 6:
            CGContextSetAlpha(c, number());
            return CGContextSetShouldAntialias(c, random() % 2);
        case 7:
            return CGContextFillRect(c, rect());
        case 8:
            return CGContextStrokeRect(c, rect());
        case 9:
            return CGContextClearRect(c, rect());
        case 10:
            return CGContextClipToRect(c, rect());
        case 11:
            return CGContextClipToMask(c, rect(), image.get());
        case 12:
            return CGContextDrawImage(c, rect(), image.get());
        case 13:
            return CGContextDrawTiledImage(c, rect(), image.get());
        case 14:
            return CGContextDrawLinearGradient(c, gradient().get(), point(), point(), random() % 4);
        case 15:
            return CGContextDrawRadialGradient(c, gradient().get(), point(), number(), point(), number(), random() % 4);
        case 16:
            addPath();
            CGContextReplacePathWithStrokedPath(c);
            return CGContextEOClip(c);
        default:
            addPath();
            return CGContextDrawPath(c, static_cast<CGPathDrawingMode>(random() % 6));
        }
    }

private:
    double number() {
        constexpr double kAbsurd[] = {NAN, INFINITY, 1e300, 1e149, 1e30,   1e12,   3e9,
                                      1e6, 4000,     1e-3,  1e-9,  1e-300, 5e-324, 0};
        // Four times in five the number is ordinary, from -5 to 44.75 in quarters, which lies on
        // or near the test's surface of 37 by 29. Otherwise it is one of the absurd ones, negated
        // one time in three.
        if (random() % 5)
            return static_cast<double>(random() % 200) / 4 - 5;
        return kAbsurd[random() % std::size(kAbsurd)] * (random() % 3 ? 1 : -1);
    }

    CGPoint point() { return {number(), number()}; }
    CGRect rect() { return {point(), {number(), number()}}; }

    IPtr<CGGradient> gradient() {
        // The locations are as random as the rest: they may be out of order, equal, outside 0 to 1
        // or NaN.
        const CGFloat locations[] = {number(), number()};
        return makeGradient({makeColor(1, 0, 0, 1), makeColor(0, number(), 1, 0.5)}, locations);
    }

    void addPath() {
        // No move comes first, so a line, a curve or a close may meet a path that has no current
        // point yet.
        const auto path = adopt(CGPathCreateMutable());
        for (int i = 0; i < 3; ++i) {
            switch (random() % 5) {
            case 0:
                CGPathAddCurveToPoint(path.get(), nullptr, number(), number(), number(), number(), number(), number());
                break;
            case 1:
                CGPathAddArc(path.get(), nullptr, number(), number(), number(), number(), number(), random() % 2);
                break;
            case 2:
                CGPathCloseSubpath(path.get());
                break;
            default:
                CGPathAddLineToPoint(path.get(), nullptr, number(), number());
            }
        }
        CGContextAddPath(c, path.get());
    }

    const CGContextRef c;
    std::mt19937 random;
    // Must be declared before the image, which is made from it. At a width of 19, the pixels form
    // three rows.
    const std::vector<uint32_t> pixels = std::vector<uint32_t>(19 * 3, 0x80FF4020);
    const IPtr<CGImage> image = makeImage(pixels, 19);
};

std::vector<uint32_t> drawSample(Surface& surface) {
    // The cleared area is larger than the surface, so earlier ink goes away and only state left
    // behind, such as a clip, a matrix or a pen, can change the sample.
    CGContextClearRect(surface, CGRectMake(0, 0, 99, 99));
    CGContextAddEllipseInRect(surface, CGRectMake(1, 1, 35, 27));
    CGContextDrawPath(surface, kCGPathFillStroke);
    return surface.pixels;
}

TEST(BadInput, NeverSpoilsLaterDrawing) {
    Surface surface(37, 29);
    const auto expected = drawSample(surface);
    for (unsigned seed = 0; seed < 6000; ++seed) {
        CGContextSaveGState(surface);
        Abuser abuser(surface, seed);
        for (int i = 0; i < 8; ++i)
            abuser.call();
        // Restoring undoes the matrix, clip, pen and colours, but the current path is not part of
        // the saved state. The calls that add a path must therefore also use it up, or it would
        // show in the next sample.
        CGContextRestoreGState(surface);
        ASSERT_EQ(drawSample(surface), expected) << "seed " << seed;
    }
}

TEST(BadInput, WhatCannotBeDrawnIsLeftOut) {
    Surface surface(4, 1);
    const CGRect rects[] = {CGRectMake(NAN, 0, 9, 9), CGRectMake(0, 0, 1, 1), CGRectMake(0, 0, 9, NAN)};
    for (const CGRect& rect : {rects[0], rects[2], CGRectNull})
        CGContextFillRect(surface, rect);
    // Of the three, only the unit square in the middle can be drawn, and it inks the first pixel.
    // The bad rectangles around it must not take it along.
    CGContextAddRects(surface, rects, 3);
    CGContextFillPath(surface);
    // The stroke below is expected at its untranslated place, so this must leave the matrix as it
    // was.
    CGContextTranslateCTM(surface, NAN, 0);
    const CGPoint points[] = {{0, 0}, {INFINITY, 1}, {2, 0.5}, {3, 0.5}, {4, 0.5}};
    // The points are taken in pairs. The first pair has an infinite end and is left out, the
    // second inks the third pixel, and the fifth point has no partner; a line from 3 to 4 would
    // ink the last pixel.
    CGContextStrokeLineSegments(surface, points, 5);
    EXPECT_EQ(surface.picture(), "#.#.|");
    // Huge but finite, so this one does count and covers the whole surface.
    CGContextFillRect(surface, CGRectMake(-1e300, -1e300, 2e300, 2e300));
    EXPECT_EQ(surface.picture(), "####|");
}

} // namespace
} // namespace Korvalune::Test
