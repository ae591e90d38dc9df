#include "tests/graphics/metal/text/TextPictures.h"

namespace Korvalune::Testing {
namespace {

/// Dark text on white, through either device.
void drawLabel(const Canvas& canvas, const VRect<double>& area, const char16* text, double size,
               const VTransform<double>& transform = {}) {
    canvas.fill(area, kWhite);
    canvas->saveGlobalState();
    canvas->concatTransformMatrix(transform);
    canvas->drawString(text, area, canvas.font(size).get(), kBlack, kLeft);
    canvas->restoreGlobalState();
}

constexpr double kInkSlack = 1;

TEST(DistanceFieldText, AgreesWithQuartz) {
    const double kPi = 3.14159265358979;
    const double angle = 20 * kPi / 180;
    const struct {
        const char* name;
        double size;
        const char16* text;
        VTransform<double> transform;
        double maxMeanError;
    } cases[] = {
        {"24px", 24, u"Hello, Wqgy 0123!", {}, 0.1},
        {"48px", 48, u"Sdf Wqgy&", {}, 0.05},
        {"200px", 200, u"Sg&", {}, 0.03},
        {"rotated",
         48,
         u"Rotated Wqgy",
         {std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), 40, 0},
         0.03},
    };
    for (const auto& [name, size, text, transform, maxMeanError] : cases) {
        const double width = 460, height = std::max(3 * size, 220.0);
        const VRect<double> area{10, 10, width - 20, size * 1.5};
        const OffscreenCanvas cpu{width, height};
        drawLabel(cpu, {0, 0, width, height}, u"", size);
        cpu->saveGlobalState();
        cpu->concatTransformMatrix(transform);
        cpu->drawString(text, area, cpu.font(size).get(), kBlack, kLeft);
        cpu->restoreGlobalState();
        const Picture expected = cpu.picture();
        const GpuCanvas gpu{static_cast<uint32>(width), static_cast<uint32>(height)};
        const Picture drawn = gpu.frame([&](const Canvas& canvas) {
            canvas.fill({0, 0, width, height}, kWhite);
            canvas->saveGlobalState();
            canvas->concatTransformMatrix(transform);
            canvas->drawString(text, area, canvas.font(size).get(), kBlack, kLeft);
            canvas->restoreGlobalState();
        });
        const InkComparison comparison = compareInk(expected, drawn);
        const auto& ink = comparison.expectedInk;
        savePng(zoomed({&expected, &drawn}, static_cast<int>(ink.x), static_cast<int>(ink.y),
                       static_cast<int>(std::min(ink.width, 120.0)), static_cast<int>(std::min(ink.height, 60.0)), 4),
                std::string{"zoomed-"} + name);
        std::printf("%s: %s %s; expected ink (%g %g %g %g), drawn (%g %g %g %g), mean error %.4f, coverage %.3f\n",
                    name, savePng(expected, std::string{"quartz-"} + name).c_str(),
                    savePng(drawn, std::string{"metal-"} + name).c_str(), comparison.expectedInk.x,
                    comparison.expectedInk.y, comparison.expectedInk.width, comparison.expectedInk.height,
                    comparison.drawnInk.x, comparison.drawnInk.y, comparison.drawnInk.width, comparison.drawnInk.height,
                    comparison.meanError, comparison.coverageRatio);
        // The origin is floored to a pixel and the field is resampled: each edge of the ink may move by a pixel.
        const auto [x, y, w, h] = comparison.drawnInk;
        EXPECT_NEAR(x, ink.x, kInkSlack) << name;
        EXPECT_NEAR(y, ink.y, kInkSlack) << name;
        EXPECT_NEAR(x + w, ink.x + ink.width, kInkSlack) << name;
        EXPECT_NEAR(y + h, ink.y + ink.height, kInkSlack) << name;
        // The shader's eight samples add up to 32/21 of the colour where all of them are inside, which darkens the
        // edge pixels: more so, relative to the whole, the smaller the text.
        EXPECT_LT(comparison.meanError, maxMeanError) << name;
        EXPECT_GT(comparison.coverageRatio, 0.95) << name;
        EXPECT_LT(comparison.coverageRatio, 1.25) << name;
    }
}

} // namespace
} // namespace Korvalune::Testing
