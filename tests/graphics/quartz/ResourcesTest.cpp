/*
 * Draws bitmaps, text, batches of lines and rectangles, and textures onto small canvases and
 * compares the resulting pixels with colours or bounds worked out by hand. Canvases are a few
 * pixels wide where single pixels matter, so an image that is flipped, shifted or scaled wrongly
 * changes the expected list. Extra device interfaces are reached from the canvas with as, and
 * objects returned as raw pointers are adopted at once. Bad arguments are tried next to good ones
 * to pin down the result codes.
 */
#include "graphics/IFastBatches.h"
#include "graphics/ITexture.h"
#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

namespace Korvalune::Testing {
namespace {

using Rect = VRect<double>;

TEST(QuartzBitmaps, ArePlacedCutScaledAndTiledUpright) {
    const Picture source{2, {kRed, kGreen, kBlue, kWhite}};
    // Each operation gets a fresh canvas and runs a second time with a null bitmap. The pixels are
    // read after both calls, so the refused one must not paint either.
    const auto draw = [&](auto operation) {
        const OffscreenCanvas canvas{3, 3};
        EXPECT_EQ(operation(canvas, canvas.bitmap(source).get()), resultOk);
        EXPECT_EQ(operation(canvas, nullptr), resultInvalidArgument);
        return canvas.picture().pixels;
    };
    using Pixels = std::vector<Color>;
    EXPECT_EQ(draw([](auto& canvas, IBitmap* bitmap) {
                  return canvas->drawBitmap(bitmap, {0, 0, 2, 2}, {1, 0}, 1);
              }),
              (Pixels{0, kRed, kGreen, 0, kBlue, kWhite, 0, 0, 0}));
    // The source rectangle cuts out the blue pixel alone. Opacity 0.2 gives 0.2 * 255 = 51 = 0x33,
    // and as the pixels are premultiplied, the blue channel drops to 0x33 along with alpha.
    EXPECT_EQ(draw([](auto& canvas, IBitmap* bitmap) {
                  return canvas->drawBitmap(bitmap, {0, 1, 1, 1}, {1, 1}, 0.2);
              }),
              (Pixels{0, 0, 0, 0, 0x33000033, 0, 0, 0, 0}));
    // Tiling starts at the corner of the filled rectangle: row 1 repeats red and green, row 2 blue
    // and white, and the third column begins the next tile.
    EXPECT_EQ(draw([](const Canvas& canvas, IBitmap* bitmap) {
                  return canvas.as<IDrawDeviceExt1>()->fillRectWithBitmap({0, 1, 3, 2}, bitmap, 1);
              }),
              (Pixels{0, 0, 0, kRed, kGreen, kRed, kBlue, kWhite, kBlue}));
    const Pixels stretched = draw([](auto& canvas, IBitmap* bitmap) {
        return canvas->drawBitmapStretched(bitmap, {0, 0, 3, 3}, 1);
    });
    // Indices 0, 2, 6 and 8 are the corners of the 3 by 3 result. The pixels between them fall
    // between source pixels, so their colours are left open.
    EXPECT_EQ((Pixels{stretched[0], stretched[2], stretched[6], stretched[8]}), source.pixels);

    const OffscreenCanvas canvas{8, 8};
    const auto bitmap = canvas.bitmap({4, Pixels(16, kRed)});
    const auto device = canvas.as<IDrawDeviceExt2>();
    // A scale factor of zero is refused. With a factor of 2 the drawn area still has the size of
    // the source rectangle, 2 by 2.
    EXPECT_EQ(device->drawBitmapExt2(bitmap.get(), {0, 0, 2, 2}, {1, 3}, 0, 1), resultInvalidArgument);
    EXPECT_EQ(device->drawBitmapExt2(bitmap.get(), {0, 0, 2, 2}, {1, 3}, 2, 1), resultOk);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{1, 3, 2, 2}));
}

TEST(QuartzText, IsAlignedByItsWidthAndMetrics) {
    const Rect box{10, 10, 100, 40};
    for (const TextAlignment alignment : {0, 1 | 4, 2 | 8, 15}) {
        const OffscreenCanvas aligned{120, 60};
        const auto font = aligned.font(14);
        double width = 0;
        FontMetrics metrics;
        ASSERT_EQ(aligned->getStringWidth(font.get(), u"Hyp", width), resultOk);
        font->getMetrics(metrics);
        EXPECT_EQ(aligned->drawString(u"Hyp", box, font.get(), kRed, alignment), resultOk);

        const double height = metrics.ascent + metrics.descent;
        // Right wins over left and top over bottom when both bits are set, and neither bit means
        // centred. The layout counts half a unit more than the measured width: for a width of 30
        // the text starts at 110 - 30.5 = 79.5 on the right and at 60 - 15.25 = 44.75 in the
        // centre.
        const double x = alignment & kRight ? 109.5 - width : alignment & kLeft ? 10 : 59.75 - width / 2;
        const double y = alignment & kTop ? 10 : alignment & kBottom ? 50 - height : 29.75 - height / 2;
        const OffscreenCanvas placed{120, 60};
        placed.as<ITextDevice>()->drawText(u"Hyp", {x, y}, font.get(), kRed);
        // Drawing the same text at the computed point must give the same picture pixel for pixel.
        // The looser checks below allow for the space between a glyph's origin and its ink.
        EXPECT_TRUE(aligned.picture() == placed.picture()) << "alignment " << alignment;
        EXPECT_NEAR(aligned.picture().inkedBounds().x, x + 1, 1.5);
        EXPECT_NEAR(aligned.picture().inkedBounds().width, width - 2, 2);
    }
}

TEST(QuartzText, StandsUprightOnItsBaselineAsDoesItsPath) {
    const OffscreenCanvas canvas{64, 64};
    const auto font = canvas.font(40);
    EXPECT_EQ(canvas->drawString(nullptr, {}, font.get(), kBlack, 0), resultInvalidArgument);
    EXPECT_EQ(canvas->drawString(u"T", {}, nullptr, kBlack, 0), resultInvalidArgument);
    // The first sample lies in the crossbar and must be inked, the second lies below its left arm
    // and must be empty. A T standing on its head would swap them. At size 40 the capital is 29.16
    // high, which touches about 30 rows.
    const auto expectUprightT = [&] {
        const auto [x, y, width, height] = canvas.picture().inkedBounds();
        // The capitals of DejaVu Sans are 0.729 of the size.
        EXPECT_NEAR(height, 30, 1);
        EXPECT_NE(canvas.picture().at(int(x + 2), int(y + 1)), 0u);
        EXPECT_EQ(canvas.picture().at(int(x + 2), int(y + height - 2)), 0u);
    };
    canvas.as<ITextDevice>()->drawText(u"T", {4, 4}, font.get(), kBlack);
    expectUprightT();
    canvas->clearRect({0, 0, 64, 64});
    const VTransform<double> shift{1, 0, 0, 1, 8, 8};
    // The text path is created without a position, so the matrix has to bring it onto the canvas.
    canvas->drawPath(adopt(canvas.factory->createTextPath(u"T", font.get())).get(), kFill, &shift);
    expectUprightT();
}

TEST(QuartzBatches, TakeItemsUpToTheirCapacity) {
    const OffscreenCanvas canvas{4, 4};
    // A capacity of -1 means the default of 1000 items, while one too large to provide gives a
    // batch that takes none instead of a null batch.
    for (const auto& [capacity, taken] : {std::pair{-1, 1000}, {0, 0}, {3, 3}, {0x7FFFFFFF, 0}}) {
        const auto lines = adopt(canvas->createFastLines(capacity));
        int count = 0;
        while (lines->addLine({}, {1, 1}) == resultOk)
            ++count;
        EXPECT_EQ(count, taken);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(query<IQuartzFastLines>(lines)->getPoints()) % alignof(double), 0u);
        const auto rects = adopt(canvas->createFastRects(capacity));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(query<IQuartzFastRects>(rects)->getRects()) % alignof(double), 0u);
    }
    EXPECT_EQ(canvas->drawFastLines(nullptr), resultInvalidArgument);
    EXPECT_EQ(canvas->drawFastRects(nullptr, kFill), resultInvalidArgument);
}

TEST(QuartzBatches, OutliveTheirDeviceAndDrawOnAnother) {
    OffscreenCanvas maker{1, 1};
    const auto lines = adopt(maker->createFastLines(10));
    const auto rects = adopt(maker->createFastRects(2));
    for (double y = 0.5; y < 9; ++y)
        lines->addLine({0, y}, {2, y});
    rects->addRect({4, 0, 1, 1});
    // The device goes before the last line and rectangle are added, so the batches must own their
    // storage rather than borrow it from the device.
    maker.device.reset();
    lines->addLine({0, 9.5}, {2, 9.5});
    rects->addRect({6, 2, 2, 2});

    const OffscreenCanvas canvas{12, 12};
    canvas->drawFastRects(rects.get(), kFill);
    EXPECT_EQ(canvas.picture().inkedBounds(), (Rect{4, 0, 4, 4}));
    canvas->drawFastLines(lines.get());
    // Ten lines of two pixels make 20, and the rectangles add 1 and 4. They share no pixel, as the
    // lines end at x 2 and the rectangles start at x 4.
    EXPECT_EQ(std::ranges::count(canvas.picture().pixels, kBlack), 25);
}

TEST(QuartzTextures, AreDescribedAtTheDevicesScaleAndRefusedWhenUnsound) {
    const OffscreenCanvas canvas{4, 4};
    canvas->concatTransformMatrix({2, 0, 0, 2, 0, 0});
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    TextureDescription layout{};
    EXPECT_EQ(device->getTextureDescription(9, 5, kRGBA, 0, layout), resultInvalidArgument);
    EXPECT_EQ(device->getTextureDescription(0, 0, kARGB, 0, layout), resultOk);
    EXPECT_EQ(device->getTextureDescription(9, 5, kARGB, 0, layout), resultOk);
    // The 9 by 5 request doubles to 18 by 10. A row needs 18 * 4 = 72 bytes and is padded to 96,
    // the next multiple of 32. The format asked for was kARGB, but the layout answers kBGRA.
    EXPECT_EQ((std::array{layout.width, layout.height, layout.bytesPerRow, layout.pixelFormat}),
              (std::array<uint32, 4>{18, 10, 96, kBGRA}));

    IDrawDeviceTextureV2::ITexture* texture = nullptr;
    EXPECT_EQ(device->createTexture(layout, nullptr), resultInvalidArgument);
    EXPECT_EQ(device->createTexture({4, 1, 15, 32, kBGRA}, &texture), resultInvalidArgument);
    EXPECT_EQ(device->createTexture({4, 1 << 28, 16, 32, kBGRA}, &texture), resultInvalidArgument);
    EXPECT_EQ(device->createTexture({4, 1, 16, 3, kBGRA}, &texture), resultOutOfMemory);
}

TEST(QuartzTextures, AreDescribedAtPositiveScalesOnEveryKindOfContext) {
    const OffscreenCanvas offscreen{4, 4};
    const HostCanvas host{4, 4};
    for (const Canvas* canvas : {static_cast<const Canvas*>(&offscreen), static_cast<const Canvas*>(&host)}) {
        SCOPED_TRACE(canvas == &host ? "on a host's context" : "on a bitmap");
        (*canvas)->concatTransformMatrix({2, 0, 0, 2, 0, 0});
        const auto device = canvas->as<IDrawDeviceTextureV2>();
        TextureDescription layout{};
        ASSERT_EQ(device->getTextureDescription(100, 50, kBGRA, 0, layout), resultOk);
        EXPECT_EQ((std::array{layout.width, layout.height, layout.bytesPerRow}),
                  (std::array<uint32, 3>{200, 100, 800}));
        // An offscreen device's matrix carries a negative y scale, yet the layout must report 2 on
        // both axes and not -2.
        EXPECT_EQ((std::array{layout.scaleX, layout.scaleY}), (std::array{2.0f, 2.0f}));
        IDrawDeviceTextureV2::ITexture* made = nullptr;
        ASSERT_EQ(device->createTexture(layout, &made), resultOk);
        const auto texture = adopt(made);
        EXPECT_EQ(device->drawTexture(made, {0, 0, 200, 100}, {0, 0, 100, 50}, 1, nullptr, nullptr), resultOk);
    }
}

/// Both kinds of context show the texture with its first row at the top of the device's y.
template <typename Kind>
void drawsUprightAndCallsBackOnce() {
    const Kind canvas{1, 3};
    const auto device = canvas.template as<IDrawDeviceTextureV2>();
    IDrawDeviceTextureV2::ITexture* made = nullptr;
    ASSERT_EQ(device->createTexture({1, 2, 4, 32, kBGRA, 1, 1, 1}, &made), resultOk);
    const auto texture = adopt(made);
    void* address = nullptr;
    uint64 size = 0;
    ASSERT_EQ(texture->lock(&address, &size), resultOk);
    // A row is 4 bytes, exactly one colour, so the two colours can be copied in one go: red
    // becomes the first row and blue the second.
    std::ranges::copy(std::array{kRed, kBlue}, static_cast<Color*>(address));

    int calls = 0;
    const auto draw = [&] {
        return device->drawTexture(
            made, {0, 0, 1, 2}, {0, 1, 1, 2}, 1, [](auto*, void* count) { ++*static_cast<int*>(count); }, &calls);
    };
    // A locked texture is not drawn, and its callback must not run: the count below is 1 after
    // both attempts.
    EXPECT_EQ(draw(), resultFalse);
    EXPECT_EQ(texture->unlock(), resultOk);
    EXPECT_EQ(draw(), resultOk);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(texture->unlock(), resultFalse);
    EXPECT_EQ(canvas.picture().pixels, (std::vector<Color>{0, kRed, kBlue}));
}

TEST(QuartzTextures, DrawUprightAndCallBackOnce) {
    // A failed ASSERT leaves only the helper, so the host context is still tried when the bitmap
    // context fails.
    drawsUprightAndCallsBackOnce<OffscreenCanvas>();
    drawsUprightAndCallsBackOnce<HostCanvas>();
}

} // namespace
} // namespace Korvalune::Testing
