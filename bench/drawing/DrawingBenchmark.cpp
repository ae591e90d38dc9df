/*
 * Registers the drawing rows: scenes, dense scenes and host scenes from the shared bench support,
 * then a vImage round trip over a 4K buffer against memcpy.
 */
#include "bench/support/ContextPainter.h"
#include "bench/support/HostScenes.h"
#include "platform/drawing/vImage.h"

#include <cstring>

namespace Korvalune::Bench {
namespace {

using namespace Scenes;

void comparePremultiplying() {
    static constexpr size_t kColumns = 3840, kRows = 2160;
    // Alpha is the last byte in memory, 0x80, and no colour exceeds it, so nothing clips: 16
    // unpremultiplies to 32 and premultiplies back to 16. Each iteration therefore meets the same
    // pixels.
    static constexpr uint32_t kTranslucentPixel = 0x80402010;
    const auto roundTrip = [](benchmark::State& state) {
        std::vector<uint32_t> pixels(kColumns * kRows, kTranslucentPixel);
        // The height comes before the width here.
        const vImage_Buffer buffer{pixels.data(), kRows, kColumns, 4 * kColumns};
        for ([[maybe_unused]] auto iteration : state) {
            vImageUnpremultiplyData_RGBA8888(&buffer, &buffer, kvImageNoFlags);
            vImagePremultiplyData_RGBA8888(&buffer, &buffer, kvImageNoFlags);
        }
    };
    const auto copy = [](benchmark::State& state) {
        std::vector<uint32_t> from(kColumns * kRows, kTranslucentPixel), to(from);
        for ([[maybe_unused]] auto iteration : state) {
            benchmark::DoNotOptimize(std::memcpy(to.data(), from.data(), 4 * from.size()));
            // Keeps the compiler from dropping copies that nothing reads.
            benchmark::ClobberMemory();
        }
    };
    compare("unpremultiply and premultiply 4K, against memcpy", timesAsLong(3), roundTrip, copy);
}

} // namespace

void registerComparisons() {
    compareScenes<ContextPainter>(kOtherStarPens);
    compareDenseScenes<DenseContextPainter>();
    compareHostScenes();
    comparePremultiplying();
}

} // namespace Korvalune::Bench
