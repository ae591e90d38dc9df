#include "bench/support/Comparison.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFont.h"
#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"

#include <stdexcept>

namespace Korvalune::Bench {
namespace {

using namespace Graphics;

constexpr uint32 kSide = 512;
/// Draws encoded between two frames, which are committed outside the timing.
constexpr int kDrawsPerFrame = 2000;
constexpr int kDrawsPerIteration = 100;

/// A Metal device on a back buffer, with a frame open while it draws.
class GpuTarget {
public:
    GpuTarget() {
        if (!gpu || !metal)
            throw std::runtime_error("no GPU");
        target = adopt(metal->createBackBufferTexture(gpu.get(), kSide, kSide, MTLPixelFormatBGRA8Unorm));
        device = adopt(metal->createDrawDevice(target.get(), 1));
        font = adopt(factory->getFontCollection()->findFamily(u"DejaVu Sans")->createFont(30, kRegular));
        frames = query<IMetalDrawDevice>(device);
        // The timer counts the process's time, and with a software GPU that would be mostly the GPU's: the scissor
        // keeps its share small, while every draw is still encoded.
        device->setClip({0, 0, 1, 1});
    }

    static GpuTarget& shared() {
        static GpuTarget target;
        return target;
    }

    /// Times `draw`, which encodes one draw, over frames of many draws.
    template <typename Draw>
    void run(benchmark::State& state, Draw draw) {
        // The first draw makes what later ones reuse: the atlas, its glyphs and the mesh.
        frames->beginFrame();
        draw(0);
        frames->endFrame(nullptr);
        frames->beginFrame();
        int drawn = 0;
        for (auto _ : state) {
            for (int i = 0; i < kDrawsPerIteration; ++i)
                draw(i);
            if ((drawn += kDrawsPerIteration) >= kDrawsPerFrame) {
                state.PauseTiming();
                frames->endFrame(nullptr);
                frames->beginFrame();
                drawn = 0;
                state.ResumeTiming();
            }
        }
        frames->endFrame(nullptr);
    }

    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IPtr<IMetalFactory> metal = query<IMetalFactory>(factory);
    IPtr<MTLDevice> gpu = adopt(MTLCreateSystemDefaultDevice());
    IPtr<IMetalTexture> target;
    IPtr<IDrawDevice> device;
    IPtr<IFontFace> font;
    IPtr<IMetalDrawDevice> frames;
};

} // namespace

void registerComparisons() {
    compare(
        "cached 30 px label against a filled rectangle, per draw", timesAsLong(3),
        [](benchmark::State& state) {
            GpuTarget& target = GpuTarget::shared();
            target.run(state, [&](int i) {
                target.device->drawString(u"Cached label", {10.0 + i % 7, 10.0 + i % 5 * 60, 400, 50},
                                          target.font.get(), 0xFF203040, kLeft);
            });
        },
        [](benchmark::State& state) {
            GpuTarget& target = GpuTarget::shared();
            target.device->setBrushColor(0xFF203040);
            target.run(state, [&](int i) {
                target.device->drawRect({10.0 + i % 7, 10.0 + i % 5 * 60, 180, 30}, kFill);
            });
        });
}

} // namespace Korvalune::Bench
