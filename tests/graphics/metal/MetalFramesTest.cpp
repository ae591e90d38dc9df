/*
 * Tests how long frames, devices and their contexts live: a device released in mid-frame,
 * references dropped while the GPU may still work, overlapping frames, several threads, and a
 * process that exits with everything alive. Completion is watched through a handler that lives on
 * the stack of the test, so its calls and references must be settled before the test returns.
 * Reading the pixels back comes before those counts are checked.
 */
#include "graphics/IFastBatches.h"
#include "tests/graphics/metal/MetalCanvas.h"
#include "tests/support/Concurrently.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace Korvalune::Testing {
namespace {

/// A host's handler: counts its calls and notes the thread of the last one.
class CountingHandler final : public IFrameCompletionHandler {
public:
    // Offers no other interface, and clears the caller's pointer so that no stale value is left in
    // it.
    ResultCode queryInterface(const UidBytes&, void** obj) override {
        if (obj)
            *obj = nullptr;
        return resultNoInterface;
    }
    // The references are only counted and nothing is deleted, as the handler is a local variable.
    // It starts at 1, so a final 1 means that every reference taken was given back.
    uint32 addRef() override { return ++references; }
    uint32 release() override { return --references; }
    void onFrameCompleted() override {
        // Stored before the count goes up, so whoever sees the new count also sees the thread that
        // belongs to it.
        thread = std::this_thread::get_id();
        ++calls;
    }

    // Atomic because the callback runs on another thread than the test that reads these.
    std::atomic<uint32> references{1};
    std::atomic<int> calls{0};
    std::atomic<std::thread::id> thread;
};

IPtr<IDrawDevice> newDevice(IFactory2* factory, IMetalTexture* target, float scale = 1) {
    return adopt(query<IMetalFactory>(factory)->createDrawDevice(target, scale));
}

TEST(MetalFrames, ADeviceReleasedInMidFrameLeavesTheBackBufferToTheNext) {
    const MetalCanvas canvas{4};
    auto first = newDevice(canvas.factory.get(), canvas.target.get());
    ASSERT_EQ(query<IMetalDrawDevice>(first)->beginFrame(), resultOk);
    first->setBrushColor(kRed);
    first->drawRect({0, 0, 4, 4}, kFill);
    // Drops the device without an endFrame, so its red square is never committed.
    first = nullptr;
    // The frame that was never committed gives the back buffer back; waiting for it would never end.
    const Picture picture = canvas.frame([](const Canvas& drawn) { drawn.fill({0, 0, 2, 4}, kBlue); });
    EXPECT_EQ(picture.at(0, 0), kBlue);
    // The blue fill covers only columns 0 and 1, so red from the abandoned frame would show in
    // column 3.
    EXPECT_EQ(picture.at(3, 0), 0u) << "the abandoned frame reached the texture";
    // With no frame open the answer is resultFalse even for a null drawable; the same arguments
    // inside a frame give resultInvalidArgument.
    EXPECT_EQ(query<IMetalDrawDevice>(canvas.device)->finalBlit(nullptr, nullptr), resultFalse);
}

TEST(MetalFrames, ContextLivesOnWithItsDevicesAndFramesInFlight) {
    auto factory = adopt(createGraphicsFactory("default"));
    const auto gpu = createValidatedDevice();
    const auto metal = query<IMetalFactory>(factory);
    const auto target = adopt(metal->createBackBufferTexture(gpu.get(), 8, 8, MTLPixelFormatBGRA8Unorm));
    auto device = newDevice(factory.get(), target.get());
    // The device and the target were made before this call and have to go on drawing after it.
    EXPECT_EQ(metal->releaseDevice(gpu.get()), resultOk);
    factory = nullptr;
    CountingHandler handler;
    // Two colours tell the frames apart: the corner pixel lies outside the ellipse, so green there
    // means that the second frame was the last to land.
    for (const Color color : {kRed, kGreen}) {
        ASSERT_EQ(query<IMetalDrawDevice>(device)->beginFrame(), resultOk);
        device->setBrushColor(color);
        device->drawRect({0, 0, 8, 8}, kFill);
        device->drawEllipse({1, 1, 6, 6}, kFrame);
        ASSERT_EQ(query<IMetalDrawDevice>(device)->endFrame(&handler), resultOk);
    }
    // The last reference goes while the frame may still be on the GPU.
    device = nullptr;
    EXPECT_EQ(readPixels(target->getTexture()).at(0), kGreen);
    // There is no wait here, so both calls must have arrived by the time the device was released
    // and the pixels were read.
    EXPECT_EQ(handler.calls, 2);
    EXPECT_NE(handler.thread.load(), std::this_thread::get_id());
    EXPECT_EQ(handler.references, 1u);
}

TEST(MetalFrames, PrivateTexturesHaveContextsOfTheirOwn) {
    const MetalCanvas shared{4};
    const auto metal = query<IMetalFactory2>(shared.factory);
    auto own = adopt(metal->createMetalTextureNonShared(shared.gpu.get(), 4, 4, MTLPixelFormatBGRA8Unorm));
    ASSERT_TRUE(own);
    // A width of 0 gives null, so there is no reference to adopt.
    EXPECT_FALSE(metal->createMetalTextureNonShared(shared.gpu.get(), 0, 4, MTLPixelFormatBGRA8Unorm));
    const auto device = newDevice(shared.factory.get(), own.get());
    ASSERT_TRUE(device);
    // The two frames overlap, and only the private texture is drawn with four samples.
    query<IMetalDebugDrawDevice>(device)->setAntialiasing(true);
    shared.as<IMetalDebugDrawDevice>()->setAntialiasing(false);
    const auto frames = query<IMetalDrawDevice>(device);
    const auto square = [](IDrawDevice& target) {
        const auto rects = adopt(target.createFastRects(1));
        // The half-pixel offset makes the two modes differ. Of the four sample positions in
        // MetalCanvas.h only (0.625, 0.875) lies inside the square for pixel (0, 0), so a quarter
        // of it is covered, while a single sample gives whole pixels.
        rects->addRect({0.5, 0.5, 2, 2});
        target.setBrushColor(kRed);
        target.drawFastRects(rects.get(), kFill);
    };
    ASSERT_EQ(frames->beginFrame(), resultOk);
    // A complete frame of the shared context runs while the private one is open, so a setting or a
    // command that leaked between them would show in the pixels.
    const Picture plain = shared.frame([&](const Canvas& canvas) { square(*canvas.device); });
    square(*device);
    // The wrapper goes first; its context stays for the device that draws with it.
    const auto texture = share(own->getTexture());
    own = nullptr;
    ASSERT_EQ(frames->endFrame(nullptr), resultOk);
    shared.as<IMetalDebugDrawDevice>()->setAntialiasing(true);
    // The shared target still shows the plain square and is cleared first; the private texture was
    // drawn on just once.
    const Picture smooth = shared.frame([&](const Canvas& canvas) {
        canvas->clearRect({0, 0, 4, 4});
        square(*canvas.device);
    });
    EXPECT_NE(smooth.pixels, plain.pixels);
    // The private frame, though begun before the other and ended without its wrapper, must match a
    // four-sample frame drawn alone.
    EXPECT_EQ(readPixels(texture.get()), smooth.pixels);
}

/// Draws frames into a texture of its own and presents them, while the completion handlers run.
void drawFrames(IFactory2* factory, MTLDevice* gpu, bool ownContext, int count) {
    // The target, device, layer and handler belong to one thread; the factory and the GPU device
    // are shared by all of them.
    const auto target = adopt(
        ownContext ? query<IMetalFactory2>(factory)->createMetalTextureNonShared(gpu, 8, 8, MTLPixelFormatBGRA8Unorm)
                   : query<IMetalFactory>(factory)->createBackBufferTexture(gpu, 8, 8, MTLPixelFormatBGRA8Unorm));
    const auto device = newDevice(factory, target.get());
    const auto frames = query<IMetalDrawDevice>(device);
    const auto layer = adopt(korvaluneCreateMetalLayer(gpu, nullptr, 8, 8));
    CountingHandler handler;
    for (int frame = 0; frame < count; ++frame) {
        ASSERT_EQ(frames->beginFrame(), resultOk);
        // The frame number goes into the low bits of an opaque colour, so the last of 40 frames
        // fills with 0xFF000027.
        device->setBrushColor(0xFF000000 | frame);
        device->drawRect({0, 0, 8, 8}, kFill);
        device->drawEllipse({1, 1, 6, 6}, kFillAndFrame);
        // The answer is ignored; a null bitmap must leave the rest of the frame to be drawn as
        // usual.
        device->drawBitmap(nullptr, {}, {}, 1);
        // Small batches come from one pool that every thread shares.
        const auto lines = adopt(device->createFastLines(4));
        lines->addLine({1, 7}, {7, 1});
        device->drawFastLines(lines.get());
        const auto drawable = layer->nextDrawable();
        // Odd frames end by presenting and even ones by endFrame, and both ways have to call the
        // handler exactly once.
        ASSERT_EQ(frame % 2 ? frames->finalBlit(drawable.get(), &handler) : frames->endFrame(&handler), resultOk);
    }
    // An empty frame without a handler keeps the picture of the frame before and adds no call. The
    // corner pixel is outside the ellipse and off the line, so it shows the plain fill.
    ASSERT_EQ(frames->beginFrame(), resultOk);
    ASSERT_EQ(frames->endFrame(nullptr), resultOk);
    EXPECT_EQ(readPixels(target->getTexture()).at(0), 0xFF000000 | (count - 1));
    EXPECT_EQ(handler.calls, count);
}

TEST(MetalConcurrency, ThreadsDrawPresentAndTearDownWhileHandlersRun) {
    const auto factory = adopt(createGraphicsFactory("default"));
    const auto gpu = createValidatedDevice();
    // One thread on the device's shared context, the others on contexts of their own.
    concurrently(3, [&](int index) { drawFrames(factory.get(), gpu.get(), index > 0, 40); });
}

/// A host that ends without letting go of anything, with frames and uploads still on the GPU.
[[noreturn]] void exitWithLiveObjects() {
    const auto gpu = createValidatedDevice();
    // Messages of the validation layer go where the parent reads them.
    const VkDebugUtilsMessengerCreateInfoEXT info{
        .sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
        .messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
        .messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT,
        .pfnUserCallback = [](auto, auto, const auto* data, void*) -> VkBool32 {
            // The prefix is what the parent's matcher looks for in the error output, so the two
            // strings must stay the same.
            std::fprintf(stderr, "validation: %s\n", data->pMessage);
            // VK_FALSE lets the Vulkan call that raised the message carry on.
            return VK_FALSE;
        }};
    auto* instance = static_cast<VkInstance>(korvaluneGetVulkanInstance(gpu.get()));
    VkDebugUtilsMessengerEXT messenger;
    // The function belongs to an extension, so it is looked up through the instance before it is
    // called.
    reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"))(instance, &info, nullptr, &messenger);

    auto* factory = createGraphicsFactory("default");
    // Detaching gives up the smart pointer's ownership, so no destructor releases the object.
    auto* metal = query<IMetalFactory>(factory).detach();
    auto* target = metal->createBackBufferTexture(gpu.get(), 64, 64, MTLPixelFormatBGRA8Unorm);
    auto* device = metal->createDrawDevice(target, 2);
    auto* frames = query<IMetalDrawDevice>(device).detach();
    auto* layer = korvaluneCreateMetalLayer(gpu.get(), nullptr, 128, 128);
    auto* font = factory->getFontCollection()->findFamily(u"DejaVu Sans")->createFont(12, kRegular);
    CAMetalDrawable* drawables[3];
    for (int frame = 0; frame < 3; ++frame) {
        frames->beginFrame();
        // The height grows from 20 to 22 over the three frames, so each one draws a different
        // ellipse.
        device->drawEllipse({1, 1, 30, 20.0 + frame}, kFillAndFrame);
        device->drawString(u"Left running", {0, 0, 64, 64}, font, kBlue, kLeft);
        drawables[frame] = layer->nextDrawable().detach();
        frames->finalBlit(drawables[frame], nullptr);
    }
    // The fourth frame is left open on purpose, so the process ends with recorded commands that
    // were never committed.
    frames->beginFrame();
    device->drawRect({0, 0, 8, 8}, kFill);
    // Everything is still reachable from here when the process ends.
    [[maybe_unused]] volatile const void* held[] = {factory, metal, target, device, frames, layer, font, drawables};
    // Runs the exit handlers and the destructors of static objects but does not unwind this stack,
    // so even gpu keeps its reference while they run.
    std::exit(0);
}

TEST(MetalTeardown, AProcessExitsCleanlyWithObjectsAndFramesStillAlive) {
    // In this style the child starts the test program afresh and does not carry on from a bare
    // fork, which would copy only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child ends with code 0 and its error output has no line from the
    // messenger, messages during the exit included.
    EXPECT_EXIT(exitWithLiveObjects(), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("validation:")));
}

} // namespace
} // namespace Korvalune::Testing
