/*
 * Draws shapes, gradients, shadows and clips on small canvases and reads back single pixels or the
 * bounds of everything inked. Tests use either an offscreen canvas or a host canvas whose context
 * the device borrows, because lines and frames snap to pixels differently on the two. State calls
 * such as setClip, saveGlobalState and concatTransformMatrix come first, then a large fill makes
 * the resulting clip or colour visible. Coordinates have their origin at the top left with y
 * pointing down, and an untouched pixel reads as 0.
 */
#include "tests/support/Canvas.h"
#include "tests/support/Concurrently.h"

#include <gtest/gtest.h>

namespace Korvalune::Testing {
namespace {

using Rect = VRect<double>;

TEST(QuartzShapes, LinesSnapToPixelsWithoutAntialiasing) {
    // Both ends snap down to whole pixels and count as inked: 10.3 and 2.2 become columns 10 and
    // 2, which makes 9 columns. Wider pens grow around the line's row: width 2 at y 5.7 covers
    // rows 5 and 6, width 3 at y 5.1 covers rows 4 to 6.
    const struct {
        VPoint<double> start, end;
        double penWidth;
        Rect inked;
    } cases[] = {
        {{10.3, 5.7}, {2.2, 5.7}, 1, {2, 5, 9, 1}},
        {{10.3, 5.7}, {2.2, 5.7}, 2, {2, 5, 9, 2}},
        {{10.3, 5.1}, {2.2, 5.1}, 3, {2, 4, 9, 3}},
        {{4.2, 9.9}, {4.2, 1.1}, 2, {4, 1, 2, 9}},
    };
    for (const auto& [start, end, penWidth, inked] : cases) {
        const HostCanvas canvas{16, 16};
        canvas->setPenWidth(penWidth);
        canvas->drawLine(start, end);
        const Rect bounds = canvas.picture().inkedBounds();
        // A vertical line starts on a pixel's centre, which may go either way.
        EXPECT_TRUE(bounds == inked ||
                    (start.x == end.x && bounds == Rect{inked.x, inked.y + 1, inked.width, inked.height - 1}))
            << testing::PrintToString(bounds) << " with pen width " << penWidth;
    }
}

TEST(QuartzShapes, FramesSnapOnHostContextsOnly) {
    const HostCanvas host{16, 16};
    host->drawRect({1.2, 2.7, 10, 5}, kFrame);
    // The corner snaps down to (1, 2), and the one pixel outline reaches one pixel past the size:
    // 10 + 1 wide and 5 + 1 high.
    EXPECT_EQ(host.picture().inkedBounds(), (Rect{1, 2, 11, 6}));
    EXPECT_EQ(host.picture().at(5, 4), 0u);

    const OffscreenCanvas offscreen{16, 16};
    offscreen->setPenWidth(3);
    offscreen->drawRect({3, 4, 0.4, 4}, kFrame);
    VTransform<double> transform;
    offscreen.as<IDrawDeviceExt2>()->getTransformMatrix(transform);
    // The flip is part of the reported matrix: y becomes 16 - y, so row 0 at the top is 16 in the
    // context's own space. Drawing the frame must leave the matrix as it was.
    EXPECT_EQ(transform, (VTransform<double>{1, 0, 0, -1, 0, 16}));
    EXPECT_EQ(offscreen.picture().at(4, 5), kBlack);
}

TEST(QuartzShapes, DrawModesChooseFillRuleAndFrame) {
    // The samples below lie on the outer outline, between the two rectangles and inside the inner
    // one. Both rectangles wind the same way, so the winding rule fills the middle, while modes 5,
    // 6 and 7 use the even-odd rule and leave it empty. Mode 0 draws the frame just as kFrame
    // does.
    const struct {
        DrawMode mode;
        Color outline, ring, middle;
    } cases[] = {{0, kRed, 0, 0},  {kFrame, kRed, 0, 0}, {kFill, 0, kBlue, kBlue}, {kFillAndFrame, kRed, kBlue, kBlue},
                 {5, 0, kBlue, 0}, {6, 0, kBlue, 0},     {7, kRed, kBlue, 0}};
    for (const auto& [mode, outline, ring, middle] : cases) {
        const OffscreenCanvas canvas{24, 24};
        canvas->setPenColor(kRed);
        canvas->setPenWidth(2);
        canvas->setBrushColor(kBlue);
        EXPECT_EQ(canvas->drawPath(canvas.path({{2, 2, 20, 20}, {8, 8, 8, 8}}).get(), mode, nullptr), resultOk);
        const Picture picture = canvas.picture();
        EXPECT_EQ((std::array{picture.at(1, 12), picture.at(5, 12), picture.at(12, 12)}),
                  (std::array{outline, ring, middle}))
            << "mode " << mode;
    }
}

TEST(QuartzShapes, APathsMatrixLeavesThePenWidthAlone) {
    const OffscreenCanvas canvas{32, 32};
    const VTransform<double> matrix{4, 0, 0, 2, 1, 3};
    canvas->setPenWidth(2);
    canvas->drawPath(canvas.path({{1, 1, 4, 4}}).get(), kFrame, &matrix);
    // The matrix takes x to 4x + 1 and y to 2y + 3, so the square covers 5 to 21 by 5 to 13. The
    // pen adds 1 on each side; a scaled pen would add 4 across and 2 down.
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{4, 4, 18, 10}));
}

TEST(QuartzShapes, EllipsesMeshesAndClearsCoverTheirShapes) {
    const OffscreenCanvas canvas{16, 16};
    canvas->drawEllipse({2, 4, 12, 8}, kFill);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{2, 4, 12, 8}));
    EXPECT_EQ(canvas.picture().at(2, 4), 0u);
    canvas->clearRect({0, 0, 16, 16});

    const float triangle[] = {0, 0, 8, 0, 0, 8};
    const auto mesh = canvas.as<IDrawDeviceMesh>();
    // A triangle takes six floats, three points of x and y, so five do not make one. The samples
    // further down lie on either side of the long edge, where x + y = 8.
    EXPECT_EQ(mesh->fillMesh(triangle, 5), resultInvalidArgument);
    EXPECT_EQ(mesh->fillMesh(nullptr, 6), resultInvalidArgument);
    EXPECT_EQ(mesh->fillMesh(triangle, 6), resultOk);
    EXPECT_EQ(canvas.picture().at(1, 1), kBlack);
    EXPECT_EQ(canvas.picture().at(6, 6), 0u);
}

TEST(QuartzShapes, DashesStartAtTheOffsetAndReadTwelveLengthsAtMost) {
    const OffscreenCanvas canvas{8, 1};
    // The offset of 1 starts the pattern halfway through the first dash: one pixel on, two off,
    // two on, two off, and one on. The huge count must be cut to the array's length before the
    // lengths are read.
    LineStyle style{.dashOffset = 1, .dashCount = 0xFFFFFFFF};
    std::ranges::fill(style.dashLengths, 2);
    canvas->setLineStyle(style);
    canvas->drawLine({0, 0.5}, {8, 0.5});
    EXPECT_EQ(canvas.picture().pixels, (std::vector<Color>{kBlack, 0, 0, kBlack, kBlack, 0, 0, kBlack}));
}

TEST(QuartzGradients, FillThePathAndFollowTheirOwnMatrix) {
    const OffscreenCanvas canvas{32, 8};
    const auto device = canvas.as<IDrawDeviceGradient>();
    const auto path = canvas.path({{2, 2, 28, 4}});
    const auto gradient = canvas.gradient(kRed, kBlue);
    // The matrix moves the gradient and not the path: red sits at x 10 and blue at 19, while the
    // fill still starts at 2. The end colours continue beyond both points. Pixel 14 has its centre
    // at 14.5, which is (14.5 - 10) / 9 = 0.5 of the way.
    const VTransform<double> shift{1, 0, 0, 1, 10, 0};
    EXPECT_EQ(device->drawLinearGradient(path.get(), nullptr, {}, {9, 0}, &shift, kFill, 1), resultInvalidArgument);
    EXPECT_EQ(device->drawLinearGradient(path.get(), gradient.get(), {}, {9, 0}, &shift, kFill, 1), resultOk);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{2, 2, 28, 4}));
    EXPECT_EQ(canvas.picture().at(9, 3), kRed);
    EXPECT_NEAR(canvas.picture().at(14, 3) & 0xFF, 127.5, 2);
    EXPECT_EQ(canvas.picture().at(20, 3), kBlue);

    canvas->clearRect({0, 0, 32, 8});
    canvas->setPenWidth(2);
    // Pixel (20, 1) lies beyond the radius of 10 and takes the last colour at opacity 0.2, which
    // is 0x33 in both blue and alpha. The pen covers rows 1 and 2 of the top edge, so row 3 stays
    // empty.
    device->drawRadialGradient(path.get(), gradient.get(), {}, {}, nullptr, kFrame, 10, 0.2);
    EXPECT_EQ(canvas.picture().at(20, 1), 0x33000033u);
    EXPECT_EQ(canvas.picture().at(20, 3), 0u);

    // A path without figures has no inside and no outline, so nothing is painted, as on the GPU.
    canvas->clearRect({0, 0, 32, 8});
    const auto empty = adopt(canvas.factory->createGraphicsPath());
    EXPECT_EQ(device->drawLinearGradient(empty.get(), gradient.get(), {}, {9, 0}, nullptr, kFillAndFrame, 1), resultOk);
    EXPECT_EQ(canvas.picture().inkedBounds(), Rect{});
}

TEST(QuartzState, RestoreBringsBackColoursAndAnEmptyStackIsRefused) {
    const OffscreenCanvas canvas{3, 1};
    EXPECT_EQ(canvas->restoreGlobalState(), resultFalse);
    canvas->setBrushColor(kRed);
    canvas->saveGlobalState();
    canvas.fill({0, 0, 1, 1}, kBlue);
    // Red must be back for the plain drawRect. The blue fill after it asks for the colour that was
    // current before the restore, so a device that still took blue for current would paint it red.
    canvas->restoreGlobalState();
    canvas->drawRect({1, 0, 1, 1}, kFill);
    canvas.fill({2, 0, 1, 1}, kBlue);
    EXPECT_EQ(canvas.picture().pixels, (std::vector{kBlue, kRed, kBlue}));
}

TEST(QuartzState, ADyingDeviceLeavesTheHostsContextAsItWas) {
    HostCanvas canvas{4, 4};
    // Each round moves the origin, narrows the clip and saves without restoring. The dying device
    // has to undo all three saves and its own changes.
    for (int depth = 0; depth < 3; ++depth) {
        canvas->concatTransformMatrix({1, 0, 0, 1, 1, 0});
        canvas->setBrushColor(kRed);
        canvas->setClip({0, 0, 1, 1});
        canvas->saveGlobalState();
    }
    canvas.device.reset();
    // Drawn on the host's context directly, this shows its original black, its full clip and its
    // unmoved origin. Column 2 is half covered, so an alpha near 127.5 shows that antialiasing is
    // on again.
    CGContextFillRect(canvas.context.get(), CGRectMake(0, 0, 2.5, 4));
    EXPECT_EQ(canvas.picture().at(0, 3), kBlack);
    EXPECT_NEAR(canvas.picture().at(2, 0) >> 24, 127.5, 1);
}

TEST(QuartzState, ConcurrentFirstDevicesPaintTheSharedBlackAndWhite) {
    // Each test runs in a process of its own, so these threads are the first to ask for the shared colours.
    constexpr int kThreads = 8;
    // Sized before the threads start, so that each thread writes its own element and needs no
    // lock.
    std::vector<Picture> pictures(kThreads);
    concurrently(kThreads, [&](int index) {
        const OffscreenCanvas canvas{2, 1};
        canvas.fill({0, 0, 1, 1}, kBlack);
        canvas.fill({1, 0, 1, 1}, kWhite);
        pictures[index] = canvas.picture();
    });
    for (const Picture& picture : pictures)
        EXPECT_EQ(picture.pixels, (std::vector{kBlack, kWhite}));
}

TEST(QuartzState, AShadowSurvivesAWideningClip) {
    const HostCanvas canvas{8, 8};
    canvas->setClip({0, 0, 1, 1});
    // Core Graphics clips only narrow until a saved state is restored, so the wider clip below can
    // cost the shadow, which must be set again. The square at (1, 1) throws its shadow to (4, 3).
    canvas.as<IQuartzDrawDevice>()->setShadow(true, {3, 2}, kBlue, 0);
    canvas->setClip({0, 0, 8, 8});
    canvas.fill({1, 1, 2, 2}, kRed);
    EXPECT_EQ(canvas.picture().at(1, 1), kRed);
    EXPECT_EQ(canvas.picture().at(4, 3), kBlue);
}

TEST(QuartzState, AShadowSwitchedOffStaysOffThroughAWideningClip) {
    const HostCanvas canvas{8, 8};
    canvas.as<IQuartzDrawDevice>()->setShadow(true, {3, 2}, kBlue, 0);
    // The saved state still has the shadow switched on. Widening the clip must not bring it back,
    // or the ink would reach beyond the red square.
    canvas->saveGlobalState();
    canvas->setClip({0, 0, 1, 1});
    canvas.as<IQuartzDrawDevice>()->setShadow(false, {3, 2}, kBlue, 0);
    canvas->setClip({0, 0, 8, 8});
    canvas.fill({1, 1, 2, 2}, kRed);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{1, 1, 2, 2}));
}

TEST(QuartzClips, ReplaceTheClipInWhateverSpaceTheyAreGiven) {
    // Each second clip replaces the first instead of intersecting it, and is read in the space
    // after the change. In the third case 0 to 20 moves to 40 to 60, past the first clip's edge at
    // 50. In the last, x becomes 100 - y and y becomes x, so the corner (10, 20) lands on (80,
    // 10).
    const struct {
        Rect first;
        VTransform<double> change;
        Rect second, inked;
    } cases[] = {
        {{0, 0, 100, 50}, {}, {0, 50, 100, 50}, {0, 50, 100, 50}},
        {{10, 10, 50, 50}, {}, {20, 20, 5, 5}, {20, 20, 5, 5}},
        {{0, 0, 50, 50}, {1, 0, 0, 1, 40, 0}, {0, 0, 20, 20}, {40, 0, 20, 20}},
        {{0, 0, 20, 20}, {2, 0, 0, 2, 0, 0}, {0, 0, 20, 20}, {0, 0, 40, 40}},
        {{0, 0, 50, 50}, {0, -1, 1, 0, 100, 0}, {0, 0, 10, 20}, {80, 0, 20, 10}},
    };
    for (const auto& [first, change, second, inked] : cases) {
        const OffscreenCanvas canvas{100, 100};
        canvas->setClip(first);
        canvas->setBrushColor(kRed);
        canvas->concatTransformMatrix(change);
        canvas->setClip(second);
        canvas->drawRect({-1e3, -1e3, 2e3, 2e3}, kFill);
        EXPECT_EQ(canvas.picture().inkedBounds(), inked);
        EXPECT_EQ(canvas.picture().at(int(inked.x), int(inked.y)), kRed);
    }
}

TEST(QuartzClips, WidenOnlyToTheLastSave) {
    const OffscreenCanvas canvas{16, 16};
    canvas->setClip({0, 0, 8, 8});
    canvas->saveGlobalState();
    canvas->setClip({4, 4, 12, 12});
    canvas.fill({0, 0, 16, 16}, kRed);
    // The second clip reaches to 16, but the first was in force at the save and still cuts it off
    // at 8.
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{4, 4, 4, 4}));
}

TEST(QuartzClips, MasksAreComparedWithTheClipInItsOwnSpace) {
    // The mask's rectangle equals the clip's numbers, but after the move it lies below the clip on the device.
    const OffscreenCanvas canvas{100, 100};
    canvas->setClip({0, 0, 100, 50});
    canvas->concatTransformMatrix({1, 0, 0, 1, 0, 50});
    canvas.as<IDrawDeviceExt1>()->setClippingMask(nullptr, {}, canvas.path({{0, 0, 100, 50}}).get(), false);
    canvas.fill({-1e3, -1e3, 2e3, 2e3}, kRed);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{0, 50, 100, 50}));
}

TEST(QuartzClips, MasksStandUprightAndEndWithTheNextClip) {
    const OffscreenCanvas canvas{8, 8};
    const auto device = canvas.as<IDrawDeviceExt1>();
    EXPECT_EQ(device->setClippingMask(nullptr, {}, nullptr, false), resultInvalidArgument);
    // White lets paint through and the zero pixels do not, so only the first pixel of the mask's
    // rectangle is inked. A mask drawn upside down would ink (3, 2) instead.
    device->setClippingMask(canvas.bitmap({2, {kWhite, 0, 0, 0}}).get(), {3, 1, 2, 2}, nullptr, false);
    canvas.fill({0, 0, 8, 8}, kRed);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{3, 1, 1, 1}));

    // The even-odd rule turns the inner rectangle into a hole. The next setClip lies wholly inside
    // that hole, so blue can appear there only if the mask is gone.
    device->setClippingMask(nullptr, {}, canvas.path({{0, 3, 6, 5}, {2, 4, 2, 2}}).get(), true);
    canvas.fill({0, 0, 8, 8}, kGreen);
    EXPECT_EQ(canvas.picture().at(0, 3), kGreen);
    EXPECT_EQ(canvas.picture().at(2, 4), 0u);

    canvas->setClip({2, 4, 1, 1});
    canvas.fill({0, 0, 8, 8}, kBlue);
    EXPECT_EQ(canvas.picture().at(2, 4), kBlue);
}

TEST(QuartzClips, APathWithoutFiguresClipsEverythingAway) {
    const OffscreenCanvas canvas{8, 8};
    const auto empty = adopt(canvas.factory->createGraphicsPath());
    const auto device = canvas.as<IDrawDeviceExt1>();
    // The save and restore take the first empty clip away again, so the second call is tested on
    // its own, with a rectangle and the other fill rule.
    canvas->saveGlobalState();
    EXPECT_EQ(device->setClippingMask(nullptr, {}, empty.get(), false), resultOk);
    canvas.fill({0, 0, 8, 8}, kRed);
    canvas->restoreGlobalState();
    EXPECT_EQ(device->setClippingMask(nullptr, {1, 1, 4, 4}, empty.get(), true), resultOk);
    canvas.fill({0, 0, 8, 8}, kRed);
    EXPECT_EQ(canvas.picture().inkedBounds(), Rect{});

    // The next clip ends the path's, as it does for any other path.
    canvas->setClip({2, 2, 3, 3});
    canvas.fill({0, 0, 8, 8}, kGreen);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{2, 2, 3, 3}));
}

} // namespace
} // namespace Korvalune::Testing
