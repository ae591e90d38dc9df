/*
 * Exercises textures, buffers, shader libraries and command buffers on a validated device. Pixels
 * are written with replaceRegion, through a buffer or by a blit, then read back with readPixels
 * and compared. Calls with impossible sizes, regions or data must return a false or null result,
 * which the tests check beside the working ones.
 */
#include "tests/support/ValidatedGpu.h"

#include <gmock/gmock.h>

#include <thread>

namespace Korvalune::Testing {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(GpuTextures, StartAsZeroInMemoryThatWasUsedBefore) {
    const auto device = createValidatedDevice();
    const std::vector<uint32_t> white(16, 0xFFFFFFFF);
    // Each round fills its texture with white and releases it, so a later round may get the same
    // memory and must still read zeros.
    for (int round = 0; round < 3; ++round) {
        const auto texture = device->newTextureWithDescriptor({.width = 4, .height = 4});
        EXPECT_THAT(readPixels(texture.get()), Each(0u));
        ASSERT_TRUE(texture->replaceRegion({{}, {4, 4}}, white.data(), 16));
        EXPECT_EQ(readPixels(texture.get()), white);
        // Starting at x = 1, four pixels end at 5, past the width of 4.
        EXPECT_FALSE(texture->replaceRegion({{1, 0}, {4, 4}}, white.data(), 16));
    }
    EXPECT_FALSE(device->newTextureWithDescriptor({.width = 0}));
    // Cut to 32 bits this width would be 0, so the check has to see the full size.
    EXPECT_FALSE(device->newTextureWithDescriptor({.width = size_t{1} << 32}));
}

TEST(GpuTextures, ThousandsShareOneAllocationAndKeepTheirPixels) {
    const auto device = createValidatedDevice();
    // Taken after the device is made, so that only allocations caused by the textures count.
    const uint64_t before = device->statistics().memoryAllocations;
    std::vector<IPtr<MTLTexture>> textures;
    for (uint32_t value = 0; value < 2000; ++value) {
        textures.push_back(device->newTextureWithDescriptor({}));
        ASSERT_TRUE(textures.back()->replaceRegion({{}, {1, 1}}, &value, 4));
    }
    // Every texture holds its own index as its pixel, so two that overlap in memory would show.
    // The step of 97 reads back 21 of the 2000.
    for (uint32_t value = 0; value < textures.size(); value += 97)
        EXPECT_THAT(readPixels(textures[value].get()), ElementsAre(value));
    EXPECT_LE(device->statistics().memoryAllocations - before, 2u);
}

TEST(GpuTextures, OverABufferShowItsModifiedRanges) {
    const auto device = createValidatedDevice();
    const auto buffer = device->newBufferWithLength(64, MTLResourceStorageModeManaged);
    // Offset 32 with 16 bytes per row puts the two rows at bytes 32 and 48, which are words 8 and
    // 12. A third row would start at byte 64, the end of the buffer.
    const auto texture = buffer->newTextureWithDescriptor({.width = 1, .height = 2}, 32, 16);
    auto* words = static_cast<uint32_t*>(buffer->contents());
    words[8] = 7;
    words[12] = 9;
    // The buffer is managed, so writes by the CPU have to be announced before the GPU is sure to
    // see them.
    buffer->didModifyRange(32, 32);
    EXPECT_THAT(readPixels(texture.get()), ElementsAre(7, 9));
    EXPECT_FALSE(buffer->newTextureWithDescriptor({.width = 1, .height = 3}, 32, 16));
}

TEST(GpuLibraries, RefuseDamagedContainers) {
    const auto device = createValidatedDevice();
    const std::string name(32, 'f');
    // The last input gives its length, 8, because a plain literal would stop at its first zero
    // byte.
    for (const std::string& bytes : {std::string{}, std::string{"KVSLshort"}, "KVSL" + name + "\x7c\x7f\x7f\x7f",
                                     "KVSL" + name + std::string{"\4\0\0\0text", 8}}) {
        // New for each input, so a message left by one cannot pass for the next.
        std::string error;
        EXPECT_FALSE(device->newLibraryWithData(std::as_bytes(std::span{bytes}), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(GpuConcurrency, WorkRunsInCommitOrderAndHandlersMayCommit) {
    const auto device = createValidatedDevice();
    const auto queue = device->newCommandQueue();
    const auto middle = device->newTextureWithDescriptor({});
    const auto last = device->newTextureWithDescriptor({});
    // Made and encoded before `first` but committed after it. If creation order counted, it would
    // copy the zeros of `middle`.
    const auto second = queue->commandBuffer();
    second->blitCommandEncoder()->copyFromTexture(middle.get(), {{}, {1, 1}}, last.get(), {});
    const auto first = queue->commandBuffer();
    {
        // Only the command buffer keeps this one alive.
        const auto source = device->newTextureWithDescriptor({});
        const uint32_t pixel = 0x12345678;
        source->replaceRegion({{}, {1, 1}}, &pixel, 4);
        first->blitCommandEncoder()->copyFromTexture(source.get(), {{}, {1, 1}}, middle.get(), {});
    }
    // Starts as this thread's id, so the check at the end also fails when the handler never ran.
    std::thread::id handlerThread = std::this_thread::get_id();
    // The id is stored before `second` is committed, so it is set by the time the pixel copied by
    // `second` can be read.
    first->addCompletedHandler([&] {
        handlerThread = std::this_thread::get_id();
        second->commit();
    });
    first->commit();
    EXPECT_THAT(readPixels(last.get()), ElementsAre(0x12345678));
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

} // namespace
} // namespace Korvalune::Testing
