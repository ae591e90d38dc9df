/*
 * Draws one scene that uses every command and compares the pixels however the drawing reaches the
 * device: directly, through a recorder, from live draw data, or from XML that was written and
 * loaded again. The fixture's helpers form that chain: record fills a recorder, drawDataOf or
 * xmlOf takes the content out, load reads it back, and play draws it. onQuartz and frame supply a
 * CPU or GPU device and return the finished picture. Pictures are compared exactly, but only
 * within the same backend.
 */
#include "graphics/IDrawRecorder.h"
#include "tests/graphics/metal/MetalCanvas.h"
#include "tests/support/Concurrently.h"
#include "tests/support/EveryCommand.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <gtest/gtest.h>

#include <set>

namespace Korvalune::Testing {
namespace {

// Serves as width and height of the GPU canvas, so the scene has to be square.
constexpr auto kSide = static_cast<uint32>(EveryCommandScene::kSize.width);

/// Recordings of the scene, made over one device and handed on in every way a host can.
class SceneReplay : public testing::Test {
protected:
    IDrawRecorderFactory& recorders() const { return *factory->getDrawRecorderFactory(); }

    // With recordOnly the commands are kept but don't reach the target; otherwise the target is
    // drawn on at the same time.
    IPtr<IDrawRecorder> record(IDrawDevice& target, bool recordOnly = false) const {
        auto recorder = adopt(recorders().createRecorder(&target, factory.get(), EveryCommandScene::kSize, recordOnly));
        scene.draw(*recorder);
        return recorder;
    }

    IPtr<IDrawData> drawDataOf(IDrawRecorder& recorder) const {
        // The create calls hand over a reference, which adopt takes without adding another.
        auto data = adopt(recorders().createDrawData());
        EXPECT_EQ(recorder.getDrawData(data.get(), codecs.get()), resultOk);
        return data;
    }

    std::string xmlOf(IDrawRecorder& recorder) const {
        const auto stream = makeOwned<HostStream>();
        EXPECT_EQ(recorder.write(stream.get(), codecs.get()), resultOk);
        return stream->bytes;
    }

    IPtr<IDrawData> load(std::string xml) const {
        // Text that can't be read gives null, which callers check before they play it.
        return adopt(
            recorders().loadDrawData(makeOwned<HostStream>(std::move(xml)).get(), factory.get(), codecs.get()));
    }

    void play(IDrawDevice& device, IDrawData* data) const {
        EXPECT_EQ(adopt(recorders().createPlayer())->play(&device, data, IDrawPlayer::kAllCommands, 0), resultOk);
    }

    // Each call has a new canvas, so nothing drawn earlier can show through in the picture.
    Picture onQuartz(auto draw) const {
        const OffscreenCanvas canvas{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height, factory};
        draw(*canvas.device);
        return canvas.picture();
    }

    /// A GPU device of its own, on the test's factory.
    MetalCanvas onGpu() const { return MetalCanvas{MetalCanvas::Extent{kSide, kSide}, 1, factory}; }

    /// One frame of `draw` on the GPU device.
    static Picture frame(const MetalCanvas& gpu, auto draw) {
        return gpu.frame([&](const Canvas& canvas) { draw(*canvas.device); });
    }

    // The scene is built from the factory, so the factory must be declared first. Members are
    // destroyed in reverse, which also lets the factory go last.
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    EveryCommandScene scene{*factory};
    IPtr<HostCodecContext> codecs = makeOwned<HostCodecContext>();
};

TEST_F(SceneReplay, UsesEveryCommandAndResource) {
    const OffscreenCanvas canvas{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height, factory};
    const std::string xml = xmlOf(*record(*canvas.device));
    const auto data = load(xml);
    ASSERT_TRUE(data);
    std::set<std::string> kinds;
    for (uint32 i = 0; i < data->getCommandCount(); ++i) {
        const std::string text = adopt(data->getCommandDescription(i))->getText8();
        // A description starts with the type name and a space, as in "DrawLine [id=0, ...", so
        // cutting at the first space leaves the kind.
        kinds.insert(text.substr(0, text.find(' ')));
    }
    EXPECT_EQ(kinds.size(), 25u);
    // The space or bracket at the end of each text matters: "<Bitmap" alone would also match the
    // BitmapList that is present even when empty.
    for (const char* list :
         {"<Bitmap ", "<Font ", "<GraphicsPath>", "<Gradient>", "<FastLines>", "<FastRects>", "<LineStyleDesc "})
        EXPECT_NE(xml.find(list), std::string::npos) << list;
    // The masks' null path and null bitmap keep their places between the others.
    EXPECT_NE(xml.find("\t\t<Bitmap resID=\"1\" />\n\t\t<Bitmap resID=\"2\" data="), std::string::npos);
    EXPECT_NE(xml.find("\t\t<GraphicsPath resID=\"2\" />\n"), std::string::npos);
    // An empty path is told from the null one by a bare figure.
    EXPECT_NE(xml.find("\t\t<GraphicsPath resID=\"4\">\n\t\t\t<Figure />\n\t\t</GraphicsPath>\n"), std::string::npos);
}

TEST_F(SceneReplay, GivesTheSamePixelsInEveryWayOnTheCpu) {
    // The reference for this test: every other route has to match it pixel for pixel.
    const Picture direct = onQuartz([&](IDrawDevice& device) { scene.draw(device); });
    IPtr<IDrawRecorder> recorder;
    // The recorder is moved out of the lambda and used further down, when the canvas it was
    // recorded over is already gone.
    const Picture throughRecorder = onQuartz([&](IDrawDevice& device) { recorder = record(device); });
    EXPECT_TRUE(throughRecorder == direct);

    const auto data = drawDataOf(*recorder);
    EXPECT_TRUE(onQuartz([&](IDrawDevice& device) { play(device, data.get()); }) == direct);

    // The XML route also passes through the codecs and the number format, so a rounding loss there
    // would show up as a changed pixel.
    const auto loaded = load(xmlOf(*recorder));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(onQuartz([&](IDrawDevice& device) { play(device, loaded.get()); }) == direct);
    // A recording that only records gives the same file.
    const OffscreenCanvas untouched{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height, factory};
    EXPECT_EQ(xmlOf(*record(*untouched.device, true)), xmlOf(*recorder));
    // An empty ink rectangle shows that nothing reached the target device.
    EXPECT_EQ(untouched.picture().inkedBounds(), (VRect<double>{}));
}

TEST_F(SceneReplay, PlaysARecordingOfOneBackendOnTheOther) {
    const MetalCanvas gpu = onGpu();
    // CPU and GPU may rasterize the same scene differently, so each backend has its own reference.
    const Picture drawnOnGpu = frame(gpu, [&](IDrawDevice& device) { scene.draw(device); });
    const Picture onCpu = onQuartz([&](IDrawDevice& device) { scene.draw(device); });

    IPtr<IDrawRecorder> overCpu;
    // Only the recorder is wanted here, and the picture is dropped.
    onQuartz([&](IDrawDevice& device) { overCpu = record(device); });
    const auto fromCpu = load(xmlOf(*overCpu));
    EXPECT_TRUE(frame(gpu, [&](IDrawDevice& device) { play(device, fromCpu.get()); }) == drawnOnGpu);
    // The same recording without the detour through XML: live data made over a CPU device still
    // has to play on the GPU.
    const auto liveFromCpu = drawDataOf(*overCpu);
    EXPECT_TRUE(frame(gpu, [&](IDrawDevice& device) { play(device, liveFromCpu.get()); }) == drawnOnGpu);

    IPtr<IDrawRecorder> overGpu;
    EXPECT_TRUE(frame(gpu, [&](IDrawDevice& device) { overGpu = record(device); }) == drawnOnGpu);
    const auto fromGpu = load(xmlOf(*overGpu));
    EXPECT_TRUE(onQuartz([&](IDrawDevice& device) { play(device, fromGpu.get()); }) == onCpu);
}

TEST_F(SceneReplay, EightThreadsShareOneFactoryAndItsBitmapsConcurrently) {
    // Every thread has devices and recorders of its own; the factory and the scene's bitmaps are shared by all, and
    // half of the threads also upload those bitmaps to GPU devices of their own.
    const Picture direct = onQuartz([&](IDrawDevice& device) { scene.draw(device); });
    const Picture directOnGpu = frame(onGpu(), [&](IDrawDevice& device) { scene.draw(device); });
    concurrently(8, [&](int index) {
        // The second round meets bitmaps that other threads may already be using, after this
        // thread has released its first devices.
        for (int round = 0; round < 2; ++round) {
            IPtr<IDrawRecorder> recorder;
            onQuartz([&](IDrawDevice& device) { recorder = record(device); });
            const auto loaded = load(xmlOf(*recorder));
            EXPECT_TRUE(onQuartz([&](IDrawDevice& device) { play(device, loaded.get()); }) == direct);
            if (index % 2 == 0) {
                // The canvas is made inside the loop, so each round uploads the bitmaps to a new
                // device.
                const MetalCanvas gpu = onGpu();
                EXPECT_TRUE(frame(gpu, [&](IDrawDevice& device) { play(device, loaded.get()); }) == directOnGpu);
            }
        }
    });
}

} // namespace
} // namespace Korvalune::Testing
