#pragma once

#include "base/Types.h"

namespace Korvalune {

/// Memory at a multiple of `alignment`, which is even and at least 2. A failure is thrown as a `const char*`.
void* alignedMalloc(uint32 size, uint32 alignment);

/// Ignores null; always answers true.
bool alignedFree(void* memory);

} // namespace Korvalune
