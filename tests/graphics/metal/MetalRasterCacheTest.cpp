#include "graphics/IFastBatches.h"
#include "tests/graphics/metal/MetalCanvas.h"
#include "tests/support/HostObjects.h"

// Shapes, text and gradients are drawn by CoreGraphics once and reused: a reused picture must be the one that a fresh
// device draws.

namespace Korvalune::Testing {
namespace {

constexpr uint32 kSide = 48;

using Draw = std::function<void(const Canvas&)>;

/// The picture of `draw` on a fresh device, and on one whose cache already holds the pictures of `before`.
std::pair<Picture, Picture> freshAndAfter(const std::vector<Draw>& before, const Draw& draw) {
    const MetalCanvas fresh{kSide};
    const MetalCanvas used{kSide};
    for (const Draw& earlier : before) {
        used.frame([&](const Canvas& canvas) {
            canvas->clearRect({0, 0, kSide, kSide});
            earlier(canvas);
        });
    }
    const auto once = [&](const Canvas& canvas) {
        canvas->clearRect({0, 0, kSide, kSide});
        draw(canvas);
    };
    return {fresh.frame(once), used.frame(once)};
}

TEST(MetalRasterCache, DrawsThatDifferNeverShareAPicture) {
    const VRect<double> box{4, 4, 40, 30};
    const auto text = [&](double size) {
        return [=](const Canvas& canvas) { canvas->drawString(u"Ag", box, canvas.font(size).get(), kBlue, kLeft); };
    };
    const auto path = [&](const VTransform<double>& matrix) {
        return [=](const Canvas& canvas) {
            canvas->setBrushColor(kRed);
            canvas->drawPath(canvas.path({{4, 4, 10, 6}}).get(), kFill, &matrix);
        };
    };
    const auto gradient = [&](VPoint<double> start, VPoint<double> end, std::pair<double, double> stops = {0, 1}) {
        return [=](const Canvas& canvas) {
            canvas.as<IDrawDeviceGradient>()->drawLinearGradient(
                canvas.path({{4, 4, 30, 20}}).get(), canvas.gradient(kRed, kBlue, stops.first, stops.second).get(),
                start, end, nullptr, kFill, 1);
        };
    };
    const auto radial = [&](double endRadius) {
        return [=](const Canvas& canvas) {
            canvas.as<IDrawDeviceGradient>()->drawRadialGradient(canvas.path({{4, 4, 30, 20}}).get(),
                                                                 canvas.gradient(kRed, kBlue, 0, 1).get(), {17, 14},
                                                                 {17, 14}, nullptr, kFill, endRadius, 1);
        };
    };
    const auto textPath = [&](const char16* letters) {
        return [=](const Canvas& canvas) {
            const VTransform<double> place{1, 0, 0, 1, 4, 30};
            canvas->setBrushColor(kGreen);
            canvas->drawPath(adopt(canvas.factory->createTextPath(letters, canvas.font(24).get())).get(), kFill,
                             &place);
        };
    };
    const auto ellipse = [&](double x) {
        return [=](const Canvas& canvas) {
            canvas->setBrushColor(kRed);
            canvas->drawEllipse({x, 10, 20, 14}, kFill);
        };
    };
    const struct {
        const char* name;
        Draw before, draw;
    } cases[] = {
        {"text at another size", text(9), text(20)},
        {"a path under a scaling matrix", path({1, 0, 0, 1, 0, 0}), path({2, 0, 0, 2, 0, 0})},
        {"a path under a rotation", path({1, 0, 0, 1, 0, 0}), path({0, -1, 1, 0, 20, 0})},
        {"a gradient placed elsewhere on its shape", gradient({4, 4}, {34, 4}), gradient({34, 4}, {4, 4})},
        {"a gradient of the same colours at other stops", gradient({4, 4}, {34, 4}),
         gradient({4, 4}, {34, 4}, {0.4, 0.6})},
        {"a radial gradient out to another radius", radial(6), radial(14)},
        {"a text path of other letters", textPath(u"ij"), textPath(u"MW")},
        // Cut by the left edge at first; the same whole pixels further right show all of it.
        {"a picture cut by the target's edge", ellipse(-9), ellipse(11)},
    };
    for (const auto& [name, before, draw] : cases) {
        const auto [fresh, after] = freshAndAfter({before}, draw);
        EXPECT_NE(fresh.inkedBounds(), VRect<double>{}) << name;
        EXPECT_TRUE(fresh == after) << name;
    }
}

TEST(MetalRasterCache, ThePictureOfOneDrawLeavesNothingForTheNext) {
    // Shapes of every kind, several cut by the target's edges, then one small one that must show alone.
    const std::vector<Draw> before = {
        [](const Canvas& canvas) {
            canvas->drawEllipse({-20, -20, 50, 50}, kFillAndFrame);
        },
        [](const Canvas& canvas) {
            canvas->drawString(u"Wide", {30, 30, 60, 30}, canvas.font(14).get(), kRed, kLeft);
        },
        [](const Canvas& canvas) {
            canvas->setLineStyle({.join = LineStyle::kJoinBevel});
            canvas->setPenWidth(5);
            canvas->drawRect({-3, 20, 60, 10}, kFrame);
        },
        [](const Canvas& canvas) {
            canvas->setLineStyle({.dashCount = 2, .dashLengths = {3, 1}});
            canvas->drawEllipse({1e300, 0, 1, 1}, kFrame);
            canvas->drawRect({2, 2, 44, 44}, kFrame);
        }};
    const auto [fresh, after] = freshAndAfter(before, [](const Canvas& canvas) {
        canvas->setBrushColor(kBlue);
        canvas->drawEllipse({20, 20, 6, 6}, kFill);
    });
    EXPECT_EQ(after.inkedBounds(), (VRect<double>{20, 20, 6, 6}));
    EXPECT_TRUE(fresh == after);
}

TEST(MetalRasterCache, TextInAHostsFaceIsNeitherDrawnNorKept) {
    // Small upright text goes through CoreGraphics, large text through distance fields; a host's face serves neither.
    const struct {
        const char16* family;
        double size;
        ResultCode result;
    } cases[] = {{nullptr, 10, resultInvalidArgument},
                 {nullptr, 40, resultInvalidArgument},
                 // A named face without a CoreText font gives CoreGraphics no line to draw.
                 {u"Host family", 10, resultOk}};
    for (const auto& [family, size, result] : cases) {
        const MetalCanvas canvas{kSide};
        const auto font = makeOwned<HostFontFace>(family, size);
        const uint64_t uploads = canvas.gpu->statistics().textureUploads;
        const Picture drawn = canvas.frame([&](const Canvas&) {
            EXPECT_EQ(canvas->drawString(u"Ag", {2, 2, 40, 30}, font.get(), kBlue, kLeft), result) << size;
        });
        EXPECT_EQ(canvas.gpu->statistics().textureUploads, uploads) << size;
        EXPECT_EQ(drawn.inkedBounds(), VRect<double>{}) << size;
    }
}

TEST(MetalLines, EndsDashesAndCapsFollowTheLineStyle) {
    const MetalCanvas canvas{24};
    const auto style = [&](LineStyle line) {
        canvas->setLineStyle(line);
        return line;
    };
    const Picture picture = canvas.frame([&](const Canvas&) {
        canvas->setPenColor(kBlue);
        canvas->setPenWidth(6);
        // Nothing for a line without length, even with round caps.
        style({.cap = LineStyle::kCapRound});
        EXPECT_EQ(canvas->drawLine({4, 4}, {4, 4}), resultOk);
        // Antialiased square caps reach half the pen beyond each end.
        canvas->setDrawAntialiased(true);
        style({.cap = LineStyle::kCapSquare});
        canvas->drawLine({6, 12}, {14, 12});
        EXPECT_EQ(canvas.as<IDrawDeviceMesh>()->fillMesh(nullptr, 6), resultInvalidArgument);
    });
    EXPECT_EQ(picture.at(4, 4), 0u);
    EXPECT_EQ(picture.at(4, 12), kBlue);
    // Beyond the end, the distance is measured to that end, not to the far one.
    EXPECT_EQ(picture.at(15, 12), kBlue);
    EXPECT_NE(picture.at(16, 12), 0u);
    EXPECT_EQ(picture.at(18, 12), 0u);
}

TEST(MetalLines, ReadAtMostTwelveDashLengths) {
    // The count says more than the style holds: only the twelve lengths are read, on every way of drawing.
    LineStyle many{.dashCount = 1000};
    LineStyle twelve{.dashCount = 12};
    for (int i = 0; i < 12; ++i)
        many.dashLengths[i] = twelve.dashLengths[i] = 1 + i % 3;
    const auto draw = [](const LineStyle& style) {
        return [&style](const Canvas& canvas) {
            canvas->clearRect({0, 0, kSide, kSide});
            canvas->setLineStyle(style);
            canvas->drawLine({2, 4}, {46, 4});
            canvas->drawRect({4, 10, 30, 20}, kFrame);
        };
    };
    const MetalCanvas canvas{kSide};
    EXPECT_TRUE(canvas.frame(draw(many)) == canvas.frame(draw(twelve)));
}

} // namespace
} // namespace Korvalune::Testing
