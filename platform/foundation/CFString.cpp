#include "platform/foundation/CFString.h"

#include "platform/foundation/CFStringObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"
#include "platform/foundation/TextFormat.h"

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstring>

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

/// Empty for a null string and for a range that leaves the string.
std::u16string_view unitsIn(CFStringRef string, CFRange range) {
    if (!string || range.location < 0 || range.length < 0 || range.length > CFStringGetLength(string) - range.location)
        return {};
    return string->text.substr(range.location, range.length);
}

} // namespace

CFTypeID CFStringGetTypeID() {
    return CFObject::typeIdOf(typeid(CFString));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding) {
    return text ? CFStringCreateWithBytes(allocator, text, static_cast<CFIndex>(std::strlen(text)), encoding) : nullptr;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const void* bytes, CFIndex size, CFStringEncoding encoding) {
    if (size < 0 || (!bytes && size > 0))
        return nullptr;
    return guarded([&]() -> CFStringRef {
        auto decoded = decodeText({static_cast<const char*>(bytes), static_cast<size_t>(size)}, encoding);
        return decoded ? new CFString(std::move(*decoded)) : nullptr;
    });
}

CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef allocator, const UniChar* characters, CFIndex length,
                                               CFAllocatorRef deallocator) {
    // The result is const, so nothing writes to the characters.
    return CFStringCreateMutableWithExternalCharactersNoCopy(allocator, const_cast<UniChar*>(characters), length,
                                                             length, deallocator);
}

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFStringRef format, va_list arguments) {
    return format ? guarded([&] { return new CFString(formatText(format->text, arguments)); }) : nullptr;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* characters, CFIndex length) {
    if (length < 0 || (!characters && length > 0))
        return nullptr;
    return guarded([&] { return new CFString(std::u16string(characters, characters + length)); });
}

CFIndex CFStringGetLength(CFStringRef string) {
    return string ? std::ssize(string->text) : 0;
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
    const std::u16string_view units = unitsIn(string, range);
    if (buffer)
        units.copy(buffer, units.size());
}

const UniChar* CFStringGetCharactersPtr(CFStringRef string) {
    return string ? string->text.data() : nullptr;
}

bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding) {
    if (!string || !buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    return guarded([&] {
        const EncodedText encoded = encodeText(string->text, encoding, 0, size - 1);
        if (encoded.unitsConverted != string->text.size())
            return false;
        std::memcpy(buffer, encoded.bytes.c_str(), encoded.bytes.size() + 1);
        return true;
    });
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    CFIndex bytesPerUnit = 1;
    if (encoding == kCFStringEncodingUTF8)
        bytesPerUnit = 3;
    else if (encoding == kCFStringEncodingUnicode || encoding == kCFStringEncodingShiftJIS_X0213)
        bytesPerUnit = 2;
    return length < 0 || length > LONG_MAX / bytesPerUnit ? kCFNotFound : length * bytesPerUnit;
}

CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding, char lossByte, void* buffer,
                         CFIndex maxSize, CFIndex* usedSize) {
    const EncodedText encoded = guarded([&] {
        return encodeText(unitsIn(string, range), encoding, lossByte, buffer ? std::max(maxSize, 0L) : LONG_MAX);
    });
    if (buffer)
        encoded.bytes.copy(static_cast<char*>(buffer), encoded.bytes.size());
    if (usedSize)
        *usedSize = std::ssize(encoded.bytes);
    return static_cast<CFIndex>(encoded.unitsConverted);
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options) {
    const std::u16string_view first = unitsOf(a).substr(0, INT32_MAX);
    const std::u16string_view second = unitsOf(b).substr(0, INT32_MAX);
    UErrorCode status = U_ZERO_ERROR;
    const int order = options & kCFCompareCaseInsensitive && !first.empty() && !second.empty()
                          ? u_strCaseCompare(first.data(), static_cast<int32_t>(first.size()), second.data(),
                                             static_cast<int32_t>(second.size()), U_FOLD_CASE_DEFAULT, &status)
                          : first.compare(second);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}
