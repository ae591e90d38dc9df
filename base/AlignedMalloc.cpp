#include "base/AlignedMalloc.h"

#include <cstdlib>
#include <cstring>

namespace Korvalune {

// The address that malloc gave is stored right before the aligned one.

void* alignedMalloc(uint32 size, uint32 alignment) {
    if (alignment < 2 || alignment % 2 != 0)
        throw "alignedMalloc called with wrong alignment parameter";
    const size_t slack = alignment + sizeof(void*);
    auto* start = static_cast<uint8*>(std::malloc(size + slack));
    if (!start)
        throw "Not enough memory!";
    uint8* aligned = start + slack - reinterpret_cast<uintptr_t>(start + slack) % alignment;
    std::memcpy(aligned - sizeof start, &start, sizeof start);
    return aligned;
}

bool alignedFree(void* memory) {
    if (memory) {
        void* start = nullptr;
        std::memcpy(&start, static_cast<uint8*>(memory) - sizeof start, sizeof start);
        std::free(start);
    }
    return true;
}

} // namespace Korvalune
