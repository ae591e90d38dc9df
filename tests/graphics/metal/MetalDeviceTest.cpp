/*
 * Draws through the Metal device into back buffers and judges the outcome by the pixels read back,
 * the result codes and the counters of the GPU. One scene, written against the plain canvas
 * interface, serves both the comparison with the CPU canvas and the long run of repeated frames. A
 * new frame keeps what the back buffer held, so an empty frame is enough to show what a scroll
 * left behind. MetalCanvas::frame opens and closes the frame for most drawing, while the tests of
 * call order and resizing do it by hand.
 */
#include "graphics/IFastBatches.h"
#include "tests/graphics/metal/MetalCanvas.h"
#include "tests/support/EveryCommand.h"

#include <cmath>
#include <limits>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count; the C library's does not see its allocations.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Korvalune::Testing {
namespace {

// Frames of this scene are compared bit for bit, so a second run on the same canvas must start
// from equal state. What one run changes has to be set again before use or put back at the end.
void drawScene(const Canvas& canvas) {
    canvas->setDrawAntialiased(true);
    canvas.fill({0, 0, 64, 64}, kWhite);
    canvas.fill({2, 2, 8, 4}, kRed);
    canvas->setPenWidth(2);
    canvas->drawRect({14, 2, 8, 6}, kFrame);
    canvas->drawLine({26, 4}, {40, 4});
    // A request for 200 lines is past the 85 of a small batch, so the Metal device answers with
    // the kind that grows.
    const auto lines = adopt(canvas->createFastLines(200));
    lines->addLine({44, 2}, {44, 10});
    canvas->drawFastLines(lines.get());
    const auto rects = adopt(canvas->createFastRects(1));
    rects->addRect({48, 2, 4, 4});
    canvas->drawFastRects(rects.get(), kFill);
    canvas->drawEllipse({2, 14, 15, 11}, kFillAndFrame);
    canvas.as<IDrawDeviceGradient>()->drawLinearGradient(canvas.path({{22, 14, 20, 8}}).get(),
                                                         canvas.gradient(kRed, kBlue).get(), {22, 14}, {42, 22},
                                                         nullptr, kFill, 1);
    canvas->drawString(u"Type", {2, 30, 60, 16}, canvas.font(11).get(), kBlue, kLeft);
    canvas->setLineStyle({.dashOffset = 1, .dashCount = 2, .dashLengths = {3, 2}});
    canvas->drawLine({2, 52}, {40, 52});
    // Dashes left on would reach the framed rectangle near the top when the scene runs again.
    canvas->setLineStyle({});
}

TEST(MetalDevice, AgreesWithQuartzAndRepeatsAFrameWithoutUploads) {
    for (const float scale : {1.0f, 2.0f}) {
        const OffscreenCanvas cpu{64 * scale, 64 * scale};
        // The CPU canvas gets its scale from a matrix, the Metal one from its constructor. At
        // scale 2 both pictures are 128 pixels wide, and the red fill at {2, 2, 8, 4} covers
        // columns 4 to 19 in each.
        cpu->concatTransformMatrix({scale, 0, 0, scale, 0, 0});
        drawScene(cpu);
        const Picture expected = cpu.picture();
        const MetalCanvas canvas{static_cast<uint32>(64 * scale), scale};
        // One device is switched between the two modes, and both are held to the same CPU picture.
        for (const bool multisample : {false, true}) {
            canvas.as<IMetalDebugDrawDevice>()->setAntialiasing(multisample);
            const Picture drawn = canvas.frame(drawScene);
            EXPECT_TRUE(nearlyEqual(drawn, expected, 2)) << "scale " << scale << ", multisample " << multisample;
            // The count is read after the first frame, which may upload; the repeat has to give
            // identical pixels and leave the count where it is.
            const uint64_t uploads = canvas.gpu->statistics().textureUploads;
            EXPECT_TRUE(canvas.frame(drawScene) == drawn);
            EXPECT_EQ(canvas.gpu->statistics().textureUploads, uploads);
        }
    }
}

/// The bytes of the heap in use.
size_t heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks that the C library maps directly are counted in hblkhd and not in uordblks, so
    // both are needed for the total.
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

TEST(MetalDevice, RepeatsFramesWithoutRasterisingUploadingOrAllocating) {
    constexpr int kFrames = 5000;
    // Room for what the allocator keeps for itself.
    constexpr size_t kHeapSlack = size_t{64} << 10;
    // Warms up for three frames, then holds the GPU counters still over 5000 more. The heap
    // baseline is taken later, after frame 1000, which leaves 3999 frames to show growth. Against
    // a slack of 65536 bytes, a steady leak of 17 bytes a frame adds 67983 and fails, while 16
    // bytes a frame adds 63984 and still passes.
    const MetalCanvas canvas{64, 2};
    // Made once, outside the frames, so that each frame draws the same bitmap object.
    const auto bitmap = canvas.bitmap({2, {kRed, kGreen, kBlue, kWhite}});
    const PolyScanDescriptor scan{0, 8, 0xFF202020, kRed, kGreen, 0};
    const float columns[2][7] = {{1, 1, 1, 1, 2, 6, 1}, {0, 2, 0, 2, 3, 5, 0.5f}};
    const auto draw = [&](const Canvas& drawn) {
        drawScene(drawn);
        drawn->drawBitmapStretched(bitmap.get(), {40, 40, 8, 8}, 1);
        drawn.as<IDrawDevicePolyScanAA>()->fillPolyScanAA({50, 50, 8, 8}, scan, columns, 2);
    };
    // The first frames fill the caches and the pools.
    Picture first;
    // The variable ends up with the picture of the third frame, the last of the warm-up.
    for (int frame = 0; frame < 3; ++frame)
        first = canvas.frame(draw);
    const MTLDevice::Statistics before = canvas.gpu->statistics();
    size_t settled = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        canvas.frame(draw);
        if (frame == kFrames / 5)
            settled = heapBytes();
    }
    const MTLDevice::Statistics after = canvas.gpu->statistics();
    // Every picture is made and uploaded once: a repeated frame paints nothing with CoreGraphics.
    EXPECT_EQ(after.texturesMade, before.texturesMade);
    EXPECT_EQ(after.textureUploads, before.textureUploads);
    EXPECT_EQ(after.memoryAllocations, before.memoryAllocations);
    EXPECT_EQ(after.allocatedBytes, before.allocatedBytes);
    EXPECT_LE(heapBytes(), settled + kHeapSlack) << "the heap grew over " << kFrames << " frames";
    // Reads the back buffer without drawing, so this is the picture of the last of the 5000
    // frames.
    EXPECT_TRUE(canvas.picture() == first);
}

TEST(MetalDevice, DrawsChangedBitmapsAndScrollsWithinTheTexture) {
    const MetalCanvas canvas{2};
    const auto bitmap = canvas.bitmap({2, {kRed, kGreen, kBlue, kWhite}});
    const auto draw = [&](const Canvas&) { canvas->drawBitmap(bitmap.get(), {0, 0, 2, 2}, {}, 1); };
    EXPECT_EQ(canvas.frame(draw).pixels, (std::vector{kRed, kGreen, kBlue, kWhite}));
    *static_cast<Color*>(adopt(bitmap->lockPixels(IBitmap::kLockWrite))->getAddress(0)) = kBlack;
    // The lock was a temporary that ended with the statement above, so the write is complete here.
    // The device has drawn this same bitmap object before and must notice that its pixels changed.
    EXPECT_EQ(canvas.frame(draw).at(0, 0), kBlack);
    // The rectangle reaches far outside the 2 by 2 texture and has to be cut to it. Moving down by
    // one puts the top row, black and green, over blue and white, while the top row itself stays.
    EXPECT_EQ(canvas.target->scrollRect({-9, -9, 99, 99}, {0, 1}), resultOk);
    EXPECT_EQ(canvas.frame([](const Canvas&) {}).pixels, (std::vector{kBlack, kGreen, kBlack, kGreen}));
}

TEST(MetalDevice, BackBuffersClampTheirSizeAndScrollInTheOrderAsked) {
    const MetalCanvas canvas{MetalCanvas::Extent{4, 1}};
    const auto metal = query<IMetalFactory>(canvas.factory);
    const auto wide = adopt(metal->createBackBufferTexture(canvas.gpu.get(), 20000, 100, MTLPixelFormatBGRA8Unorm));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getTexture()->width(), 16384u);
    EXPECT_EQ(wide->getTexture()->height(), 100u);
    EXPECT_EQ(wide->scrollRect({0, 0, 1, 1}, {1, 0}), resultInternalError) << "no frame has been drawn yet";

    // Only column 0 of the four is red before the scrolls.
    canvas.frame([](const Canvas& on) { on.fill({0, 0, 1, 1}, kRed); });
    // The second request moves what the first one moved there.
    EXPECT_EQ(canvas.target->scrollRect({0, 0, 1, 1}, {1, 0}), resultOk);
    // The first scroll makes column 1 red and this one carries that red to column 2. Had it copied
    // from the picture before the first scroll, column 2 would still be 0.
    EXPECT_EQ(canvas.target->scrollRect({1, 0, 1, 1}, {1, 0}), resultOk);
    EXPECT_EQ(canvas.frame([](const Canvas&) {}).pixels, (std::vector<Color>{kRed, kRed, kRed, 0}));

    const auto frames = canvas.as<IMetalDrawDevice>();
    ASSERT_EQ(frames->beginFrame(), resultOk);
    // Resizing is refused between beginFrame and endFrame, and the same call succeeds once the
    // frame is closed.
    EXPECT_EQ(canvas.target->resize(8, 2), resultFalse) << "a frame is open";
    ASSERT_EQ(frames->endFrame(nullptr), resultOk);
    ASSERT_EQ(canvas.target->resize(8, 2), resultOk);
    const auto resized = adopt(metal->createDrawDevice(canvas.target.get(), 1));
    ASSERT_EQ(query<IMetalDrawDevice>(resized)->beginFrame(), resultOk);
    resized->setBrushColor(kBlue);
    // The last pixel of the new 8 by 2 size: row 1, column 7 is index 1 * 8 + 7 = 15, the back of
    // the expected vector. The three red pixels of the old size must be gone.
    resized->drawRect({7, 1, 1, 1}, kFill);
    ASSERT_EQ(query<IMetalDrawDevice>(resized)->endFrame(nullptr), resultOk);
    std::vector<Color> expected(16, 0);
    expected.back() = kBlue;
    EXPECT_EQ(readPixels(canvas.target->getTexture()), expected) << "the new size, cleared";
}

TEST(MetalDevice, BackBuffersAreMadeOnlyInTheFormatThatThePipelinesDraw) {
    const MetalCanvas canvas{2};
    // Shows first that the accepted format really draws, so the refusals below are about the
    // format alone.
    EXPECT_EQ(canvas.frame([](const Canvas& on) { on.fill({0, 0, 2, 2}, kRed); }).pixels, std::vector<Color>(4, kRed));
    const auto metal = query<IMetalFactory>(canvas.factory);
    const auto own = query<IMetalFactory2>(canvas.factory);
    // A frame in any other format would show nothing while every draw answered success.
    for (const MTLPixelFormat format : {MTLPixelFormatRGBA8Unorm, MTLPixelFormatR8Unorm, MTLPixelFormatStencil8}) {
        EXPECT_FALSE(adopt(metal->createBackBufferTexture(canvas.gpu.get(), 2, 2, format))) << format;
        EXPECT_FALSE(adopt(own->createMetalTextureNonShared(canvas.gpu.get(), 2, 2, format))) << format;
    }
}

TEST(MetalDevice, IsMadeOnlyAtScalesWhosePixelSizesFit) {
    const MetalCanvas canvas{2};
    const auto metal = query<IMetalFactory>(canvas.factory);
    // The accepted range runs from 1/16384 to 16384, and 16385 and 1/16385 lie just outside it.
    // NaN needs its own case because it compares false with both bounds, so a check for too small
    // or too large would let it through.
    for (const float scale : {1e15f, std::ldexp(1.0f, 63), 16385.0f, 1.0f / 16385, 1e-30f, 0.0f, -2.0f,
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(adopt(metal->createDrawDevice(canvas.target.get(), scale))) << scale;
    // At both ends every size, text on either way among them, converts within its range.
    for (const float scale : {1.0f / 16384, 16384.0f}) {
        // The target stays at 96 by 96 pixels while the scale goes to its limits. At 16384 a font
        // of size 30 is 491520 pixels high, and one of size 1e9 passes the range of 32-bit
        // integers.
        const MetalCanvas extreme{MetalCanvas::Extent{96, 96}, scale};
        ASSERT_TRUE(extreme.device) << scale;
        const EveryCommandScene scene{*extreme.factory};
        extreme.frame([&](const Canvas& on) {
            scene.draw(*on.device);
            // No pixels are compared; each text call only has to answer resultOk, however tiny or
            // huge the glyphs are.
            for (const double size : {1e-9, 30.0, 1e9})
                EXPECT_EQ(on->drawString(u"Ag", {0, 0, 90, 40}, on.font(size).get(), kBlack, kLeft), resultOk) << size;
        });
    }
}

TEST(MetalDevice, RefusesCallsOutOfOrderAndBlitsUpright) {
    const MetalCanvas canvas{2};
    const auto frames = canvas.as<IMetalDrawDevice>();
    // The layer is a temporary here, so the test goes on with the drawable alone.
    const auto drawable = adopt(korvaluneCreateMetalLayer(canvas.gpu.get(), nullptr, 2, 2))->nextDrawable();
    EXPECT_EQ(frames->endFrame(nullptr), resultFalse);
    EXPECT_EQ(frames->beginFrame(), resultOk);
    EXPECT_EQ(frames->beginFrame(), resultFalse);
    canvas.fill({0, 0, 1, 1}, kRed);
    // A refused blit leaves the frame open, which is why the next call with a real drawable can
    // still succeed.
    EXPECT_EQ(frames->finalBlit(nullptr, nullptr), resultInvalidArgument);
    EXPECT_EQ(frames->finalBlit(drawable.get(), nullptr), resultOk);
    // The red pixel must come first, at the top left; a blit turned upside down would put it at
    // index 2.
    EXPECT_EQ(readPixels(drawable->texture()), (std::vector<Color>{kRed, 0, 0, 0}));
}

TEST(MetalDevice, ShowsRedFromEachPlanarVideoFormat) {
    const MetalCanvas canvas{4};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    for (const PixelFormat format : {kPlanar420, kPlanar422, kPlanar444}) {
        TextureDescription layout;
        IDrawDeviceTextureV2::ITexture* made = nullptr;
        ASSERT_EQ(device->getTextureDescription(4, 4, format, 0, layout), resultOk);
        ASSERT_EQ(device->createTexture(layout, &made), resultOk);
        // The adopted reference ends with this statement, so it is video that keeps the raw
        // pointer made valid for the drawing below.
        const auto video = query<IDrawDeviceTextureV2::ITexture2>(adopt(made));
        PlaneDescription planes[3];
        ASSERT_EQ(video->lockPlanes(planes, 3, 1), resultOk);
        const uint8 redInBT601[] = {81, 90, 240};
        // Filling whole rows, padding included, lets one loop serve planes of any subsampling. The
        // value is picked by the plane's own index and not by its place in the array.
        for (const PlaneDescription& plane : planes)
            std::memset(plane.address, redInBT601[plane.planeIndex], plane.bytesPerRow * plane.height);
        video->unlockPlanes();
        // The back buffer still holds the red of the format before, so without the clear a draw
        // that did nothing would pass.
        const Picture picture = canvas.frame([&](const Canvas&) {
            canvas->clearRect({0, 0, 4, 4});
            device->drawTexture(made, {0, 0, 4, 4}, {0, 0, 4, 4}, 1, nullptr, nullptr);
        });
        // The mask drops the two low bits of each colour channel but none of alpha, so red may be
        // 252 to 255 and green and blue 0 to 3.
        EXPECT_EQ(picture.at(1, 2) & 0xFFFCFCFC, 0xFFFC0000) << "format " << format;
    }
}

} // namespace
} // namespace Korvalune::Testing
