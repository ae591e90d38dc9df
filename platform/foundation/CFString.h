#pragma once

#include "platform/foundation/CFBase.h"

/// UTF-16 text. It also serves where Foundation takes an `NSString`.
KORVALUNE_OPAQUE_HANDLE(CFString);
using CFStringRef = const CFString*;
using CFMutableStringRef = CFString*;
using NSString = const CFString;

enum CFStringEncoding : uint32_t {
    kCFStringEncodingMacRoman,
    kCFStringEncodingMacCentralEurRoman,
    kCFStringEncodingWindowsLatin1,
    kCFStringEncodingShiftJIS_X0213,
    kCFStringEncodingASCII,
    kCFStringEncodingUTF8,
    kCFStringEncodingUnicode,
};

/// Null when the text is null or is not valid in the encoding.
KORVALUNE_C_API CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding);
KORVALUNE_C_API CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* characters, CFIndex length);

KORVALUNE_C_API CFIndex CFStringGetLength(CFStringRef string);
KORVALUNE_C_API void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
/// The string's own code units, not terminated; never null for a string that is not empty.
KORVALUNE_C_API const UniChar* CFStringGetCharactersPtr(CFStringRef string);
/// False when the text and its terminator do not fit, or cannot be written in the encoding.
KORVALUNE_C_API bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding);
KORVALUNE_C_API CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
