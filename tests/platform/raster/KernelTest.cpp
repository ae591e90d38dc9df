/*
 * Runs the vector kernels on random input and demands the same bits as the one-pixel functions of
 * the Scalar namespace. The suite repeats for each instruction set that is both compiled in and
 * available, and the fixture confines dispatch to that one. Paints, shapes, masks and pixels come
 * from one generator with a fixed seed, which starts anew with each test's fixture object. Adding
 * or moving a draw therefore changes the input of what follows it in the same test.
 */
#include "platform/raster/PixelConversion.h"
#include "platform/raster/Rasterizer.h"
#include "tests/platform/raster/ScalarTwins.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <random>

namespace Korvalune::Platform::Raster {
namespace {

/// Runs with each instruction set that this processor has.
class Kernels : public testing::TestWithParam<int64_t> {
protected:
    void SetUp() override { hwy::SetSupportedTargetsForTest(GetParam()); }
    // Zero lifts the restriction, which would otherwise last into later tests of the process.
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }

    // From 0 to end - 1; end must be positive.
    int below(int end) { return static_cast<int>(random() % static_cast<unsigned>(end)); }

    // Random bits, so a pixel's channels may exceed its alpha. Sums then pass 255, and a kernel
    // has to clamp them as eachChannel() does.
    template <typename T>
    std::vector<T> noise(int count) {
        std::vector<T> values(static_cast<size_t>(count));
        std::ranges::generate(values, [&] { return static_cast<T>(random()); });
        return values;
    }

    static uint8_t* bytes(std::vector<Pixel>& pixels) { return reinterpret_cast<uint8_t*>(pixels.data()); }

    /// Blends blocks of many widths, whose rows end in a pixel that must stay as it is.
    template <typename MakePaint>
    void expectBlendsLikeItsTwin(MakePaint makePaint) {
        // Most widths sit at or next to a power of two, where a loop over whole vectors hands over
        // to its remainder.
        for (int width : {1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 40, 64, 70, 530}) {
            for (int round = 0; round < 8; ++round) {
                // The extra pixel of each row is copied to the expected pixels and never blended
                // there, so a kernel that writes past the width is caught.
                const int height = 1 + below(9), stride = width + 1;
                // Moved off the origin, so that a kernel which ignores the box's position samples
                // the wrong places.
                const PixelBox box = PixelBox{0, 0, width, height}.moved(below(9), below(9));
                const Paint paint = makePaint();
                auto pixels = noise<Pixel>(stride * height), expected = pixels;
                auto mask = noise<uint8_t>(width * height);
                // Puts a run of equal coverage at the start of the first row: empty in rounds 1
                // and 5, full in 3 and 7. The even rounds use no mask.
                std::fill_n(mask.begin(), below(width), round % 4 == 1 ? 0 : 255);
                const Coverage coverage{round % 2 ? mask.data() : nullptr, static_cast<size_t>(width)};
                // Rounds 0 to 3 are fully opaque, with and without a mask; the others draw an
                // opacity that may also be 0.
                const auto opacity = static_cast<uint8_t>(round < 4 ? 255 : below(256));
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        Pixel& pixel = expected[static_cast<size_t>(y * stride + x)];
                        pixel = Scalar::blended(paint, {box.left + x + 0.5, box.top + y + 0.5},
                                                coverage.data ? *coverage.from(x, y).data : 255, opacity, pixel);
                    }
                }
                blend({box, bytes(pixels), 4 * static_cast<size_t>(stride), coverage, opacity}, paint);
                ASSERT_EQ(pixels, expected) << "width " << width << ", round " << round;
            }
        }
    }

    /// In steps that single precision holds exactly, so that both sides sample the same places.
    double dyadic(int range) { return (below(2 * range * 64) - range * 64) / 64.0; }

    std::mt19937 random{1};
};

TEST_P(Kernels, BlendColors) {
    // About half of the colors are made opaque, which noise alone would seldom give.
    expectBlendsLikeItsTwin([&] { return SolidPaint{noise<Pixel>(1)[0] | (below(2) ? 0xFF000000 : 0)}; });
    expectBlendsLikeItsTwin([] { return ErasePaint(); });
}

TEST_P(Kernels, BlendGradients) {
    // Two stops at 0.5 make a hard edge, where a location off by the least bit picks another
    // color.
    const ColorRamp ramp({{0, {1, 0, 0, 1}}, {0.5, {0, 1, 0, 0.2}}, {0.5, {1, 1, 1, 1}}, {1, {0, 0, 1, 0.7}}});
    // Each end is either the ramp's own or so far out that it limits nothing here. Outside the
    // range a gradient leaves the destination as it is.
    const auto range = [&] { return GradientRange{&ramp, below(2) ? 0.0f : -1e9f, below(2) ? 1.0f : 1e9f}; };
    expectBlendsLikeItsTwin([&] { return LinearPaint{range(), {dyadic(1) / 32, 0, dyadic(1) / 8, 1, dyadic(1), 0}}; });

    // Roots are not exact, so this ramp has few steps for a pixel to fall on the wrong side of.
    const ColorRamp bands({{0.3, {1, 0, 0, 1}}, {0.3, {0, 1, 0, 0.2}}, {0.7, {0, 1, 0, 0.2}}, {0.7, {0, 0, 1, 1}}});
    expectBlendsLikeItsTwin([&] {
        const GradientEnds ends{below(2) == 0, below(2) == 0};
        return *radialGradient(bands, {{20 + dyadic(20), 0.1}, below(2) * 6.1}, {{20, dyadic(20)}, 21.3 + dyadic(20)},
                               ends, {});
    });
}

TEST_P(Kernels, BlendImages) {
    // One buffer serves the images below: a smaller one is its top left part and keeps the row
    // length of 600 pixels.
    auto pixels = noise<Pixel>(600 * 24);
    const auto image = [&](int width, int height) {
        return Pixmap{bytes(pixels), width, height, 4 * 600, kWorkingFormat};
    };
    // Whole offsets from -2 to 6 put the samples exactly on image pixels, so nothing is mixed. The
    // negative ones reach past the left edge, where tiling and clamping differ.
    expectBlendsLikeItsTwin([&] { return ImagePaint{image(600, 24), {1, 0, 0, 1, below(9) - 2.0, 1}, below(2) == 0}; });
    // With turn 0 the cross terms vanish and a row of output reads along a row of the image; with
    // turn 1 it may run at a slant.
    for (double turn : {0, 1}) {
        expectBlendsLikeItsTwin([&] {
            const Matrix toImage{dyadic(2), turn * dyadic(1), turn * dyadic(1), dyadic(2), 9 + dyadic(20), dyadic(9)};
            return ImagePaint{image(1 + below(70), 1 + below(24)), toImage, below(2) == 0};
        });
    }
}

TEST_P(Kernels, Sweep) {
    Rasterizer rasterizer;
    for (int round = 0; round < 60; ++round) {
        // Every fourth round may be up to 2500 pixels wide, the others up to 100.
        const PixelBox box{0, 0, 1 + below(round % 4 ? 100 : 2500), 9};
        Path path;
        // Points may fall outside the box on each side, so that edges need clipping.
        for (int i = 0; i < 7; ++i)
            path.lineTo({below(box.right + 20) + dyadic(9), 4 + dyadic(9)});
        const auto rule = round % 2 ? FillRule::evenOdd : FillRule::nonZero;
        const Pixel color = noise<Pixel>(1)[0] | (below(2) ? 0xFF000000 : 0);
        rasterizer.setShape(path, box);
        const auto mask = rasterizer.makeMask(rule, true);
        // Sweeping spends the shape.
        rasterizer.setShape(path, box);
        rasterizer.forEachBand(rule, true, [&](const Band& band) {
            const auto width = static_cast<size_t>(band.box.width());
            auto pixels = noise<Pixel>(band.box.width() * band.box.height()), expectedPixels = pixels;
            std::vector<uint8_t> expectedMask;
            uint32_t winding = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // A cell holds the change in winding from the pixel before, in 1/65536, so the sum
                // starts again with each row: 65536, 0, -65536 means covered, covered, empty.
                // Unsigned sums wrap, and coverage() reads them back as signed. Rows lie
                // cellsPerRow apart, which may be more than the width.
                winding = (i % width ? winding : 0) + band.cells[i / width * band.cellsPerRow + i % width];
                expectedMask.push_back(Scalar::coverage(winding, rule));
                expectedPixels[i] = Scalar::over(Scalar::scale(color, expectedMask[i]), pixels[i]);
            }
            sweepColor(band, color, bytes(pixels), 4 * width);
            // The mask is the whole shape's and the expected one this band's, so the shape has to
            // fit in a single band.
            EXPECT_EQ(mask, expectedMask) << "round " << round;
            EXPECT_EQ(pixels, expectedPixels) << "round " << round;
            const size_t cellCount = band.cellsPerRow * static_cast<size_t>(band.box.height());
            // A sweep has to leave its cells at zero, those beyond the width included.
            EXPECT_TRUE(std::all_of(band.cells, band.cells + cellCount, std::logical_not()));
        });
    }
}

TEST_P(Kernels, ConvertPixels) {
    std::vector<Pixel> pixels;
    // The upper half runs through each pair of alpha and red but 0 and 0, including reds above
    // their alpha. Since 7 is odd, the lower half takes on each nonzero value once too.
    for (uint32_t i = 1; i < 0x10000; ++i)
        pixels.push_back(i << 16 | (i * 7 & 0xFFFF));
    for (bool toPremultiplied : {false, true}) {
        for (ByteOrder order : {ByteOrder::bgra, ByteOrder::argb}) {
            std::vector<Pixel> converted(pixels.size()), expected;
            for (Pixel pixel : pixels) {
                pixel = toPremultiplied ? Scalar::premultiplied(pixel) : Scalar::unpremultiplied(pixel);
                // A Pixel lies in memory as blue, green, red, alpha on a little-endian machine, so
                // the opposite order is a byte swap.
                expected.push_back(order == ByteOrder::argb ? __builtin_bswap32(pixel) : pixel);
            }
            convertPixels(bytes(pixels), {ByteOrder::bgra, !toPremultiplied}, bytes(converted),
                          {order, toPremultiplied}, pixels.size());
            EXPECT_EQ(converted, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachInstructionSet, Kernels, testing::ValuesIn(hwy::SupportedAndGeneratedTargets()),
                         [](const auto& info) { return std::string(hwy::TargetName(info.param)); });

} // namespace
} // namespace Korvalune::Platform::Raster
