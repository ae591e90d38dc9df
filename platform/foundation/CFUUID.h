#pragma once

#include "platform/foundation/CFBase.h"

// Ownership as everywhere in the platform layer (see CFBase.h). UUIDs are immutable and may be used on any thread.

KORVALUNE_OPAQUE_HANDLE(CFUUID);
using CFUUIDRef = const CFUUID*;

struct CFUUIDBytes {
    uint8_t bytes[16];
};

/// A random UUID (version 4); null when the system has no randomness to give.
KORVALUNE_C_API CFUUIDRef CFUUIDCreate(CFAllocatorRef);
KORVALUNE_C_API CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
