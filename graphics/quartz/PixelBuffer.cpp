#include "graphics/quartz/PixelBuffer.h"

#include "platform/foundation/Guarded.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace Korvalune::Graphics {
namespace {

/// From this size on a block is a mapping of its own, whose zeros cost nothing until they are touched.
constexpr size_t kMappedSize = 4 * 1024 * 1024;

uint8* allocateZeroed(size_t size) {
    void* block = nullptr;
    if (size < kMappedSize) {
        if (posix_memalign(&block, static_cast<size_t>(sysconf(_SC_PAGESIZE)), size) != 0)
            return nullptr;
        return static_cast<uint8*>(std::memset(block, 0, size));
    }
    block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Faulting a large bitmap in by small pages takes longer than filling it.
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return static_cast<uint8*>(block);
}

} // namespace

IPtr<PixelBuffer> PixelBuffer::create(size_t size) noexcept {
    auto buffer = guarded([&] { return adopt(new PixelBuffer{size}); });
    return buffer && buffer->block ? buffer : nullptr;
}

PixelBuffer::PixelBuffer(size_t size) : blockSize(size), block(allocateZeroed(size)) {}

PixelBuffer::~PixelBuffer() {
    if (blockSize < kMappedSize)
        std::free(block);
    else if (block)
        munmap(block, blockSize);
}

IPtr<CGDataProvider> PixelBuffer::createProvider() {
    const auto releaseBuffer = [](void* info, const void*, size_t) { static_cast<PixelBuffer*>(info)->release(); };
    auto provider = adopt(CGDataProviderCreateWithData(this, block, blockSize, releaseBuffer));
    if (provider)
        addRef();
    return provider;
}

} // namespace Korvalune::Graphics
