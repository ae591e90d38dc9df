#include "graphics/ITexture.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Korvalune::Testing {
namespace {

using ITexture = IDrawDeviceTextureV2::ITexture;

constexpr uint32 kSide = 64;
constexpr uint32 kTile = 16;

/// A BGRA memory texture of the device, with the host's view of its memory.
struct HostTexture {
    HostTexture(IDrawDevice* device, uint32 width, uint32 height) {
        const auto textures = query<IDrawDeviceTextureV2>(device);
        EXPECT_EQ(textures->getTextureDescription(width, height, kBGRA, 0, layout), resultOk);
        ITexture* made = nullptr;
        EXPECT_EQ(textures->createTexture(layout, &made), resultOk);
        texture = adopt(made);
        if (texture && texture->lock(&memory, &size) == resultOk)
            texture->unlock();
    }

    /// Writes while the texture is locked, as a host should.
    void paint(Color color) {
        void* address = nullptr;
        uint64 length = 0;
        ASSERT_EQ(texture->lock(&address, &length), resultOk);
        write(color);
        EXPECT_EQ(texture->unlock(), resultOk);
    }

    void write(Color color) {
        for (uint32 y = 0; y < layout.height; ++y)
            std::fill_n(reinterpret_cast<Color*>(static_cast<uint8*>(memory) + layout.bytesPerRow * y), layout.width,
                        color);
    }

    Color first() const { return *static_cast<const Color*>(memory); }
    uint8* end() const { return static_cast<uint8*>(memory) + size; }

    TextureDescription layout{};
    IPtr<ITexture> texture;
    void* memory = nullptr;
    uint64 size = 0;
};

Picture drawTiles(const MetalCanvas& canvas, std::initializer_list<const HostTexture*> tiles) {
    return canvas.frame([&](const Canvas&) {
        canvas->clearRect({0, 0, kSide, kSide});
        double x = 0;
        for (const HostTexture* tile : tiles) {
            const VRect<double> source{0, 0, double(tile->layout.width), double(tile->layout.height)};
            EXPECT_EQ(canvas.as<IDrawDeviceTextureV2>()->drawTexture(
                          tile->texture.get(), source, {x, 0, source.width, source.height}, 1, nullptr, nullptr),
                      resultOk);
            x += source.width;
        }
    });
}

TEST(TextureHeap, CutsSmallTexturesOneAfterAnotherAndHandsItsChunksToTheNextDevice) {
    MetalCanvas canvas{kSide};
    // A chunk holds a BGRA picture of the target, rows aligned to 256 bytes: 16384 bytes here. Strips of a quarter of
    // that fill it three times short of its end, and the fourth starts another chunk.
    TextureDescription layout{};
    canvas.as<IDrawDeviceTextureV2>()->getTextureDescription(kTile, 1, kBGRA, 0, layout);
    const uint32 stripHeight = 4096 / layout.bytesPerRow;
    const Color colors[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<HostTexture> tiles;
    for (const Color color : colors) {
        tiles.emplace_back(canvas.device.get(), kTile, stripHeight).paint(color);
        ASSERT_TRUE(tiles.back().texture);
    }
    EXPECT_EQ(tiles[1].memory, tiles[0].end());
    EXPECT_EQ(tiles[2].memory, tiles[1].end());
    EXPECT_NE(tiles[3].memory, tiles[2].end());
    const Picture picture = drawTiles(canvas, {&tiles[0], &tiles[1], &tiles[2], &tiles[3]});
    for (uint32 i = 0; i < std::size(colors); ++i)
        EXPECT_EQ(picture.at(i * kTile + kTile / 2, stripHeight - 1), colors[i]) << i;

    // Writing into a texture that is not locked and then unlocking it still shows the pixels.
    tiles[0].write(kBlack);
    EXPECT_EQ(tiles[0].texture->unlock(), resultFalse);
    EXPECT_EQ(drawTiles(canvas, {&tiles[0]}).at(1, 1), kBlack);

    // The next device on the same back buffer cuts from the same chunks, in their order, without clearing them.
    std::vector<void*> chunks{tiles[0].memory, tiles[3].memory};
    tiles.clear();
    canvas.device = adopt(query<IMetalFactory>(canvas.factory)->createDrawDevice(canvas.target.get(), 1));
    for (int i = 0; i < 4; ++i)
        tiles.emplace_back(canvas.device.get(), kTile, stripHeight);
    EXPECT_EQ(tiles[0].memory, chunks[0]);
    EXPECT_EQ(tiles[0].first(), kBlack);
    EXPECT_EQ(tiles[3].memory, chunks[1]);
    EXPECT_EQ(tiles[3].first(), kWhite);

    // A texture too large for the chunks has memory of its own.
    HostTexture large{canvas.device.get(), kSide, 100};
    ASSERT_TRUE(large.texture);
    large.paint(kGreen);
    EXPECT_EQ(drawTiles(canvas, {&large}).at(kSide - 1, kSide - 1), kGreen);

    // After the target has grown, the spare chunks are too small for a picture of it, and are not cut from.
    tiles.clear();
    canvas.device = nullptr;
    ASSERT_EQ(canvas.target->resize(2 * kSide, 2 * kSide), resultOk);
    canvas.device = adopt(query<IMetalFactory>(canvas.factory)->createDrawDevice(canvas.target.get(), 1));
    HostTexture grown{canvas.device.get(), 2 * kSide, 2 * kSide - 10};
    ASSERT_TRUE(grown.texture);
    EXPECT_TRUE(std::ranges::find(chunks, grown.memory) == chunks.end());
    grown.paint(kBlue);
    EXPECT_EQ(drawTiles(canvas, {&grown}).at(2 * kSide - 1, 2 * kSide - 11), kBlue);
}

TEST(TextureHeap, ReleasesChunksThatComeBackAfterTheirBackBuffer) {
    const auto metal = query<IMetalFactory>(adopt(createGraphicsFactory("default")));
    const auto gpu = createValidatedDevice();
    const auto targetAndDevice = [&] {
        auto target = adopt(metal->createBackBufferTexture(gpu.get(), kSide, kSide, MTLPixelFormatBGRA8Unorm));
        return std::pair{target, adopt(metal->createDrawDevice(target.get(), 1))};
    };
    auto [target, device] = targetAndDevice();
    auto kept = std::make_unique<HostTexture>(device.get(), kTile, kTile);
    kept->paint(kRed);
    const void* oldTarget = target.get();
    device = nullptr;
    target = nullptr;
    kept = nullptr;

    // Whether or not a new back buffer lands where the old one was, it gets fresh memory.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto [newTarget, newDevice] = targetAndDevice();
        const HostTexture fresh{newDevice.get(), kTile, kTile};
        EXPECT_EQ(fresh.first(), 0u) << (newTarget.get() == oldTarget ? "at the old address" : "elsewhere");
    }
}

struct Releases {
    void note(ITexture* texture) {
        TextureDescription description{};
        texture->getDescription(description);
        const std::lock_guard lock{mutex};
        widths.push_back(description.width);
        changed.notify_all();
    }

    std::vector<uint32> wait(size_t count) {
        std::unique_lock lock{mutex};
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return widths.size() >= count; });
        return widths;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32> widths;
};

TEST(MemoryTexture, StaysAliveUntilItsReleaseCallbackHasRun) {
    const MetalCanvas canvas{kSide};
    const auto textures = canvas.as<IDrawDeviceTextureV2>();
    const auto release = [](ITexture* texture, void* context) { static_cast<Releases*>(context)->note(texture); };
    Releases releases;

    // Made on another GPU: refused, and its callback is never called.
    const auto otherGpu = adopt(MTLCreateSystemDefaultDevice());
    TextureDescription layout{};
    const auto memoryTextures = query<IMetalMemoryTextureFactory>(canvas.factory);
    memoryTextures->getTextureDescription(otherGpu.get(), kTile, kTile, kBGRA, 0, layout);
    const auto foreign = adopt(memoryTextures->createTexture(otherGpu.get(), layout));
    ASSERT_TRUE(foreign);

    Picture drawn = canvas.frame([&](const Canvas&) {
        const VRect<double> whole{0, 0, kTile, kTile};
        EXPECT_EQ(textures->drawTexture(foreign.get(), whole, whole, 1, release, &releases), resultInvalidArgument);
        HostTexture tile{canvas.device.get(), kTile, kTile};
        tile.paint(kGreen);
        EXPECT_EQ(textures->drawTexture(tile.texture.get(), whole, whole, 1, release, &releases), resultOk);
        // The host lets go of its texture while the frame still draws it.
    });
    EXPECT_EQ(drawn.at(kTile - 1, kTile - 1), kGreen);
    EXPECT_EQ(releases.wait(1), std::vector{kTile});
    // Callbacks run frame by frame: once the next frame's has run, a wrongly queued one would have too.
    canvas.frame([&](const Canvas&) {
        const HostTexture next{canvas.device.get(), kTile / 2, kTile / 2};
        const VRect<double> whole{0, 0, kTile / 2, kTile / 2};
        EXPECT_EQ(textures->drawTexture(next.texture.get(), whole, whole, 1, release, &releases), resultOk);
    });
    EXPECT_EQ(releases.wait(2), (std::vector{kTile, kTile / 2}));
}

TEST(MemoryTexture, IsReleasedOnceWhenItsDeviceGoesBeforeItsFrame) {
    MetalCanvas canvas{kSide};
    Releases releases;
    {
        const HostTexture tile{canvas.device.get(), kTile, kTile};
        const VRect<double> whole{0, 0, kTile, kTile};
        // Between frames nothing is drawn, and the callback waits for the next frame, which never comes.
        EXPECT_EQ(canvas.as<IDrawDeviceTextureV2>()->drawTexture(
                      tile.texture.get(), whole, whole, 1,
                      [](ITexture* texture, void* context) { static_cast<Releases*>(context)->note(texture); },
                      &releases),
                  resultOk);
    }
    EXPECT_TRUE(releases.widths.empty());
    canvas.device = nullptr;
    EXPECT_EQ(releases.wait(1), std::vector{kTile});
}

TEST(MemoryTexture, PlacesAPartFromTheBottomOfTheTarget) {
    const MetalCanvas canvas{kSide};
    HostTexture quadrants{canvas.device.get(), 2 * kTile, 2 * kTile};
    void* memory = nullptr;
    uint64 size = 0;
    ASSERT_EQ(quadrants.texture->lock(&memory, &size), resultOk);
    for (uint32 y = 0; y < 2 * kTile; ++y) {
        auto* row = reinterpret_cast<Color*>(static_cast<uint8*>(quadrants.memory) + quadrants.layout.bytesPerRow * y);
        for (uint32 x = 0; x < 2 * kTile; ++x)
            row[x] = y < kTile ? (x < kTile ? kRed : kGreen) : (x < kTile ? kBlue : kWhite);
    }
    ASSERT_EQ(quadrants.texture->unlock(), resultOk);
    const auto draw = [&](const VRect<double>& source, const VRect<double>& dest) {
        return canvas
            .frame([&](const Canvas&) {
                canvas->clearRect({0, 0, kSide, kSide});
                canvas.as<IDrawDeviceTextureV2>()->drawTexture(quadrants.texture.get(), source, dest, 1, nullptr,
                                                               nullptr);
            })
            .inkedBounds();
    };
    // The whole texture moves against the source's origin, down by its y.
    EXPECT_EQ(draw({2, 3, 2 * kTile, 2 * kTile}, {10, 10, 2 * kTile, 2 * kTile}),
              (VRect<double>{8, 13, 2 * kTile, 2 * kTile}));
    // A part lands at the target's height less the destination's y and the part's height.
    const VRect<double> quarter{0, 0, kTile, kTile};
    EXPECT_EQ(draw(quarter, {8, 4, kTile, kTile}), (VRect<double>{8, kSide - 4 - kTile, kTile, kTile}));
    const Picture part = canvas.frame([&](const Canvas&) {
        canvas->clearRect({0, 0, kSide, kSide});
        canvas.as<IDrawDeviceTextureV2>()->drawTexture(quadrants.texture.get(), {kTile, 0, kTile, kTile},
                                                       {0, 0, kTile, kTile}, 1, nullptr, nullptr);
    });
    EXPECT_EQ(part.at(kTile / 2, kSide - kTile / 2), kGreen);
}

} // namespace
} // namespace Korvalune::Testing
