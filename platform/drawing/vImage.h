#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <cstdint>

// Any thread may convert buffers that no other thread writes meanwhile. Each call answers `kvImageNoError` or one of
// the errors below, and then leaves the destination as it was.

using vImagePixelCount = unsigned long;
using vImage_Error = long;
using vImage_Flags = uint32_t;

struct vImage_Buffer {
    void* data;
    vImagePixelCount height;
    vImagePixelCount width;
    size_t rowBytes;
};

enum : vImage_Flags { kvImageNoFlags = 0 };
enum : vImage_Error {
    kvImageNoError = 0,
    kvImageNullPointerArgument = -1,
    kvImageInvalidRowBytes = -2,
    kvImageRoiLargerThanInputBuffer = -3,
};

// Each call fills `destination` from `source`, which may be the same memory. Only the place of alpha matters, not the
// order of the colours. Unpremultiplying and premultiplying again gives back every valid pixel exactly.

KORVALUNE_C_API vImage_Error vImagePremultiplyData_ARGB8888(const vImage_Buffer* source,
                                                            const vImage_Buffer* destination, vImage_Flags flags);
KORVALUNE_C_API vImage_Error vImagePremultiplyData_RGBA8888(const vImage_Buffer* source,
                                                            const vImage_Buffer* destination, vImage_Flags flags);
KORVALUNE_C_API vImage_Error vImageUnpremultiplyData_ARGB8888(const vImage_Buffer* source,
                                                              const vImage_Buffer* destination, vImage_Flags flags);
KORVALUNE_C_API vImage_Error vImageUnpremultiplyData_RGBA8888(const vImage_Buffer* source,
                                                              const vImage_Buffer* destination, vImage_Flags flags);
