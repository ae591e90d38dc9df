/*
 * Times video frame updates and bitmap redraws against plain references. registerComparisons pairs
 * two functions per comparison: updateFrames against copyFrames for five pixel formats, then
 * drawFrames with a bitmap against drawFrames with a rectangle. Both sides of a frame comparison
 * build their input with framesOf and step through it in the same order, so they move the same
 * bytes. The setup stays outside the timed loops.
 */
#include "bench/support/Comparison.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IMetal.h"
#include "graphics/ITexture.h"
#include "platform/gpu/MTLCommands.h"
#include "platform/gpu/MTLDevice.h"

#include <cstring>
#include <memory>
#include <semaphore>
#include <vector>

namespace Korvalune::Bench {
namespace {

using namespace Graphics;
using ITexture2 = IDrawDeviceTextureV2::ITexture2;

// Both sizes are even, so the halved chroma planes in Frame lose no row or column. A 4:2:0 frame
// takes 1920 * 1080 * 1.5 = 3,110,400 bytes, and sixteen of them about 50 MB.
constexpr uint32 kVideoWidth = 1920, kVideoHeight = 1080;
/// A player hands over frames that a decoder has just written, not the one frame again: this many, which together
/// outgrow the processor's caches, take turns on both sides.
constexpr size_t kFrameCount = 16;

struct Gpu {
    // Members are destroyed in reverse order, so the factory lets go before the device does.
    IPtr<MTLDevice> device = adopt(MTLCreateSystemDefaultDevice());
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
};

/// A frame's planes in the host's memory, rows without padding, filled with something other than zero.
struct Frame;
using Frames = std::vector<std::unique_ptr<const Frame>>;

struct Frame {
    // Only the layout's width and height are read. Packed formats use one plane at two bytes per
    // pixel, bi-planar uses two planes and the rest use three. For bi-planar 1920x1080, plane 0 is
    // 1920x1080 with one byte per pixel, and plane 1 is 960x540 with two, so both have rows of
    // 1920 bytes.
    Frame(PixelFormat format, const TextureDescription& layout) {
        const bool packed = format == kPackedGBGR422 || format == kPackedBGRG422;
        const uint32 planeCount = packed ? 1 : format == kBiPlanar420 ? 2 : 3;
        for (uint32 plane = 0; plane < planeCount; ++plane) {
            const uint32 pixelSize = packed || (plane == 1 && planeCount == 2) ? 2 : 1;
            const uint32 width = plane == 0 || format == kPlanar444 ? layout.width : layout.width / 2;
            const uint32 height =
                plane == 0 || format == kPlanar444 || format == kPlanar422 ? layout.height : layout.height / 2;
            // The planes are filled with 0x40, 0x70 and 0xA0 in turn. The buffer must have its
            // final size before the next line stores its address.
            memory[plane].assign(size_t{width} * pixelSize * height, static_cast<uint8>(0x40 + 0x30 * plane));
            planes.push_back({plane, pixelSize, uint64{width} * pixelSize, memory[plane].data(), width, height});
        }
    }

    // The plane descriptions point into this object's own buffers, so a copied description would
    // still refer to the source's memory.
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Planes that the format lacks are empty vectors and add nothing to the sum.
    size_t bytes() const { return memory[0].size() + memory[1].size() + memory[2].size(); }

    std::vector<uint8> memory[3];
    std::vector<PlaneDescription> planes;
};

Frames framesOf(PixelFormat format, const TextureDescription& layout) {
    Frames frames;
    for (size_t i = 0; i < kFrameCount; ++i)
        frames.push_back(std::make_unique<const Frame>(format, layout));
    return frames;
}

// Times updatePlanes together with the submission of a command buffer and the wait for the one
// before it.
void updateFrames(benchmark::State& state, PixelFormat format) {
    const Gpu gpu;
    const auto textures = query<IMetalMemoryTextureFactory>(gpu.factory);
    TextureDescription layout{};
    textures->getTextureDescription(gpu.device.get(), kVideoWidth, kVideoHeight, format, 0, layout);
    const auto texture = query<ITexture2>(adopt(textures->createTexture(gpu.device.get(), layout)));
    const Frames frames = framesOf(format, layout);
    const int32 whole[] = {0, 0, kVideoWidth, kVideoHeight};
    if (!texture)
        return state.SkipWithError("no GPU");
    // Each frame is handed to the GPU, and the next one waits for it, as with a draw device's one frame in flight.
    const auto queue = gpu.device->newCommandQueue();
    // The count starts at one, so the first pass goes straight through. From then on each acquire
    // waits for the completion handler of the previous pass.
    std::counting_semaphore<1> done{1};
    size_t next = 0;
    for (auto _ : state) {
        // This has to come before updatePlanes, so that the texture is not rewritten until the
        // previous command buffer has completed.
        done.acquire();
        const Frame& frame = *frames[next++ % kFrameCount];
        if (texture->updatePlanes(frame.planes.data(), int32(frame.planes.size()), whole) != resultOk)
            state.SkipWithError("the frame was not taken");
        const auto commands = queue->commandBuffer();
        commands->addCompletedHandler([&] { done.release(); });
        commands->commit();
    }
    // The last handler still refers to the semaphore on this stack frame. Returning without this
    // wait could destroy it before the release.
    done.acquire();
}

void copyFrames(benchmark::State& state, PixelFormat format) {
    TextureDescription layout{kVideoWidth, kVideoHeight};
    const Frames frames = framesOf(format, layout);
    // Into one place, as ours goes into one texture.
    std::vector<uint8> copy(frames[0]->bytes());
    size_t next = 0;
    for (auto _ : state) {
        const Frame& frame = *frames[next++ % kFrameCount];
        // The planes are packed end to end: memcpy returns its destination, and adding the plane's
        // size gives the start of the next one. The buffer is sized from the first frame, which
        // fits since all frames share a format and size.
        uint8* end = copy.data();
        for (const auto& plane : frame.memory)
            end = static_cast<uint8*>(std::memcpy(end, plane.data(), plane.size())) + plane.size();
        benchmark::ClobberMemory();
    }
}

/// A frame of a Metal device that draws a picture: from a bitmap, or, for the reference, a rectangle of its size.
void drawFrames(benchmark::State& state, bool bitmap) {
    constexpr double kSide = 512;
    const Gpu gpu;
    const auto metal = query<IMetalFactory>(gpu.factory);
    const auto target = adopt(metal->createBackBufferTexture(gpu.device.get(), kSide, kSide, MTLPixelFormatBGRA8Unorm));
    const auto device = adopt(metal->createDrawDevice(target.get(), 1));
    const auto frames = query<IMetalDrawDevice>(device);
    const auto picture = adopt(gpu.factory->getBitmapFactory()->createBitmap({kSide, kSide}));
    device->setBrushColor(0xFF336699);
    const auto draw = [&] {
        frames->beginFrame();
        if (bitmap)
            device->drawBitmap(picture.get(), {0, 0, kSide, kSide}, {}, 1);
        else
            device->drawRect({0, 0, kSide, kSide}, kFill);
        frames->endFrame(nullptr);
    };
    // One frame is drawn before the counter is read, so the bitmap's first upload counts neither
    // in the time nor in the check after the loop.
    draw();
    const uint64 uploads = gpu.device->statistics().textureUploads;
    for (auto _ : state)
        draw();
    if (gpu.device->statistics().textureUploads != uploads)
        state.SkipWithError("an unchanged bitmap was uploaded again");
}

} // namespace

void registerComparisons() {
    const std::pair<PixelFormat, const char*> formats[] = {{kBiPlanar420, "bi-planar 4:2:0"},
                                                           {kPlanar420, "planar 4:2:0"},
                                                           {kPlanar422, "planar 4:2:2"},
                                                           {kPlanar444, "planar 4:4:4"},
                                                           {kPackedGBGR422, "packed 4:2:2"}};
    // The lambdas capture the format by value, as the array ends with this function.
    for (const auto& [format, name] : formats) {
        compare(
            std::string{"1080p "} + name + " frame update vs memcpy", timesAsLong(2),
            [format](benchmark::State& state) { updateFrames(state, format); },
            [format](benchmark::State& state) { copyFrames(state, format); });
    }
    compare(
        "frame with an unchanged 512 px bitmap vs a rectangle", timesAsLong(),
        [](benchmark::State& state) { drawFrames(state, true); },
        [](benchmark::State& state) { drawFrames(state, false); });
}

} // namespace Korvalune::Bench
