/*
 * Checks the Mirror, Rotate and PNMScale filters by comparing their output pixels and sizes with
 * values worked out in the tests. A test prepares an input bitmap, sets parameters by name on a
 * filter made by the registry, and asks for the output, which is computed from the values set so
 * far. An input stays set, so later parameter changes act on the same bitmap. The filter keeps its
 * output, so a raw pointer to one is used before the next parameter is set.
 */
#include "graphics/IBitmapFactory.h"
#include "graphics/filters/ValueObjects.h"
#include "tests/graphics/filters/FilterFixture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Korvalune::Testing {
namespace {

using GeometricFilters = FilterFixture;

/// Distinct opaque pixels, numbered along rows: no two rows or columns alike.
Pixels numbered(uint32 width, uint32 height) {
    Pixels pixels;
    for (uint32 i = 0; i < width * height; ++i)
        pixels.push_back(0xFF000000 | i * 0x010203);
    return pixels;
}

/// A variant that owns its vector.
FVariant vectorOf(double x, double y) {
    const auto vector = makeOwned<Vector>(2, x, y);
    // This variant merely borrows the vector; the copy below takes hold of it, and must do so
    // before the local pointer releases the vector on return. Returning `borrowed` by name would
    // let the language elide that copy.
    const FVariant borrowed(static_cast<IVector*>(vector.get()));
    return FVariant(borrowed);
}

TEST_F(GeometricFilters, MirrorFlipsRowsColumnsOrBoth) {
    const Pixels source = numbered(4, 3);
    const auto input = bitmap(4, source);
    // The pair 0.5, 0.5 sits on the threshold: a direction is flipped from 0.5 upwards.
    const struct { double horizontal, vertical; } cases[] = {{1, 0}, {0, 1}, {1, 1}, {0.5, 0.5}};
    for (const auto& [horizontal, vertical] : cases) {
        const auto mirror = filter("Mirror");
        ASSERT_EQ(set(mirror, "horizontal", horizontal), resultOk);
        ASSERT_EQ(set(mirror, "vertical", vertical), resultOk);
        const Pixels flipped = filtered(mirror, input);
        ASSERT_EQ(flipped.size(), source.size());
        for (uint32 y = 0; y < 3; ++y) {
            for (uint32 x = 0; x < 4; ++x) {
                // With both flips, output (0, 0) reads source (3, 2), which is pixel 11, or
                // 0xFF0B1621.
                const uint32 fromX = horizontal >= 0.5 ? 3 - x : x, fromY = vertical >= 0.5 ? 2 - y : y;
                EXPECT_EQ(flipped[y * 4 + x], source[fromY * 4 + fromX]) << horizontal << vertical << x << y;
            }
        }
    }
    // With 0.49 and the default for vertical nothing is flipped. The filter then answers the input
    // bitmap itself rather than an equal copy, which is why pointers are compared.
    const auto off = filter("Mirror");
    ASSERT_EQ(set(off, "horizontal", 0.49), resultOk);
    ASSERT_EQ(setBitmap(off, input), resultOk);
    EXPECT_EQ(output(off), input.get());
}

TEST_F(GeometricFilters, MirrorCopiesAHostBitmapOfWiderRowsAndAnotherChannelOrder) {
    // Rows of 3 RGBA pixels padded to 64 bytes: a copy of the whole stride would run past the output's rows.
    constexpr uint32 kWidth = 3, kHeight = 2, kStride = 64;
    // The bitmap frees the memory when it has no release function of the host's.
    auto* memory = static_cast<uint8*>(std::malloc(kStride * kHeight));
    // A row has 12 bytes of pixels and 52 of padding. No expected pixel holds a byte of 0xEE, so
    // padding that leaks into the output breaks the comparison.
    std::memset(memory, 0xEE, kStride * kHeight);
    for (uint32 y = 0; y < kHeight; ++y) {
        for (uint32 x = 0; x < kWidth; ++x) {
            uint8* pixel = &memory[y * kStride + x * 4];
            pixel[0] = static_cast<uint8>(10 * x + y), pixel[1] = 100, pixel[2] = 50, pixel[3] = 255;
        }
    }
    const auto host = adopt(query<IBitmapFactory3>(bitmaps)->createExternalMemoryBitmap(
        {kWidth, kHeight, kStride, kRGBA, true}, memory, kStride * kHeight, nullptr, nullptr));
    ASSERT_TRUE(host);
    // The vertical flip alone keeps the pixels of a row in order, while both flips reverse them.
    // The RGBA bytes have to become 0xAARRGGBB either way.
    for (const double horizontal : {0.0, 1.0}) {
        const auto mirror = filter("Mirror");
        ASSERT_EQ(set(mirror, "horizontal", horizontal), resultOk);
        ASSERT_EQ(set(mirror, "vertical", 1.0), resultOk);
        const Pixels flipped = filtered(mirror, host);
        ASSERT_EQ(flipped.size(), size_t{kWidth * kHeight});
        for (uint32 y = 0; y < kHeight; ++y) {
            for (uint32 x = 0; x < kWidth; ++x) {
                // Red encodes the source position as 10 * x + y. With the vertical flip alone,
                // output (2, 0) reads source (2, 1): red is 21 and the pixel 0xFF156432.
                const uint32 red = 10 * (horizontal > 0 ? kWidth - 1 - x : x) + (kHeight - 1 - y);
                EXPECT_EQ(flipped[y * kWidth + x], 0xFF006432 | red << 16) << x << ", " << y;
            }
        }
    }
}

TEST_F(GeometricFilters, RotateTurnsAPictureAboutItsCentre) {
    const Pixels source = numbered(4, 2);
    const auto input = bitmap(4, source);
    const auto rotate = filter("Rotate");
    // At the angle it starts with, the filter returns the picture unchanged. The bitmap set here
    // serves the steps below too.
    EXPECT_EQ(filtered(rotate, input), source);

    // Turns sample at pixel corners, source = centre + R(angle) * (output - centre), by nearest pixel.
    const auto reference = [&](double turns, uint32 width, uint32 height) {
        const double angle = turns * 360 * std::numbers::pi / 180, s = std::sin(angle), c = std::cos(angle);
        Pixels expected;
        for (uint32 y = 0; y < height; ++y) {
            for (uint32 x = 0; x < width; ++x) {
                // The offset is measured from the centre of the output, whose size may differ, and
                // then applied to the centre of the 4 x 2 source.
                const double dx = x - 0.5 * width, dy = y - 0.5 * height;
                const double sx = 0.5 * 4 + c * dx - s * dy, sy = 0.5 * 2 + s * dx + c * dy;
                // Samples land on pixel corners, so one at the border can come out a rounding
                // error to either side of 0. The pictures are compared exactly, hence reordering
                // these sums can change which border pixels count as inside. A half turn sends
                // output column 0 to x = 2 + 2 = 4, just past the source, so it stays transparent.
                const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 2;
                expected.push_back(inside ? source[size_t(sy) * 4 + size_t(sx)] : 0);
            }
        }
        return expected;
    };
    ASSERT_EQ(set(rotate, "angle", 0.5), resultOk);
    const Pixels half = pixelsOf(output(rotate));
    EXPECT_EQ(half, reference(0.5, 4, 2));
    // By hand: output (3, 1) lies 1 right of the centre (2, 1), so it reads source (1, 1).
    EXPECT_EQ(half[7], source[5]);

    ASSERT_EQ(set(rotate, "angle", 0.25), resultOk);
    ASSERT_EQ(set(rotate, "extend", 1.0), resultOk);
    IBitmap* quarter = output(rotate);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->getSize(), (VSize<double>{2, 4}));
    EXPECT_EQ(pixelsOf(quarter), reference(0.25, 2, 4));
}

TEST_F(GeometricFilters, RotateGrowsToTheTurnedBounds) {
    const auto input = adopt(bitmaps->createBitmap({40, 20}));
    // At an eighth of a turn both sides measure (40 + 20) * 0.7071 = 42.43, which becomes 42. The
    // quarter and half turns show that rounding errors in sine and cosine add no stray row or
    // column.
    const struct {
        double angle;
        VSize<double> size;
    } cases[] = {{0.25, {20, 40}}, {0.125, {42, 42}}, {0, {40, 20}}, {0.5, {40, 20}}};
    for (const auto& [angle, size] : cases) {
        const auto rotate = filter("Rotate");
        ASSERT_EQ(set(rotate, "extend", 1.0), resultOk);
        ASSERT_EQ(set(rotate, "angle", angle), resultOk);
        ASSERT_EQ(setBitmap(rotate, input), resultOk);
        IBitmap* turned = output(rotate);
        ASSERT_TRUE(turned) << angle;
        EXPECT_EQ(turned->getSize(), size) << angle;
    }
}

TEST_F(GeometricFilters, RotateSamplesBilinearlyWithoutNegativeWeights) {
    // A half turn about (W - 1.5) / 2W samples the last column at x = -0.5: half of column 0, half of nothing.
    // Row 1 samples rows 0 and 1, which are alike.
    constexpr uint32 kWidth = 4;
    const auto input = bitmap(kWidth, Pixels(2 * kWidth, 0xFFC86432));
    const auto rotate = filter("Rotate");
    ASSERT_EQ(set(rotate, "angle", 0.5), resultOk);
    ASSERT_EQ(set(rotate, "interpolation", 1.0), resultOk);
    // The centre is a fraction of the size: 2.5 / 8 = 0.3125, times 4 columns, is 1.25. The half
    // turn maps column 3 to 1.25 - (3 - 1.25) = -0.5. Truncating that towards zero would weight
    // column 0 by 1.5 and column 1 by -0.5, which in this even picture gives the full colour
    // instead of half.
    ASSERT_EQ(set(rotate, "center", vectorOf((kWidth - 1.5) / (2 * kWidth), 0.5)), resultOk);
    const Pixels sampled = filtered(rotate, input);
    ASSERT_EQ(sampled.size(), size_t{2 * kWidth});
    const uint32 last = sampled[2 * kWidth - 1];
    // Half of 0xC8, 0x64, 0x32 and 0xFF. The colours fall along with alpha because the pixels are
    // premultiplied.
    const uint32 expected[] = {0x64, 0x32, 0x19, 0x7F};
    const uint32 channels[] = {last >> 16 & 0xFF, last >> 8 & 0xFF, last & 0xFF, last >> 24};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(double(channels[i]), double(expected[i]), 1.0) << i;
}

TEST_F(GeometricFilters, RotateAndScaleSurviveNumbersOutOfAllRange) {
    const auto input = bitmap(3, numbered(3, 3));
    // NaN fails ordered comparisons, so a check that merely rejects numbers too small or too large
    // would let it through.
    for (const double number : {1e300, -1e300, double(NAN), double(INFINITY)}) {
        const auto rotate = filter("Rotate");
        ASSERT_EQ(set(rotate, "center", vectorOf(number, 0.5)), resultOk);
        ASSERT_EQ(set(rotate, "angle", number), resultOk);
        ASSERT_EQ(set(rotate, "interpolation", 1.0), resultOk);
        ASSERT_EQ(setBitmap(rotate, input), resultOk);
        // The result is dropped, as the call just has to return. It runs again with extend on,
        // when the output size depends on the angle as well.
        output(rotate);
        ASSERT_EQ(set(rotate, "extend", 1.0), resultOk);
        output(rotate);

        const auto scale = filter("PNMScale");
        ASSERT_EQ(set(scale, "destinationSize", vectorOf(number, 2)), resultOk);
        // The setter accepts the number; the refusal comes when the output is asked for, and
        // pixelsOf() turns that null into an empty list.
        EXPECT_TRUE(filtered(scale, input).empty()) << number;
    }
}

TEST_F(GeometricFilters, PNMScaleAveragesAreasWeightedByAlpha) {
    // 2 x 2 blocks: two opaque pixels of 10 and 30, and a block of opaque red beside transparent pixels.
    const auto input =
        bitmap(4, {0xFF0A0A0A, 0xFF1E1E1E, 0xFFFF0000, 0x00000000, 0xFF1E1E1E, 0xFF0A0A0A, 0x00000000, 0xFFFF0000});
    const auto scale = filter("PNMScale");
    ASSERT_EQ(set(scale, "destinationSize", vectorOf(2, 1)), resultOk);
    const Pixels halved = filtered(scale, input);
    ASSERT_EQ(halved.size(), 2u);
    // (10 + 30 + 30 + 10) / 4 = 20, or 0x14.
    EXPECT_EQ(halved[0], 0xFF141414u);
    // Two of the four pixels are opaque, so alpha is about 255 / 2. Premultiplied red equal to
    // alpha is still pure red: transparent pixels lower the coverage without darkening the colour.
    EXPECT_NEAR(double(halved[1] >> 24), 127.5, 1);
    EXPECT_EQ(halved[1] >> 16 & 0xFF, halved[1] >> 24);
    EXPECT_EQ(halved[1] & 0xFFFF, 0u);

    const Pixels source = numbered(5, 3);
    ASSERT_EQ(set(scale, "destinationSize", vectorOf(5, 3)), resultOk);
    EXPECT_EQ(filtered(scale, bitmap(5, source)), source);
    ASSERT_EQ(set(scale, "destinationSize", vectorOf(0, 3)), resultOk);
    EXPECT_EQ(output(scale), nullptr);
}

TEST_F(GeometricFilters, PNMScaleEndsAndWritesEveryPixelForExtremeRatios) {
    const struct {
        uint32 width, height;
        double newWidth, newHeight;
    } cases[] = {{2, 9000, 2, 1}, {9000, 2, 1, 2}, {5000, 3, 3, 3}, {9000, 2, 4, 1}, {4099, 2, 4097, 1}};
    for (const auto& [width, height, newWidth, newHeight] : cases) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        // The upper half is grey 0x40, the lower or right one 0xC0: the mean is 0x80.
        Pixels source(size_t{width} * height);
        for (uint32 y = 0; y < height; ++y) {
            for (uint32 x = 0; x < width; ++x) {
                const bool second = height > 2 ? y >= height / 2 : x >= width / 2;
                source[size_t{y} * width + x] = second ? 0xFFC0C0C0 : 0xFF404040;
            }
        }
        const auto scale = filter("PNMScale");
        ASSERT_EQ(set(scale, "destinationSize", vectorOf(newWidth, newHeight)), resultOk);
        const auto start = std::chrono::steady_clock::now();
        const Pixels scaled = filtered(scale, bitmap(width, source));
        // The measured time also covers building the input bitmap and reading the output back.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(scaled.size(), size_t(newWidth * newHeight));
        // The source is opaque throughout, so a lower alpha would mean weights that do not add up
        // to the whole.
        for (const uint32 pixel : scaled)
            EXPECT_EQ(pixel >> 24, 0xFFu) << std::hex << pixel;
        // In the 2 x 1 and 1 x 2 outputs a pixel averages as many dark as light ones. The 5000 x 3
        // source has one dark row and two light ones, so its mean is not 0x80.
        if (newWidth * newHeight <= 2) {
            for (const uint32 pixel : scaled)
                EXPECT_NEAR(double(pixel & 0xFF), 0x80, 2) << std::hex << pixel;
        }
    }
}

} // namespace
} // namespace Korvalune::Testing
