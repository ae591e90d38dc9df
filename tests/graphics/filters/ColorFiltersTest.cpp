/*
 * Checks the colour filters that compute pixels in software, each made by name and driven through
 * named parameters. A test sets an input bitmap and some numbers, reads the output and compares
 * exact pixels, or checks only that no colour byte exceeds alpha where the numbers are extreme.
 * The input stays set, so a filter can be read again after a parameter changes. Where false is
 * passed to the pixel helpers, the values are straight alpha; otherwise they are premultiplied.
 */
#include "tests/graphics/filters/FilterFixture.h"

#include <chrono>
#include <cmath>

namespace Korvalune::Testing {
namespace {

using ColorFilters = FilterFixture;

constexpr uint32 kOpaqueRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kOpaqueBlack = 0xFF000000;

uint32 alphaOf(uint32 pixel) {
    return pixel >> 24;
}

uint32 largestColorByte(uint32 pixel) {
    return std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF});
}

TEST_F(ColorFilters, AdjustHSLTurnsHueThroughTheLightnessCurve) {
    const auto adjust = filter("AdjustHSL");
    const auto input = bitmap(3, {kOpaqueRed, 0, 0x80402010});
    ASSERT_EQ(setBitmap(adjust, input), resultOk);
    // With its default settings the filter hands back the input bitmap itself, not a copy.
    EXPECT_EQ(output(adjust), input.get());

    // An offset of 1 turns red half way round the circle to cyan, and 0.5 below is the neutral
    // setting. The expected bytes are 0xFE, one short of full.
    ASSERT_EQ(set(adjust, "hueOffset", 1.0), resultOk);
    const Pixels turned = pixelsOf(output(adjust));
    ASSERT_EQ(turned.size(), 3u);
    EXPECT_EQ(turned[0], 0xFF00FEFEu);
    EXPECT_EQ(turned[1], 0u);
    // In a premultiplied pixel no colour byte may exceed alpha, which is all that is asked of this
    // translucent one.
    EXPECT_GE(alphaOf(turned[2]), largestColorByte(turned[2]));

    ASSERT_EQ(set(adjust, "hueOffset", 0.5), resultOk);
    ASSERT_EQ(set(adjust, "saturationShift", 0.0), resultOk);
    for (const uint32 pixel : filtered(adjust, bitmap(2, {kOpaqueRed, 0xFF20C040})))
        EXPECT_TRUE((pixel >> 16 & 0xFF) == (pixel & 0xFF) && (pixel >> 8 & 0xFF) == (pixel & 0xFF))
            << std::hex << pixel;
}

TEST_F(ColorFilters, AdjustHSLBendsTheLightnessOfGreysUpOrDown) {
    // Greys keep no saturation, so only the curve moves them. Grey 64 is lightness entry 63, grey 192 entry 191. A full
    // shift up gives 1 - (1 - t)^2.25; down, with b = 0.9 (1 - t) + 0.1, t + b - b^(1 / 2.25).
    const struct {
        // A shift of 1 is fully up and 0 fully down. For grey 64, t = 63 / 255 = 0.247: up gives
        // 0.472 * 255 = 120.3, cut to 0x78; down gives 0.130 * 255 = 33.3, cut to 0x21.
        double shift;
        Pixels expected;
    } cases[] = {{1.0, {0xFF787878, 0xFFF3F3F3}}, {0.0, {0xFF212121, 0xFF777777}}};
    for (const auto& [shift, expected] : cases) {
        const auto adjust = filter("AdjustHSL");
        ASSERT_EQ(set(adjust, "luminanceShift", shift), resultOk);
        EXPECT_EQ(filtered(adjust, bitmap(2, {0xFF404040, 0xFFC0C0C0})), expected) << shift;
    }
}

TEST_F(ColorFilters, AdjustHSLKeepsPixelsValidForAnyNumbers) {
    // In a double, 1e300 - 1 is still 1e300, so bringing a hue into range by repeated steps would
    // never finish. NAN fails every ordered comparison, so a plain range check can let it through.
    // The time limit catches work that grows with the number.
    const double numbers[] = {1e300, -1e300, NAN, INFINITY, -INFINITY, 40.0, -3.0};
    const auto input = bitmap(4, {kOpaqueRed, 0x80402010, 0xFF10F080, 0x01010101});
    for (const char8* name : {"hueOffset", "saturationShift", "luminanceShift"}) {
        for (const double number : numbers) {
            const auto adjust = filter("AdjustHSL");
            ASSERT_EQ(set(adjust, name, number), resultOk);
            const auto start = std::chrono::steady_clock::now();
            const Pixels pixels = filtered(adjust, input);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            ASSERT_EQ(pixels.size(), 4u) << name << " " << number;
            for (const uint32 pixel : pixels)
                EXPECT_GE(alphaOf(pixel), largestColorByte(pixel)) << name << " " << number;
        }
    }
}

TEST_F(ColorFilters, DesaturateAveragesTheChannels) {
    const auto desaturate = filter("Desaturate");
    // (10 + 20 + 31) / 3 = 20.3, cut to 0x14. Alpha is left alone by default.
    EXPECT_EQ(filtered(desaturate, bitmap(2, {0xFF0A141F, 0x80FFFFFF}, false), false),
              (Pixels{0xFF141414, 0x80FFFFFF}));
    ASSERT_EQ(set(desaturate, "grayFactor", 0.5), resultOk);
    // The white pixel's grey of 127 reads back as 0x80: premultiplied by alpha 64 it is stored as
    // 32, and 32 * 255 / 64 = 127.5 rounds up.
    ASSERT_EQ(set(desaturate, "alphaFactor", 0.5), resultOk);
    // trunc(0.5 / 3 * 61) = 10 and trunc(0.5 * 255) = 127.
    EXPECT_EQ(pixelsOf(output(desaturate), false), (Pixels{0x7F0A0A0A, 0x40808080}));
    // Factors beyond [0, 1] saturate.
    ASSERT_EQ(set(desaturate, "grayFactor", 1e9), resultOk);
    // At alpha 0 the colour bytes read back as 0 as well, whatever the grey factor gave.
    ASSERT_EQ(set(desaturate, "alphaFactor", -4.0), resultOk);
    EXPECT_EQ(pixelsOf(output(desaturate), false), (Pixels{0, 0}));
}

TEST_F(ColorFilters, ReplaceColorSwapsOneExactColour) {
    const auto replace = filter("ReplaceColor");
    // The default pair turns opaque black into mid grey. Alpha is part of the match, so black at
    // 0xFE stays.
    EXPECT_EQ(filtered(replace, bitmap(3, {kOpaqueBlack, 0xFE000000, kWhite}, false), false),
              (Pixels{0xFF808080, 0xFE000000, kWhite}));
    ASSERT_EQ(set(replace, "colorToReplace", FVariant(kWhite)), resultOk);
    // The new pair replaces the default one, so opaque black now passes unchanged.
    ASSERT_EQ(set(replace, "replaceColor", FVariant(0x80FF0000u)), resultOk);
    EXPECT_EQ(pixelsOf(output(replace), false), (Pixels{kOpaqueBlack, 0xFE000000, 0x80FF0000}));
}

TEST_F(ColorFilters, TintKeepsTheWeightedLuminance) {
    const auto tint = filter("Tint");
    EXPECT_EQ(filtered(tint, bitmap(3, {kOpaqueRed, kWhite, kOpaqueBlack}, false), false),
              (Pixels{0xFFFF0001, kWhite, 0xFF000001}));
    // Factor 0 keeps the colours, except that a blue byte of 0 comes back as 1, as it does above.
    ASSERT_EQ(set(tint, "factor", 0.0), resultOk);
    EXPECT_EQ(filtered(tint, bitmap(2, {0xFF123400, 0x80102030}, false), false), (Pixels{0xFF123401, 0x80102030}));

    // Without luminance, the tint gives the pixel's own: 100 * 0.349 + 150 * 0.537 + 200 * 0.114 = 138.25.
    ASSERT_EQ(set(tint, "factor", 1.0), resultOk);
    ASSERT_EQ(set(tint, "color", FVariant(kOpaqueBlack)), resultOk);
    EXPECT_EQ(filtered(tint, bitmap(2, {0xFF6496C8, kWhite}, false), false), (Pixels{0xFF8A8A8A, kWhite}));

    // A blue tint of a mid grey: blue overflows and hands its surplus to red and green by their weights.
    ASSERT_EQ(set(tint, "color", FVariant(0xFF0000FFu)), resultOk);
    // Full blue carries 0.114 of the luminance 0.502. The rest is spread evenly over the other
    // weights: 0.388 / 0.886 = 0.438, or about 112 each for red and green.
    const Pixels tinted = filtered(tint, bitmap(1, {0xFF808080}, false), false);
    ASSERT_EQ(tinted.size(), 1u);
    const double red = (tinted[0] >> 16 & 0xFF) / 255.0, green = (tinted[0] >> 8 & 0xFF) / 255.0;
    const double luminance = 0.349 * red + 0.537 * green + 0.114 * (tinted[0] & 0xFF) / 255.0;
    EXPECT_EQ(tinted[0] & 0xFF, 0xFFu);
    EXPECT_NEAR(red, green, 1.5 / 255);
    EXPECT_NEAR(luminance, 128 / 255.0, 1.5 / 255);
}

TEST_F(ColorFilters, MeanColorAveragesPremultipliedPixels) {
    const auto mean = filter("MeanColor");
    EXPECT_STREQ(mean->getParameterName(0, IBitmapFilter::kOutput), "color");
    EXPECT_EQ(mean->getParameterType(0, IBitmapFilter::kOutput), IBitmapFilter::kInteger);
    FVariant color;
    // Without an input the mean can still be read, and is 0.
    ASSERT_EQ(mean->getParameter("color", color, IBitmapFilter::kOutput), resultOk);
    EXPECT_EQ(color.getInt(), 0);
    EXPECT_EQ(mean->getParameter("Bitmap", color, IBitmapFilter::kOutput), resultInvalidArgument);

    ASSERT_EQ(setBitmap(mean, bitmap(2, Pixels(6, 0xFF204060))), resultOk);
    // The input bitmap can be set but not read back.
    EXPECT_EQ(mean->getParameter("Bitmap", color, IBitmapFilter::kInput), resultInvalidArgument);
    ASSERT_EQ(mean->getParameter("color", color, IBitmapFilter::kOutput), resultOk);
    EXPECT_EQ(color.getType(), FVariant::kInteger);
    EXPECT_EQ(color.getInt(), 0xFF204060);

    // The transparent pixel counts in the divisor too: blue is (0x20 + 0x1F) / 4 = 15.75, cut to
    // 0x0F.
    ASSERT_EQ(setBitmap(mean, bitmap(2, {0xFF000000, 0x00000000, 0x80804020, 0x7F7F3F1F})), resultOk);
    ASSERT_EQ(mean->getParameter("color", color, IBitmapFilter::kOutput), resultOk);
    // (255 + 0 + 128 + 127) / 4 = 127.5 and so on, truncated.
    EXPECT_EQ(color.getInt(), 0x7F3F1F0F);

    // A bitmap narrower than one pixel has none: its mean is 0, not a division by zero.
    ASSERT_EQ(setBitmap(mean, adopt(bitmaps->createBitmap({0.5, 3}))), resultOk);
    ASSERT_EQ(mean->getParameter("color", color, IBitmapFilter::kOutput), resultOk);
    EXPECT_EQ(color.getInt(), 0);
}

} // namespace
} // namespace Korvalune::Testing
