/*
 * Checks the value types and objects that drawing rests on: rectangle arithmetic, path building,
 * image lifetimes and alpha conversion. Paths are compared as short strings of their elements,
 * images by counting provider releases or reading back a drawn pixel, and conversions by a round
 * trip in place. The lifetime test depends on the moment each owning handle lets go, so the order
 * of its statements matters.
 */
#include "platform/drawing/NSImage.h"
#include "platform/drawing/vImage.h"
#include "tests/platform/drawing/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace Korvalune::Test {
namespace {

/// Each element as a letter and its end point.
std::string describe(CGPathRef path) {
    std::string text;
    CGPathApply(path, &text, [](void* info, const CGPathElement* element) {
        auto& out = *static_cast<std::string*>(info);
        out += "MLQCZ"[element->type];
        if (element->type != kCGPathElementCloseSubpath) {
            // The end point comes last among an element's points: index 0 for a line, 1 for a
            // quadratic curve, 2 for a cubic. A move has type 0 and needs the clamp. Control
            // points are left out of the text.
            const CGPoint end = element->points[std::max(element->type - 1, 0)];
            // Rounding hides residue such as 9 * cos(pi / 2), about 5.5e-16, which prints as 0.
            out += std::to_string(std::lround(end.x)) + "," + std::to_string(std::lround(end.y));
        }
    });
    return text;
}

TEST(Rectangles, AreStandardisedAndKnowTheNullRectangle) {
    // Standardised, a spans 0 to 4 both ways; b spans 2 to 7 across and 3 to 8 down.
    const CGRect a = CGRectMake(4, 4, -4, -4), b = CGRectMake(2, 3, 5, 5), apart = CGRectMake(9, 9, 1, 1);
    EXPECT_TRUE(CGRectEqualToRect(CGRectIntersection(a, b), CGRectMake(2, 3, 2, 1)));
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(a, b), CGRectMake(0, 0, 7, 8)));
    // The inner intersection is null, which a union must ignore. An empty rectangle at the origin
    // would stretch the result to start at 0, 0.
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(CGRectIntersection(a, apart), b), b));
    // The matrix maps x to 1 - 2y and y to x, so y from 3 to 8 becomes x from -15 to -5.
    EXPECT_TRUE(CGRectEqualToRect(CGRectApplyAffineTransform(b, {0, 1, -2, 0, 1, 0}), CGRectMake(-15, 2, 10, 5)));
    EXPECT_TRUE(CGRectContainsRect(a, CGRectMake(0, 1, 4, 3)));
    EXPECT_FALSE(CGRectContainsRect(a, b));
    EXPECT_FALSE(CGRectContainsRect(CGRectNull, b));
}

TEST(Paths, ContinueAClosedFigureFromItsStartAndMayBeAddedToThemselves) {
    const auto path = adopt(CGPathCreateMutable());
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(path.get())));
    CGPathMoveToPoint(path.get(), nullptr, 1, 2);
    CGPathAddLineToPoint(path.get(), nullptr, 5, 2);
    CGPathCloseSubpath(path.get());
    CGPathAddQuadCurveToPoint(path.get(), nullptr, 3, 14, 5, 2);
    // This box includes the control point at y 14, so it is 14 - 2 high. The next one follows the
    // curve itself, which peaks halfway at 0.25 * 2 + 0.5 * 14 + 0.25 * 2 = 8, hence 6.
    EXPECT_EQ(CGPathGetBoundingBox(path.get()).size.height, 12);
    EXPECT_DOUBLE_EQ(CGPathGetPathBoundingBox(path.get()).size.height, 6);
    const CGAffineTransform moved{1, 0, 0, 1, 10, 0};
    // Source and destination are one path, so only the elements present at the start may be
    // copied.
    CGPathAddPath(path.get(), &moved, path.get());
    EXPECT_EQ(describe(path.get()), "M1,2L5,2ZM1,2Q5,2M11,2L15,2ZM11,2Q15,2");
}

TEST(Paths, ArcsTurnTheWayTheyAreTold) {
    // Angles are in quarter turns. Going clockwise from 0 to 1 takes the long way through three
    // quarters, a huge sweep stops after one full circle, equal angles leave only the move, and
    // NaN adds nothing.
    const struct {
        double startQuarters, endQuarters;
        bool clockwise;
        const char* elements;
    } cases[] = {{0, 1, false, "M9,0C0,9"},
                 {1, 0, true, "M0,9C9,0"},
                 {0, 1, true, "M9,0C0,-9C-9,0C0,9"},
                 {0, 1e9, false, "M9,0C0,9C-9,0C0,-9C9,0"},
                 {1, 1, false, "M0,9"},
                 {0, NAN, false, ""}};
    for (const auto& [start, end, clockwise, elements] : cases) {
        const auto path = adopt(CGPathCreateMutable());
        CGPathAddArc(path.get(), nullptr, 0, 0, 9, start * std::numbers::pi / 2, end * std::numbers::pi / 2, clockwise);
        EXPECT_EQ(describe(path.get()), elements);
    }
}

TEST(Images, KeepTheirProviderUntilTheLastOneGoes) {
    const uint32_t pixels[4] = {};
    int releases = 0;
    auto provider = adopt(CGDataProviderCreateWithData(
        &releases, pixels, sizeof pixels, [](void* info, const void*, size_t) { ++*static_cast<int*>(info); }));
    const auto create = [&](size_t height, CGBitmapInfo info) {
        return adopt(CGImageCreate(2, height, 8, 32, 8, rgb().get(), info, provider.get(), nullptr, false,
                                   kCGRenderingIntentDefault));
    };
    // Three rows of 8 bytes need 24, but the provider holds 16.
    EXPECT_FALSE(create(3, kBGRA));
    EXPECT_FALSE(create(2, kCGImageAlphaNone));
    // The first image and its copy are temporaries that die with this statement. After the
    // provider handle is reset too, only the holder keeps the pixels alive.
    auto holder = adopt(
        NSImage::createWithCGImage(adopt(CGImageCreateCopyWithColorSpace(create(2, kBGRA).get(), rgb().get())).get()));
    provider.reset();
    EXPECT_EQ(CGImageGetHeight(holder->CGImageForProposedRect(nullptr, nullptr, nullptr)), 2u);
    EXPECT_EQ(releases, 0);
    holder.reset();
    EXPECT_EQ(releases, 1);
}

TEST(Images, ReadASequentialProviderInShortPieces) {
    uint8_t next = 0;
    // Each call delivers one byte however many are asked for, so the reader must keep asking until
    // it has all four: 1, 2, 3, 4, read as a little-endian word.
    const CGDataProviderSequentialCallbacks callbacks{.getBytes = [](void* info, void* buffer, size_t) -> size_t {
        *static_cast<uint8_t*>(buffer) = ++*static_cast<uint8_t*>(info);
        return 1;
    }};
    const auto provider = adopt(CGDataProviderCreateSequential(&next, &callbacks));
    const auto image = adopt(
        CGImageCreate(1, 1, 8, 32, 4, rgb().get(), kBGRA, provider.get(), nullptr, false, kCGRenderingIntentDefault));
    Surface surface(1, 1);
    CGContextDrawImage(surface, CGRectMake(0, 0, 1, 1), image.get());
    EXPECT_EQ(surface.at(0, 0), 0x04030201u);
}

TEST(Premultiplying, GivesBackEveryValidPixel) {
    for (bool alphaFirst : {false, true}) {
        std::vector<uint32_t> pixels;
        for (uint32_t alpha = 0; alpha < 256; ++alpha) {
            // No component may exceed alpha in a premultiplied pixel, so value stops there. Alpha
            // is the last byte in memory, or the first after the rotation.
            for (uint32_t value = 0; value <= alpha; ++value)
                pixels.push_back(
                    std::rotl(alpha << 24 | value << 16 | (alpha - value) << 8 | value / 2, alphaFirst ? 8 : 0));
        }
        const auto original = pixels;
        // The loops yield 256 * 257 / 2 = 32896 pixels, which fill exactly 128 rows of 257.
        const vImage_Buffer buffer{pixels.data(), pixels.size() / 257, 257, 4 * 257};
        ASSERT_EQ(
            (alphaFirst ? vImageUnpremultiplyData_ARGB8888 : vImageUnpremultiplyData_RGBA8888)(&buffer, &buffer, 0),
            kvImageNoError);
        // Index 2 is alpha 1 with value 1, which unpremultiplies to 255. Without this check, two
        // conversions that did nothing would pass the round trip.
        EXPECT_EQ(pixels[2], alphaFirst ? 0xFF000001 : 0x01FF0000u);
        ASSERT_EQ((alphaFirst ? vImagePremultiplyData_ARGB8888 : vImagePremultiplyData_RGBA8888)(&buffer, &buffer, 0),
                  kvImageNoError);
        EXPECT_EQ(pixels, original);
    }
    uint32_t pixel = 0;
    // Two pixels need 8 bytes a row, but only 4 are given.
    const vImage_Buffer narrow{&pixel, 1, 2, 4};
    EXPECT_EQ(vImagePremultiplyData_RGBA8888(&narrow, &narrow, 0), kvImageInvalidRowBytes);
}

} // namespace
} // namespace Korvalune::Test
