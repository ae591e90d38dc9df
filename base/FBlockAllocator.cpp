#include "base/FBlockAllocator.h"

namespace Korvalune {
namespace {

constexpr uint32 kHeaderSize = FBlockAllocator::kHeaderSize;
constexpr uint32 kChunkMagic = 0x40834779;

/// Packed, because a header follows the payload before it at any address.
struct [[gnu::packed, gnu::may_alias]] Chunk {
    uint32 magic;
    uint32 size; ///< Of the payload; 0 marks the untouched rest of a block.
    uint8 used;
    uint8 padding[3];

    static Chunk* at(uint8 * address) {
        return reinterpret_cast<Chunk*>(address);
    }

    static Chunk* startAt(uint8 * address, uint32 size) {
        Chunk* chunk = at(address);
        chunk->magic = kChunkMagic;
        chunk->size = size;
        chunk->used = 0;
        return chunk;
    }

    uint8* payload() {
        return reinterpret_cast<uint8*>(this) + kHeaderSize;
    }

    void* handOut() {
        used = 1;
        return payload();
    }
};

static_assert(sizeof(Chunk) == kHeaderSize && alignof(Chunk) == 1);

Chunk* findRoom(const FBlockAllocator::Block& block, uint32 size) {
    const uint32 need = size + kHeaderSize;
    Chunk* freeBefore = nullptr;
    for (uint64 offset = 0; offset + need <= block.size;) {
        Chunk* chunk = Chunk::at(block.data + offset);
        if (chunk->size == 0)
            return Chunk::startAt(block.data + offset, size);
        if (chunk->magic != kChunkMagic)
            break;
        const uint64 span = uint64{kHeaderSize} + chunk->size;
        if (chunk->used) {
            freeBefore = nullptr;
        } else if (chunk->size >= size) {
            if (chunk->size > 2 * need) {
                Chunk::startAt(chunk->payload() + size, chunk->size - need);
                chunk->size = size;
            }
            return chunk;
        } else if (freeBefore && freeBefore->size + span >= size) {
            freeBefore->size += span;
            return freeBefore;
        } else {
            freeBefore = chunk;
        }
        offset += span;
    }
    return nullptr;
}

} // namespace

FBlockAllocator::~FBlockAllocator() {
    for (const Block& block : blocks)
        delete[] block.data;
}

void* FBlockAllocator::allocate(uint32 size) {
    if (size == 0 || size > INT32_MAX - kHeaderSize)
        return nullptr;
    const std::lock_guard guard(lock);
    for (const Block& block : blocks) {
        if (Chunk* chunk = findRoom(block, size))
            return chunk->handOut();
    }
    uint8* data = addBlockFor(size);
    return data ? Chunk::startAt(data, size)->handOut() : nullptr;
}

void FBlockAllocator::free(void* payload) {
    if (!payload)
        return;
    const std::lock_guard guard(lock);
    if (Chunk* chunk = Chunk::at(static_cast<uint8*>(payload) - kHeaderSize); chunk->magic == kChunkMagic)
        chunk->used = 0;
}

uint8* FBlockAllocator::addBlockFor(uint32 size) {
    uint64 grown = std::max(blockSize, 1u);
    while (grown / 2 < size || grown < size + kHeaderSize)
        grown *= 2;
    if (grown > UINT32_MAX)
        return nullptr;
    auto data = std::make_unique<uint8[]>(grown);
    if (!blocks.add({static_cast<uint32>(grown), data.get()}))
        return nullptr;
    blockSize = static_cast<uint32>(grown);
    return data.release();
}

} // namespace Korvalune
