/*
 * Compares text drawn through the Metal device with the same text drawn by Quartz on an offscreen
 * canvas, and checks when distance fields are used and what they cost. Pictures are compared by
 * the bounds, mean error and coverage of their ink. Which path a line took can't be seen in the
 * picture, so the tests read counters of rendered glyphs, texture uploads and written meshes
 * before and after drawing: a new mesh means the distance field path. The remaining tests cover
 * the edges: empty lines, lines over the glyph limit, and a mesh buffer that wraps within a frame.
 */
#include "graphics/metal/FontAtlasManager.h"
#include "graphics/metal/TextMesh.h"
#include "tests/graphics/metal/text/TextPictures.h"

#include <algorithm>
#include <string>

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

// Each case draws the same text on both canvases and has its own limits, because the error
// relative to the ink grows as the text gets smaller: 0.15 at 12 points, 0.03 at 200.
TEST(DistanceFieldText, AgreesWithQuartz) {
    const double kPi = 3.14159265358979;
    const double angle = 20 * kPi / 180;
    const struct {
        const char* name;
        double size;
        const char16* text;
        VTransform<double> transform;
        double maxMeanError;
        FontStyle style = kRegular;
        float scale = 1;
        double maxCoverageRatio = 1.25;
    } cases[] = {
        {"24px", 24, u"Hello, Wqgy 0123!", {}, 0.1},
        {"48px", 48, u"Sdf Wqgy&", {}, 0.05},
        {"200px", 200, u"Sg&", {}, 0.03},
        {"rotated",
         48,
         u"Rotated Wqgy",
         {std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), 40, 0},
         0.03},
        {"underlined", 48, u"Underlined", {}, 0.05, kUnderline},
        // The bar of 1.06 pixels is rounded to whole pixels, here to 2.
        {"12pt-at-scale-2", 12, u"Twice as fine, Wqgy!", {}, 0.15, kUnderline, 2, 1.4},
    };
    for (const auto& [name, size, text, transform, maxMeanError, style, scale, maxCoverageRatio] : cases) {
        // Sizes are in points, so that the pictures keep their pixel size whatever the scale: at
        // scale 2 the area is 230 by 110 points, which is 460 by 220 pixels again. The 200px case
        // needs more height and gets 600.
        const double width = 460 / scale, height = std::max(3 * size, 220.0 / scale);
        const VRect<double> area{10, 10, width - 20, size * 1.5};
        const OffscreenCanvas cpu{width * scale, height * scale};
        // The offscreen canvas is made in pixels and knows no scale, so the scale goes into its
        // matrix; the Metal canvas takes it as an argument instead. It must come before the case's
        // own transform, which then works in points on both.
        cpu->concatTransformMatrix({scale, 0, 0, scale, 0, 0});
        // The text is empty, so this only paints the white ground. The real text follows
        // separately because it needs a style, which drawLabel doesn't take.
        drawLabel(cpu, {0, 0, width, height}, u"", size);
        cpu->saveGlobalState();
        cpu->concatTransformMatrix(transform);
        cpu->drawString(text, area, cpu.font(size, style).get(), kBlack, kLeft);
        cpu->restoreGlobalState();
        const Picture expected = cpu.picture();
        const MetalCanvas gpu{
            MetalCanvas::Extent{static_cast<uint32>(width * scale), static_cast<uint32>(height * scale)}, scale};
        const Picture drawn = gpu.frame([&](const Canvas& canvas) {
            canvas.fill({0, 0, width, height}, kWhite);
            canvas->saveGlobalState();
            canvas->concatTransformMatrix(transform);
            EXPECT_EQ(canvas->drawString(text, area, canvas.font(size, style).get(), kBlack, kLeft), resultOk);
            canvas->restoreGlobalState();
        });
        const InkComparison comparison = compareInk(expected, drawn);
        const auto& ink = comparison.expectedInk;
        // Cuts out the start of the ink, at most 120 by 60 pixels with two spare rows above and
        // below, from both pictures. The pictures are saved before the checks, so they are there
        // to look at when a check fails.
        savePng(zoomed({&expected, &drawn}, static_cast<int>(ink.x), static_cast<int>(ink.y) - 2,
                       static_cast<int>(std::min(ink.width, 120.0)), static_cast<int>(std::min(ink.height, 56.0)) + 4,
                       4),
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
        // The bar ends at the last glyph's ink, where Quartz takes it on to the glyph's advance.
        EXPECT_NEAR(x + w, ink.x + ink.width, style & kUnderline ? 5 : kInkSlack) << name;
        EXPECT_NEAR(y + h, ink.y + ink.height, kInkSlack) << name;
        // The shader's eight samples add up to 32/21 of the colour where all of them are inside, which darkens the
        // edge pixels: more so, relative to the whole, the smaller the text.
        EXPECT_LT(comparison.meanError, maxMeanError) << name;
        // Coverage is checked from both sides, since thin or missing strokes could still pass the
        // limit on the mean error.
        EXPECT_GT(comparison.coverageRatio, 0.95) << name;
        EXPECT_LT(comparison.coverageRatio, maxCoverageRatio) << name;
    }
}

TEST(DistanceFieldText, TranslucentTextIsAsLightAsOnQuartz) {
    const VRect<double> area{10, 5, 180, 60};
    const auto drawnIn = [&](const Canvas& canvas, Color color) {
        canvas.fill({0, 0, 200, 70}, kWhite);
        EXPECT_EQ(canvas->drawString(u"Hlm", area, canvas.font(40).get(), color, kLeft), resultOk);
    };
    // Compares the lowest byte alone. The text is black on white, so that one channel tells how
    // dark a pixel is.
    const auto darkest = [](const Picture& picture) {
        return std::ranges::min(picture.pixels, {}, [](Color pixel) { return pixel & 0xFF; }) & 0xFF;
    };
    const Color translucent = 0x80000000;
    const OffscreenCanvas cpu{200, 70};
    drawnIn(cpu, translucent);
    const MetalCanvas gpu{MetalCanvas::Extent{200, 70}};
    const Picture light = gpu.frame([&](const Canvas& canvas) { drawnIn(canvas, translucent); });
    const Picture dark = gpu.frame([&](const Canvas& canvas) { drawnIn(canvas, kBlack); });
    // Half the alpha over white: 255 - 128 inside the stems.
    EXPECT_EQ(darkest(cpu.picture()), 127u);
    EXPECT_NEAR(darkest(light), darkest(cpu.picture()), 3);
    EXPECT_EQ(darkest(dark), 0u);
    // Each pixel takes the colour's alpha times the coverage of the opaque text, which stops at full.
    int worst = 0;
    // Doubles the translucent ink to compare it with the opaque: a full stem has 255 opaque and
    // 128 translucent, so the difference is 2 * 128 - 255 = 1. The limit of 3 leaves room for
    // rounding in both pictures.
    for (size_t i = 0; i < dark.pixels.size(); ++i) {
        const int opaqueInk = 255 - static_cast<int>(dark.pixels[i] & 0xFF);
        const int translucentInk = 255 - static_cast<int>(light.pixels[i] & 0xFF);
        worst = std::max(worst, std::abs(2 * translucentInk - opaqueInk));
    }
    EXPECT_LE(worst, 3);
}

/// Counts what drawing costs besides the draw itself.
struct TextWork {
    // The glyph and mesh counts are totals not tied to a device, so a single reading means
    // nothing; compare two, or subtract them. The values must stand in the order of the fields
    // below, as they are filled in by position.
    static TextWork now(MTLDevice& gpu) {
        return {Metal::FontAtlasManager::renderedGlyphCount(), gpu.statistics().textureUploads,
                Metal::SharedBuffer::totalMeshCount()};
    }

    bool operator==(const TextWork&) const = default;

    uint64 renderedGlyphs, textureUploads, meshesWritten;
};

// Builds a text that differs with each number: numbered("filler ", 3, 4) gives "filler 3abcd". The
// letters start over after z. Each char is widened by itself, so the prefix has to be ASCII.
std::u16string numbered(const char* prefix, int number, size_t letters = 0) {
    std::u16string text;
    for (const char* at = prefix; *at; ++at)
        text.push_back(static_cast<char16_t>(*at));
    for (const char digit : std::to_string(number))
        text.push_back(static_cast<char16_t>(digit));
    for (size_t i = 0; i < letters; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    return text;
}

TEST(DistanceFieldText, RepeatsALabelWithoutRenderingOrUploading) {
    const MetalCanvas canvas{MetalCanvas::Extent{240, 120}};
    const auto font = canvas.font(30);
    const auto draw = [&](const VRect<double>& area, Color color) {
        return canvas.frame([&](const Canvas&) {
            canvas.fill({0, 0, 240, 120}, kWhite);
            canvas->drawString(u"Repeated label", area, font.get(), color, kLeft);
        });
    };
    const Picture first = draw({5, 5, 230, 40}, kBlack);
    // Read after the first drawing, whose glyphs and mesh had to be made. The two drawings that
    // follow must leave all three counts as they are.
    const TextWork work = TextWork::now(*canvas.gpu);
    EXPECT_EQ(draw({5, 5, 230, 40}, kBlack), first);
    // Neither the place nor the colour is part of the mesh.
    const Picture moved = draw({5, 65, 230, 40}, kBlue);
    EXPECT_EQ(TextWork::now(*canvas.gpu), work);
    // This point lies in the first label's rectangle, so white here shows that the label really
    // moved.
    EXPECT_EQ(moved.at(10, 20), kWhite);
    EXPECT_EQ(moved.inkedBounds(), first.inkedBounds());
}

TEST(DistanceFieldText, ChoosesDistanceFieldsForLargeOrRotatedText) {
    const double kOneDegree = 3.14159265358979 / 180;
    // The size that counts is in pixels: 12 points at scale 2 make 24 and use the field, while
    // 11.99 make 23.98 and don't. A rotation of one degree is enough to use it at 12 pixels, and a
    // line with glyphs missing from the font doesn't use it even at 30.
    const struct {
        double size;
        float scale;
        double angle;
        const char16* text;
        bool fromField;
    } cases[] = {
        {12, 2, 0, u"Route one", true},
        {12, 1, 0, u"Route two", false},
        {11.99, 2, 0, u"Route three", false},
        {12, 1, kOneDegree, u"Route four", true},
        // DejaVu Sans has no glyph for these.
        {30, 1, 0, u"Route 漢字", false},
    };
    for (const auto& [size, scale, angle, text, fromField] : cases) {
        const MetalCanvas canvas{MetalCanvas::Extent{200, 60}, scale};
        const TextWork before = TextWork::now(*canvas.gpu);
        const Picture drawn = canvas.frame([&](const Canvas&) {
            canvas->concatTransformMatrix({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0});
            EXPECT_EQ(canvas->drawString(text, {2, 2, 180, 40}, canvas.font(size).get(), kBlack, kLeft), resultOk);
        });
        EXPECT_EQ(TextWork::now(*canvas.gpu).meshesWritten - before.meshesWritten, fromField ? 1u : 0u)
            << size << " points at scale " << scale;
        // Holds for both paths, so a line turned away from the distance fields must still be
        // drawn.
        EXPECT_NE(drawn.inkedBounds().width, 0) << size << " points at scale " << scale;
    }
}

TEST(DistanceFieldText, DrawsAnEmptyLineAsNothing) {
    const MetalCanvas canvas{MetalCanvas::Extent{40, 40}};
    const Picture drawn = canvas.frame([&](const Canvas&) {
        // resultFalse rather than resultOk tells the caller that there was nothing to draw.
        EXPECT_EQ(canvas->drawString(u"", {0, 0, 40, 40}, canvas.font(30).get(), kBlack, kLeft), resultFalse);
    });
    EXPECT_EQ(drawn.inkedBounds().width, 0);
}

TEST(DistanceFieldText, KeepsTextOfThisFrameWhenTheMeshBufferWraps) {
    const MetalCanvas canvas{MetalCanvas::Extent{300, 60}};
    const auto font = canvas.font(30);
    const auto label = [&] { canvas->drawString(u"Kept label", {5, 5, 290, 50}, font.get(), kBlack, kLeft); };
    int fillers = 0;
    // Long lines drawn outside the target, until the buffer has started afresh.
    const auto filler = [&] {
        // The growing number makes each line new. A repeated line would reuse its mesh, write
        // nothing to the buffer, and leave wrap() looping for ever.
        const std::u16string text = numbered("filler ", ++fillers, 240);
        canvas->drawString(text.c_str(), {0, -500, 290, 50}, font.get(), kBlack, kLeft);
    };
    const auto wrap = [&] {
        // The count is a running total, so the loop waits for it to change from its value at the
        // start, not for a fixed number.
        const uint64 wraps = Metal::SharedBuffer::totalWrapCount();
        while (Metal::SharedBuffer::totalWrapCount() == wraps)
            filler();
    };
    const Picture drawn = canvas.frame([&](const Canvas&) {
        canvas.fill({0, 0, 300, 60}, kWhite);
        wrap();
        // Now near the start of the buffer, where a second wrap begins again.
        label();
        // The label's draw is already recorded but its frame isn't finished. If the second wrap
        // reused the same memory, the fillers after it would overwrite the label's vertices before
        // they are read, and the picture would differ from the one drawn with the label alone.
        wrap();
        // Past the place where the label was written before the second wrap.
        filler();
        filler();
    });
    const Picture expected = canvas.frame([&](const Canvas&) {
        canvas.fill({0, 0, 300, 60}, kWhite);
        label();
    });
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(expected.inkedBounds().width, 0);
}

TEST(DistanceFieldText, DrawsTooLongALineThroughCoreGraphics) {
    // Tests both sides of the limit: a line of exactly kMaxGlyphs still gets a mesh, and one glyph
    // more must not write any.
    for (const size_t length : {Metal::TextMesh::kMaxGlyphs, Metal::TextMesh::kMaxGlyphs + 1}) {
        const std::u16string text(length, u'i');
        const VRect<double> area{0, 0, 300, 50};
        const OffscreenCanvas cpu{300, 50};
        drawLabel(cpu, area, u"", 30);
        cpu->drawString(text.c_str(), area, cpu.font(30).get(), kBlack, kLeft);
        const MetalCanvas canvas{MetalCanvas::Extent{300, 50}};
        const TextWork before = TextWork::now(*canvas.gpu);
        const Picture drawn = canvas.frame([&](const Canvas&) {
            canvas.fill(area, kWhite);
            EXPECT_EQ(canvas->drawString(text.c_str(), area, canvas.font(30).get(), kBlack, kLeft), resultOk);
        });
        const bool fits = length <= Metal::TextMesh::kMaxGlyphs;
        EXPECT_EQ(TextWork::now(*canvas.gpu).meshesWritten - before.meshesWritten, fits ? 1u : 0u) << length;
        // CoreGraphics draws as Quartz does, distance fields within a pixel of it.
        const InkComparison comparison = compareInk(cpu.picture(), drawn);
        EXPECT_NEAR(comparison.drawnInk.y, comparison.expectedInk.y, fits ? 1 : 0) << length;
        EXPECT_EQ(comparison.drawnInk.height, comparison.expectedInk.height) << length;
        EXPECT_LT(comparison.meanError, fits ? 0.15 : 0.01) << length;
    }
}

} // namespace
} // namespace Korvalune::Testing
