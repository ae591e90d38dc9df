/*
 * Converts texts between 8-bit code pages, UTF-16 and platform strings, with CoreFoundation doing
 * the coding. The two static converters work on plain buffers and, given a null destination,
 * answer the size to reserve. The conversions in place call them twice, first to size a fresh
 * string and then to fill it, and take over its buffer at the end. Going from one 8-bit encoding
 * to another leads through UTF-16.
 */
#include "base/TextSupport.h"

#include <cstring>

namespace Korvalune {
namespace {

// Written for a character that the target cannot hold. With a loss byte of 0, CoreFoundation would
// allow no substitution.
constexpr char8 kLossInWideText = ' ';
constexpr char8 kLossIn8BitText = '?';

CFStringEncoding encodingOf(uint32 codePage) {
    switch (codePage) {
    case kCodePageDefault:
    case kCodePageMacRoman:
        return kCFStringEncodingMacRoman;
    case kCodePageShiftJis:
        return kCFStringEncodingShiftJIS_X0213;
    case kCodePageWindowsLatin1:
        return kCFStringEncodingWindowsLatin1;
    case kCodePageMacCentralEurope:
        return kCFStringEncodingMacCentralEurRoman;
    case kCodePageUtf8:
        return kCFStringEncodingUTF8;
    default:
        // Any other code page is treated as ASCII.
        return kCFStringEncodingASCII;
    }
}

CFStringEncoding resolveEncoding(uint32 encoding, bool wide) {
    if (encoding != ConstString::kEncodingOfWidth)
        return static_cast<CFStringEncoding>(encoding);
    return wide ? kCFStringEncodingUnicode : kCFStringEncodingASCII;
}

CFStringNormalizationForm normalizationOf(int32 form) {
    switch (form) {
    case String::kFormC:
        return kCFStringNormalizationFormC;
    case String::kFormKC:
        return kCFStringNormalizationFormKC;
    case String::kFormKD:
        return kCFStringNormalizationFormKD;
    default:
        return kCFStringNormalizationFormD;
    }
}

/// Converts as much of the string as fits, and answers the bytes used.
CFIndex getBytes(CFStringRef string, CFStringEncoding encoding, char8 lossByte, void* dest, CFIndex size) {
    CFIndex used = 0;
    // With a null `dest`, CoreFoundation writes nothing and `used` becomes the number of bytes
    // needed.
    CFStringGetBytes(string, {0, CFStringGetLength(string)}, encoding, lossByte, dest, size, &used);
    return used;
}

IPtr<CFString> mutableCopyOf(const char16* characters, CFIndex length) {
    auto copy = adopt(CFStringCreateMutable(textAllocator, 0));
    return CFStringAppendCharacters(copy.get(), characters, length) ? copy : nullptr;
}

} // namespace

// The answer counts the terminator, so "abc" gives 4, with or without a destination. `destCount`
// does not count it: the destination needs room for `destCount` + 1 units, as the zero goes behind
// the last one converted.
int32 ConstString::multiByteToWideString(char16* dest, const char8* source, int32 destCount, uint32 codePage) {
    if (!source || !*source) {
        if (dest && destCount > 0)
            dest[0] = 0;
        return 0;
    }
    const auto string = adopt(CFStringCreateWithCString(textAllocator, source, encodingOf(codePage)));
    constexpr CFIndex kUnitSize = sizeof(char16);
    const CFIndex units =
        getBytes(string.get(), kCFStringEncodingUnicode, kLossInWideText, dest, destCount * kUnitSize) / kUnitSize;
    // The upper bound keeps `units` + 1 within an int32.
    if (units == 0 || units >= INT32_MAX)
        return 0;
    if (dest)
        dest[units] = 0;
    return static_cast<int32>(units + 1);
}

int32 ConstString::wideStringToMultiByte(char8* dest, const char16* source, int32 destCount, uint32 codePage) {
    if (!source)
        return 0;
    const TextView<char16> text(source);
    if (!dest) {
        // This is the most the encoding could need for so many units, not the exact size, and it
        // leaves out the terminator.
        const CFIndex size = CFStringGetMaximumSizeForEncoding(std::ssize(text), encodingOf(codePage));
        return size < INT32_MAX ? static_cast<int32>(size) : 0;
    }
    // As in the other direction, `dest` needs one byte more than `destCount`. The limit of
    // INT32_MAX - 1 leaves room for the + 1 in the answer.
    const CFIndex size = getBytes(borrowAsCFString(text).get(), encodingOf(codePage), kLossIn8BitText, dest,
                                  std::min(destCount, INT32_MAX - 1));
    dest[size] = 0;
    return size > 0 ? static_cast<int32>(size + 1) : 0;
}

CFStringRef ConstString::toCFStringRef(uint32 encoding, bool mutableCopy) const {
    const TextView<char16> units = characters<char16>();
    // UTF-16 units are copied directly, so `encoding` plays no part here. The caller owns the
    // detached string.
    if (wide && mutableCopy)
        return mutableCopyOf(units.data(), std::ssize(units)).detach();
    const TextView<char8> bytes =
        wide ? TextView<char8>(static_cast<const char8*>(buffer), units.size() * sizeof(char16))
             : terminated(characters<char8>());
    auto string =
        adopt(CFStringCreateWithBytes(textAllocator, bytes.data(), std::ssize(bytes), resolveEncoding(encoding, wide)));
    if (string && mutableCopy)
        return mutableCopyOf(CFStringGetCharactersPtr(string.get()), CFStringGetLength(string.get())).detach();
    return string.detach();
}

bool ConstString::matchesCFStringLength(int32 mode) const {
    const auto string = adopt(wide && mode == 0 ? toCFStringRef() : nullptr);
    return string && CFStringGetLength(string.get()) == len;
}

// The delegated constructor stores the bytes undecoded, and the body then decodes them in place.
String::String(const char8* text, uint32 codePage, int32 count, bool isTerminated) : String(text, count, isTerminated) {
    if (!text || (isTerminated && isEmpty()))
        return;
    // A zero at `text[len]` shows that the whole text was taken. For "abcdef" with a count of 3 it
    // is 'd', so an undecodable part stays 8-bit. `isTerminated` is tested first, because
    // otherwise that character may not be readable.
    if (!toWideString(codePage) && isTerminated && text[len] == 0)
        setLength(0);
}

bool String::fromCFStringRef(CFStringRef string, uint32 encoding) {
    const CFIndex units = CFStringGetLength(string);
    const CFIndex size = 2 * units;
    // A new buffer, because the platform string may stand on the old one.
    String result;
    // A new string is wide, and `setLength` sizes the buffer by this flag.
    result.wide = wide;
    bool converted = string && result.setLength(wide ? units + 1 : size + 1);
    if (converted && wide) {
        const CFIndex used = getBytes(string, resolveEncoding(encoding, true), kLossInWideText, result.buffer, size);
        // `setLength` filled the buffer with spaces, so all behind the converted bytes is zeroed
        // for `take` to find the end. For 3 units `size` is 6, and the zeros reach up to byte 8.
        std::memset(static_cast<char8*>(result.buffer) + used, 0, size - used + sizeof(char16));
        converted = used > 0 || units == 0;
    } else if (converted) {
        converted =
            CFStringGetCString(string, static_cast<char8*>(result.buffer), size + 1, resolveEncoding(encoding, false));
    }
    // A null buffer empties the string. Otherwise `take` counts the real length, which may be
    // below the space reserved.
    take(converted ? result.pass() : nullptr, wide);
    return converted;
}

bool String::toWideString(uint32 codePage) {
    return convertToWide(static_cast<const char8*>(buffer), len, codePage);
}

bool String::convertToWide(const char8* source, int32 length, uint32 codePage) {
    if (wide)
        return true;
    if (!source || length < 1)
        return resize(0, true);
    // Without the terminator, "abc" gives 3. An answer of 0 becomes -1, which the next test
    // catches.
    const int32 units = multiByteToWideString(nullptr, source, 0, codePage) - 1;
    // The source may be this string's own buffer, so it has to stay alive until the second
    // conversion is done.
    String result;
    if (units < 1 || !result.resize(units, true))
        return false;
    if (multiByteToWideString(static_cast<char16*>(result.buffer), source, std::min(units - 1, length) + 1, codePage) ==
        0)
        return false;
    take(result.pass(), true);
    return true;
}

bool String::toMultiByte(uint32 codePage) {
    // Only the default page takes this shortcut; an explicit Mac Roman page goes through UTF-16
    // and back.
    if (!wide && codePage == kCodePageDefault)
        return true;
    if (isEmpty())
        return resize(0, false);
    if (!toWideString())
        return false;
    const auto* source = static_cast<const char16*>(buffer);
    const int32 size = wideStringToMultiByte(nullptr, source, 0, codePage);
    String result;
    if (size < 1 || !result.resize(size, false) ||
        wideStringToMultiByte(static_cast<char8*>(result.buffer), source, size, codePage) < 1)
        return false;
    take(result.pass(), false);
    return true;
}

bool String::toMultiByteIfWide(uint32 codePage) {
    // An empty wide string counts as done and stays wide.
    return !wide || isEmpty() || toMultiByte(codePage);
}

bool String::fromUTF8(const char8* text) {
    if (isOwnBuffer(text))
        return toWideString(kCodePageUtf8);
    // Built from "" to be 8-bit, since `convertToWide` does nothing to a wide string and a default
    // one is wide.
    String result("");
    const bool decoded = result.convertToWide(text, ConstString(text).length(), kCodePageUtf8);
    take(result);
    return decoded;
}

bool String::normalize(int32 form) {
    // Without a buffer there is nothing to normalize: true for a wide string, false for an 8-bit
    // one.
    if (!wide || !buffer)
        return wide;
    const auto copy = mutableCopyOf(static_cast<const char16*>(buffer), len);
    String result;
    // `result` is wide by default and `fromCFStringRef` keeps that width. The length may change:
    // form D turns a precomposed "é" from 1 unit into 2.
    if (!CFStringNormalize(copy.get(), normalizationOf(form)) || !result.fromCFStringRef(copy.get()))
        return false;
    take(result);
    return true;
}

} // namespace Korvalune
