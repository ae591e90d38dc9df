/*
 * Checks where the memory pools place their blocks, how they reuse freed ones and whether threads
 * ever share one. For the chunk allocator the positions are compared as offsets from the start of
 * its first block, which makes headers, splitting and merging visible. The concurrent test fills
 * memory with a byte for each thread and reads it back before freeing it.
 */
#include "base/AlignedMalloc.h"
#include "base/FBlockAllocator.h"
#include "base/FObjectBlockPool.h"
#include "base/FixedBlockFreeList.h"
#include "base/FixedObjectPool.h"
#include "tests/support/Concurrently.h"

#include <gmock/gmock.h>

#include <set>

namespace Korvalune {
namespace {

TEST(FBlockAllocator, ReusesSplitsAndMergesFreeChunks) {
    // Each chunk takes 12 bytes more than its payload: 100 bytes at offset 12 put the next payload
    // at 12 + 112 = 124. After a free of 100, a request for 30 uses 42 of the 112 bytes, and the
    // remaining 70 hold exactly 58 more. A request for 50 would leave 50 bytes, which are not
    // split off. Three freed chunks of 22 bytes do not become one of 66, so 40 bytes go behind
    // them at 66 + 12 = 78.
    const struct {
        const char* what;
        std::vector<uint32> freed, requests;
        std::vector<ptrdiff_t> offsets;
    } cases[] = {
        {"packs", {}, {100, 101, 1}, {12, 124, 237}},   {"splits", {100}, {30, 58}, {12, 54}},
        {"hands out whole", {100}, {50, 1}, {12, 124}}, {"merges a pair", {20, 20}, {30, 1}, {12, 76}},
        {"merges no three", {10, 10, 10}, {40}, {78}},
    };
    for (const auto& [what, freed, requests, offsets] : cases) {
        FBlockAllocator allocator(8192);
        std::vector<void*> payloads;
        for (const uint32 size : freed)
            payloads.push_back(allocator.allocate(size));
        for (void* payload : payloads)
            allocator.free(payload);
        std::vector<ptrdiff_t> found;
        for (const uint32 size : requests) {
            const auto* payload = static_cast<uint8*>(allocator.allocate(size));
            found.push_back(payload - allocator.getBlocks().at(0).data);
        }
        EXPECT_EQ(found, offsets) << what;
    }
}

TEST(FBlockAllocator, MakesBlocksThatHoldTheRequestAndItsHeader) {
    // Block sizes are powers of two that also hold the 12 extra bytes: 8 + 12 does not fit into 16
    // and makes 32, while 1 + 12 fits into 16. A block can be larger than necessary, as 5000 bytes
    // get 16384.
    const struct {
        uint32 blockSize, request, made;
    } cases[] = {{8192, 4096, 8192}, {8192, 5000, 16384}, {8192, 20000, 65536}, {16, 8, 32}, {0, 1, 16}};
    for (const auto& [blockSize, request, made] : cases) {
        FBlockAllocator allocator(blockSize);
        // Writing every payload to its end would damage a neighbouring header if chunks
        // overlapped.
        for (int i = 0; i < 4; ++i)
            std::memset(allocator.allocate(request), 0xFF, request);
        for (const auto& block : allocator.getBlocks())
            EXPECT_EQ(block.size, made) << blockSize << " " << request;
    }
    FBlockAllocator allocator(8192);
    // Adding 12 to 0xFFFFFFFF wraps to 11 in 32 bits, so such sizes must be refused before they
    // are added up.
    for (const uint32 size : {0u, 0x7FFFFFF0u, 0xFFFFFFFFu})
        EXPECT_EQ(allocator.allocate(size), nullptr);
}

/// Each thread fills what it holds with its own byte, so memory that is handed out twice shows.
void expectExclusiveMemory(auto& pool, auto allocate) {
    // Must not exceed the element size given to the pools below, which is 13 as well.
    constexpr size_t kSize = 13;
    concurrently(4, [&](int thread) {
        for (int round = 0; round < 50; ++round) {
            std::vector<void*> held;
            for (int i = 0; i < 20; ++i)
                held.push_back(std::memset(allocate(kSize), thread, kSize));
            for (void* memory : held) {
                EXPECT_EQ(std::string(static_cast<char*>(memory), kSize),
                          std::string(kSize, static_cast<char>(thread)));
                pool.free(memory);
            }
        }
    });
}

TEST(Pools, ServeConcurrentThreads) {
    FBlockAllocator allocator(256);
    expectExclusiveMemory(allocator, [&](uint32 size) { return allocator.allocate(size); });
    FObjectBlockPool blockPool(13);
    expectExclusiveMemory(blockPool, [&](uint32) { return blockPool.allocate(); });
    FixedBlockFreeList freeList(8, 13);
    expectExclusiveMemory(freeList, [&](uint32) { return freeList.allocate(); });
    FixedObjectPool objectPool(7, 13);
    expectExclusiveMemory(objectPool, [&](uint32) { return objectPool.allocate(); });
}

TEST(Pools, HandOutInOrderAndReuseTheLastFreed) {
    const auto check = [](auto&& pool, size_t count) {
        auto* first = static_cast<uint8*>(pool.allocate());
        EXPECT_EQ(pool.allocate(), first + 8);
        std::set<void*> more;
        for (size_t i = 0; i < count; ++i)
            more.insert(std::memset(pool.allocate(), 0, 8));
        // The set drops duplicates, so a block handed out twice makes it smaller than count.
        EXPECT_EQ(more.size(), count);
        pool.free(first + 8);
        pool.free(first);
        EXPECT_EQ(pool.allocate(), first);
        EXPECT_EQ(pool.allocate(), first + 8);
    };
    // 65540 is more than 16 bits can count.
    check(FObjectBlockPool(8), 65540);
    check(FixedObjectPool(3, 8), 10);
}

TEST(AlignedMalloc, AlignsOrThrows) {
    // An alignment need not be a power of two, as 6 shows, but 3 and 0 are refused.
    for (const uint32 alignment : {2, 6, 16, 4096}) {
        void* memory = std::memset(alignedMalloc(100, alignment), 0, 100);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % alignment, 0u);
        EXPECT_TRUE(alignedFree(memory));
    }
    EXPECT_TRUE(alignedFree(nullptr));
    // The exception is a plain character pointer, which a handler for std::exception does not
    // catch.
    EXPECT_THROW(alignedMalloc(100, 3), const char*);
    EXPECT_THROW(alignedMalloc(100, 0), const char*);
}

} // namespace
} // namespace Korvalune
