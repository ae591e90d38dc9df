#include "graphics/IMetal.h"
#include "platform/gpu/CAMetalLayer.h"
#include "tests/support/Canvas.h"
#include "tests/support/ValidatedGpu.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Korvalune::Testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

/// Bytes that the process has taken from malloc and not given back.
long heapInUse() {
    return static_cast<long>(mallinfo2().uordblks);
}

/// A factory with every one of its sub-factories made and used once; a GPU frame too when `gpu` is given.
void useEverySubFactory(MTLDevice* gpu) {
    const auto factory = adopt(createGraphicsFactory("default"));
    ASSERT_TRUE(factory);
    IBitmapFactory* const bitmaps = factory->getBitmapFactory();
    ASSERT_NE(bitmaps, nullptr);
    for (const auto& id : {IBitmapFactory2::iid, IBitmapFactory3::iid, IBitmapFactory4::iid}) {
        void* extension = nullptr;
        ASSERT_EQ(bitmaps->queryInterface(id, &extension), resultOk);
        static_cast<FUnknown*>(extension)->release();
    }
    // Those that are not built in answer null, and are still asked, so that they are made and ended here too.
    factory->getBitmapFilterFactory();
    factory->getDrawRecorderFactory();
    const auto fonts = factory->getFontCollection();
    ASSERT_NE(fonts, nullptr);
    ASSERT_GT(fonts->getCount(), 0);

    const auto bitmap = adopt(bitmaps->createBitmap({16, 16}));
    const Color colors[] = {kRed, kBlue};
    const double positions[] = {0, 1};
    const auto gradient = adopt(factory->createGradient(2, colors, positions));
    const auto path = adopt(factory->createGraphicsPath());
    const auto font = adopt(fonts->getDescription(0)->createFont(9, kRegular));
    const auto drawOn = [&](IDrawDevice& device) {
        device.setDrawAntialiased(true);
        // On an opaque ground, where both backends blend alike: over transparent pixels the GPU keeps alpha its own
        // way.
        device.setBrushColor(kWhite);
        device.drawRect({0, 0, 16, 16}, kFill);
        device.setBrushColor(kRed);
        device.drawEllipse({1, 1, 14, 14}, kFillAndFrame);
        device.drawString(u"Ab", {0, 0, 16, 16}, font.get(), kBlue, kCenter);
        device.drawBitmap(bitmap.get(), {0, 0, 4, 4}, {8, 8}, 1);
        query<IDrawDeviceGradient>(&device)->drawLinearGradient(path.get(), gradient.get(), {0, 0}, {16, 0}, nullptr,
                                                                kFill, 1);
    };
    const auto target = adopt(bitmaps->createBitmap({16, 16}));
    drawOn(*adopt(factory->createOffscreenDrawDevice(target.get())));
    ASSERT_TRUE(query<IQuartzFactory>(factory));
    const auto caches = query<IQuartzCacheFactory>(factory);
    ASSERT_TRUE(caches);
    EXPECT_EQ(caches->retainCacheEntry(7), resultOk);
    EXPECT_EQ(caches->releaseCacheEntry(7), resultOk);

    const auto metal = query<IMetalFactory>(factory);
    ASSERT_TRUE(metal);
    ASSERT_TRUE(query<IMetalFactory2>(factory));
    ASSERT_TRUE(query<IMetalMemoryTextureFactory>(factory));
    if (gpu) {
        const auto backBuffer = adopt(metal->createBackBufferTexture(gpu, 16, 16, MTLPixelFormatBGRA8Unorm));
        const auto device = adopt(metal->createDrawDevice(backBuffer.get(), 1));
        ASSERT_TRUE(device);
        const auto frames = query<IMetalDrawDevice>(device);
        EXPECT_EQ(frames->beginFrame(), resultOk);
        drawOn(*device);
        EXPECT_EQ(frames->endFrame(nullptr), resultOk);
        // Reading waits for the frame, so that no GPU work is left running when the process ends.
        std::vector<Color> pixels(16 * 16);
        ASSERT_TRUE(korvaluneReadTexture(backBuffer->getTexture(), pixels.data(), 16 * sizeof(Color)));
        // The GPU draws what the CPU drew.
        EXPECT_TRUE(nearlyEqual(Picture{16, pixels}, pictureOf(*target), 2));
        EXPECT_EQ(metal->releaseDevice(gpu), resultOk);
    }
}

TEST(Lifetime, MakesAndEndsTheFactoryWithEverySubFactoryAThousandTimes) {
    // Caches fill during the first rounds; after them, every round must give back all that it takes. A few KiB of heap
    // come and go on their own, so each end is measured as the least over a stretch of rounds: what a round keeps
    // raises that least by as much in every round, so a leak of a byte a round still shows. On a busy machine the heap
    // may also rise once, by a KiB or so, and stay; that falls in one of two runs of rounds, where a leak grows the
    // heap in both.
    constexpr int kWarmUp = 20, kStretch = 50, kRounds = 1000;
    const auto leastOverAStretch = [&] {
        long least = std::numeric_limits<long>::max();
        for (int round = 0; round < kStretch && !HasFatalFailure(); ++round) {
            useEverySubFactory(nullptr);
            least = std::min(least, heapInUse());
        }
        return least;
    };
    for (int round = 0; round < kWarmUp; ++round)
        useEverySubFactory(nullptr);
    const auto runRounds = [&] {
        for (int round = 0; round < kRounds && !HasFatalFailure(); ++round)
            useEverySubFactory(nullptr);
    };
    const long start = leastOverAStretch();
    runRounds();
    const long middle = leastOverAStretch();
    runRounds();
    const long end = leastOverAStretch();
    if (!kUnderAddressSanitizer) {
        EXPECT_LT(std::min(middle - start, end - middle), 1024)
            << "bytes kept over " << kRounds + kStretch << " rounds, in each of two";
    }
}

TEST(Lifetime, GivesBackTheGpuMemoryOfEveryFactory) {
    const auto gpu = createValidatedDevice();
    useEverySubFactory(gpu.get());
    const uint64 before = gpu->statistics().allocatedBytes;
    // The driver's own heap comes and goes with its threads, so here the GPU's memory is counted instead.
    for (int round = 0; round < 100 && !HasFatalFailure(); ++round)
        useEverySubFactory(gpu.get());
    EXPECT_EQ(gpu->statistics().allocatedBytes, before);
}

/// What a host may still hold when it quits: nothing here is ever released.
struct LiveObjects {
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IPtr<IBitmap> bitmap = adopt(factory->getBitmapFactory()->createBitmap({8, 8}));
    IPtr<IDrawDevice> device = adopt(factory->createOffscreenDrawDevice(bitmap.get()));
    IPtr<IBitmapPixelAccessor> pixels = adopt(bitmap->lockPixels(0));
    IPtr<IFontFace> font = adopt(factory->getFontCollection()->getDescription(0)->createFont(12, kBold));
    IPtr<MTLDevice> gpu = createValidatedDevice();
    IPtr<IMetalTexture> backBuffer =
        adopt(query<IMetalFactory>(factory)->createBackBufferTexture(gpu.get(), 8, 8, MTLPixelFormatBGRA8Unorm));
    IPtr<IDrawDevice> gpuDevice = adopt(query<IMetalFactory>(factory)->createDrawDevice(backBuffer.get(), 1));
};

TEST(Lifetime, ExitsCleanlyWithLiveObjectsAndAFrameOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const auto* const live = new LiveObjects;
            if (!live->gpuDevice || !live->font || !live->pixels)
                std::exit(2);
            query<IMetalDrawDevice>(live->gpuDevice)->beginFrame();
            live->gpuDevice->drawString(u"Bye", {0, 0, 8, 8}, live->font.get(), kRed, kLeft);
            live->device->drawEllipse({0, 0, 8, 8}, kFill);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Korvalune::Testing
