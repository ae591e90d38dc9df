/*
 * Draws the panel on the GPU and checks it against the CPU's picture. drawPanelOnGpu renders into
 * a texture, reads it back, saves it, then loads panel-cpu.png from the same folder, which must
 * already be there. compare counts the pixels that disagree, and too large a share of them throws.
 * Without a device or a Metal factory the step prints a note and returns normally.
 */
#include "examples/DemoGpu.h"

#include "examples/Host.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Demo {
namespace {

constexpr uint32 kWidth = static_cast<uint32>(ControlPanel::kSize.width);
constexpr uint32 kHeight = static_cast<uint32>(ControlPanel::kSize.height);

using Pixels = std::vector<uint32>;

// Copies row by row into a tightly packed array, as the locked bitmap gives an address for each
// row and its rows need not be adjacent. The bitmap must be at least kWidth by kHeight.
Pixels pixelsOf(IBitmap& bitmap) {
    Pixels pixels(size_t{kWidth} * kHeight);
    const auto access = adopt(bitmap.lockPixels(IBitmap::kLockPremultiplied));
    for (uint32 y = 0; y < kHeight; ++y)
        std::memcpy(&pixels[size_t{y} * kWidth], access->getAddress(y), kWidth * sizeof(uint32));
    return pixels;
}

IPtr<IBitmap> bitmapOf(IFactory& factory, const Pixels& pixels) {
    auto bitmap = adopt(factory.getBitmapFactory()->createBitmap(ControlPanel::kSize));
    const auto access = adopt(bitmap->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
    for (uint32 y = 0; y < kHeight; ++y)
        std::memcpy(access->getAddress(y), &pixels[size_t{y} * kWidth], kWidth * sizeof(uint32));
    return bitmap;
}

// Gives the largest gap in any one channel, not the sum: 0xFF102030 and 0xFF142020 differ by 4, 0
// and 16, so the result is 16. The casts to int let a channel difference go below zero before abs.
int difference(uint32 a, uint32 b) {
    int largest = 0;
    for (const int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

/// The backends place and antialias edges differently: the GPU draws lines as plain geometry and large text from a
/// distance field, the CPU covers both exactly. A pixel agrees when it is close to the CPU's pixel at its place or next
/// to it.
constexpr int kLevels = 16;
// Of the panel's 640 * 360 = 230,400 pixels, 460 may stay unmatched; 461 are too many.
constexpr double kUnmatchedPercent = 0.2;

// The unmatched pixels are a subset of the differing ones, which are counted by comparing the same
// place only.
struct Agreement {
    size_t pixels, differing, unmatched;
};

Agreement compare(const Pixels& drawn, const Pixels& expected) {
    Agreement agreement{drawn.size(), 0, 0};
    for (uint32 y = 0; y < kHeight; ++y) {
        for (uint32 x = 0; x < kWidth; ++x) {
            const uint32 pixel = drawn[size_t{y} * kWidth + x];
            if (difference(pixel, expected[size_t{y} * kWidth + x]) <= kLevels)
                continue;
            ++agreement.differing;
            bool near = false;
            // The bounds keep the search inside the picture, and testing for zero first stops the
            // unsigned subtraction from wrapping. An inner pixel is compared with nine expected
            // ones, a corner pixel with four.
            for (uint32 row = y > 0 ? y - 1 : 0; row <= std::min(kHeight - 1, y + 1); ++row) {
                for (uint32 column = x > 0 ? x - 1 : 0; column <= std::min(kWidth - 1, x + 1); ++column)
                    near = near || difference(pixel, expected[size_t{row} * kWidth + column]) <= kLevels;
            }
            agreement.unmatched += !near;
        }
    }
    return agreement;
}

} // namespace

void drawPanelOnGpu(IFactory& factory, const ControlPanel& panel, const std::filesystem::path& folder,
                    const SavePicture& save) {
    const auto gpu = adopt(MTLCreateSystemDefaultDevice());
    const auto metal = query<IMetalFactory>(&factory);
    if (!gpu || !metal) {
        std::printf("No %s: the panel is drawn on the CPU only.\n", gpu ? "Metal factory" : "Vulkan driver");
        return;
    }
    const auto target = adopt(metal->createBackBufferTexture(gpu.get(), kWidth, kHeight, MTLPixelFormatBGRA8Unorm));
    const auto device = adopt(metal->createDrawDevice(target.get(), 1));
    const auto frames = query<IMetalDrawDevice>(device);
    if (!frames || frames->beginFrame() != resultOk)
        throw std::runtime_error("could not begin a frame on the GPU");
    panel.draw(*device);
    // The pixels are read only after endFrame has succeeded. Rows are packed, 640 * 4 = 2560 bytes
    // apart, as compare and bitmapOf expect.
    Pixels drawn(size_t{kWidth} * kHeight);
    if (frames->endFrame(nullptr) != resultOk ||
        !korvaluneReadTexture(target->getTexture(), drawn.data(), kWidth * sizeof(uint32)))
        throw std::runtime_error("could not draw the panel on the GPU");
    // Saved ahead of the comparison, so the picture is on disk even when the check below throws.
    save(bitmapOf(factory, drawn).get(), folder / "panel-gpu.png");
    // The factory keeps a device's pipelines until it is told that the device is done with.
    metal->releaseDevice(gpu.get());

    const auto path = makeOwned<FilePath>(folder / "panel-cpu.png");
    const auto cpu = adopt(factory.getBitmapFactory()->loadFromFile(path.get()));
    if (!cpu)
        throw std::runtime_error("could not read panel-cpu.png");
    const Agreement agreement = compare(drawn, pixelsOf(*cpu));
    std::printf("GPU and CPU panels: %.3f%% of pixels within %d levels of a CPU pixel at most one pixel away "
                "(at least %.1f%% required); %.3f%% differ in place, along the edges of lines and text that the "
                "backends antialias differently.\n",
                100 - 100.0 * agreement.unmatched / agreement.pixels, kLevels, 100 - kUnmatchedPercent,
                100.0 * agreement.differing / agreement.pixels);
    if (100.0 * agreement.unmatched / agreement.pixels > kUnmatchedPercent)
        throw std::runtime_error("the GPU panel does not agree with the CPU panel");
}

} // namespace Demo
