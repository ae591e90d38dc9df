#pragma once

#include "platform/foundation/CFBase.h"

// Arrays and dictionaries hold a reference on each value and key; keys are compared with CFEqual.

KORVALUNE_OPAQUE_HANDLE(CFArray);
using CFArrayRef = const CFArray*;
using CFMutableArrayRef = CFArray*;

KORVALUNE_C_API CFTypeID CFArrayGetTypeID();
KORVALUNE_C_API CFArrayRef CFArrayCreate(CFAllocatorRef, const CFTypeRef* values, CFIndex count);
KORVALUNE_C_API CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity);
/// False, with the array unchanged, when there is no memory.
KORVALUNE_C_API bool CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value);
KORVALUNE_C_API CFIndex CFArrayGetCount(CFArrayRef array);
/// Null for an index out of range.
KORVALUNE_C_API CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

KORVALUNE_OPAQUE_HANDLE(CFDictionary);
using CFDictionaryRef = const CFDictionary*;
using CFMutableDictionaryRef = CFDictionary*;

KORVALUNE_C_API CFTypeID CFDictionaryGetTypeID();
KORVALUNE_C_API CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const CFTypeRef* keys, const CFTypeRef* values,
                                                   CFIndex count);
KORVALUNE_C_API CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity);
/// Add leaves a key that is present alone, Set replaces its value. Both answer false when there is no memory.
KORVALUNE_C_API bool CFDictionaryAddValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
KORVALUNE_C_API bool CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
/// Null when the key is absent or the dictionary is null.
KORVALUNE_C_API CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);

/// An integer or a real number. It also serves where Foundation takes an `NSNumber`.
KORVALUNE_OPAQUE_HANDLE(CFNumber);
using CFNumberRef = const CFNumber*;

enum CFNumberType { kCFNumberSInt32Type, kCFNumberSInt64Type, kCFNumberDoubleType };

KORVALUNE_C_API CFTypeID CFNumberGetTypeID();
KORVALUNE_C_API CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value);
/// Stores the nearest value of the type; false when that is not the number itself.
KORVALUNE_C_API bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);
