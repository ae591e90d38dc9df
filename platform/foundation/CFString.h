#pragma once

#include "platform/foundation/CFBase.h"

#include <cstdarg>

/// UTF-16 text. It also serves where Foundation takes an `NSString`.
KORVALUNE_OPAQUE_HANDLE(CFString);
using CFStringRef = const CFString*;
using CFMutableStringRef = CFString*;
using NSString = const CFString;

enum CFStringEncoding : uint32_t {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingMacCentralEurRoman = 29,
    kCFStringEncodingUnicode = 0x0100, ///< UTF-16 in the machine's byte order.
    kCFStringEncodingWindowsLatin1 = 0x0500,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingShiftJIS_X0213 = 0x0628,
    kCFStringEncodingUTF8 = 0x08000100,
};

KORVALUNE_C_API CFTypeID CFStringGetTypeID();

/// Null when the text is null or is not valid in the encoding.
KORVALUNE_C_API CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding);
KORVALUNE_C_API CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* characters, CFIndex length);
KORVALUNE_C_API CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const void* bytes, CFIndex size,
                                                    CFStringEncoding encoding);
/// The characters must stay as they are while the string lives. They are not freed when the call fails.
KORVALUNE_C_API CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef, const UniChar* characters,
                                                               CFIndex length, CFAllocatorRef deallocator);
/// The format is that of `printf`, without `%n` and numbered arguments. `%@` takes a `CFStringRef`, `%S` a terminated
/// UTF-16 text and `%C` a code unit.
KORVALUNE_C_API CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFStringRef format, va_list arguments);

KORVALUNE_C_API CFIndex CFStringGetLength(CFStringRef string);
KORVALUNE_C_API void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
/// The string's own code units, not terminated; never null for a string that is not empty.
KORVALUNE_C_API const UniChar* CFStringGetCharactersPtr(CFStringRef string);
/// False when the text and its terminator do not fit, or cannot be written in the encoding.
KORVALUNE_C_API bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding);
KORVALUNE_C_API CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
/// Converts whole characters until `maxSize` bytes are used, and answers the number of code units converted. A
/// character that the encoding lacks becomes `lossByte`, or ends the conversion when that is 0. A null buffer only
/// measures.
KORVALUNE_C_API CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding, char lossByte,
                                         void* buffer, CFIndex maxSize, CFIndex* usedSize);

enum CFComparisonResult { kCFCompareLessThan = -1, kCFCompareEqualTo, kCFCompareGreaterThan };
constexpr CFOptionFlags kCFCompareCaseInsensitive = 1;

KORVALUNE_C_API CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options);

// The calls that change a string answer false, and leave it as it was, when there is no memory.

KORVALUNE_C_API CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength);
/// A string that is changed in the caller's buffer for as long as it fits the capacity. Once it does not, it moves to
/// memory of its own and leaves the buffer alone.
KORVALUNE_C_API CFMutableStringRef CFStringCreateMutableWithExternalCharactersNoCopy(CFAllocatorRef,
                                                                                     UniChar* characters,
                                                                                     CFIndex length, CFIndex capacity,
                                                                                     CFAllocatorRef deallocator);

KORVALUNE_C_API bool CFStringAppendCharacters(CFMutableStringRef string, const UniChar* characters, CFIndex length);
/// Replaces every occurrence, from left to right.
KORVALUNE_C_API bool CFStringFindAndReplace(CFMutableStringRef string, CFStringRef target, CFStringRef replacement);
/// The full case mappings of no particular language; the string may grow.
KORVALUNE_C_API bool CFStringLowercase(CFMutableStringRef string);
KORVALUNE_C_API bool CFStringUppercase(CFMutableStringRef string);

enum CFStringNormalizationForm {
    kCFStringNormalizationFormD,
    kCFStringNormalizationFormKD,
    kCFStringNormalizationFormC,
    kCFStringNormalizationFormKC,
};

KORVALUNE_C_API bool CFStringNormalize(CFMutableStringRef string, CFStringNormalizationForm form);
