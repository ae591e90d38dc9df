#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/IPtr.h"

#include <cstdint>

// Ownership throughout the platform layer: a call named Create or Copy, and an operation named new, create or copy,
// hands out a reference that the caller releases; everything else is borrowed. Counts may be changed, and immutable
// objects read, from any thread.

using CFIndex = long;
using CFOptionFlags = unsigned long;
using UniChar = char16_t;

struct CFRange {
    CFIndex location;
    CFIndex length;
};

constexpr CFIndex kCFNotFound = -1;

/// Says who frees the memory given to a NoCopy call: the new object (with `free`), or nobody.
enum CFAllocatorRef { kCFAllocatorDefault, kCFAllocatorNull };

KORVALUNE_C_API CFIndex CFGetRetainCount(CFTypeRef object);

/// Strings and numbers are equal by value, other objects by identity.
KORVALUNE_C_API bool CFEqual(CFTypeRef a, CFTypeRef b);

/// Tells the kinds of object apart, as the type calls such as `CFStringGetTypeID` name them; 0 for null.
using CFTypeID = uintptr_t;
KORVALUNE_C_API CFTypeID CFGetTypeID(CFTypeRef object);
