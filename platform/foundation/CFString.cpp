#include "platform/foundation/CFString.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"

#include <climits>
#include <cstring>

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CFString final : CFObject {
    explicit CFString(std::u16string text) : text(std::move(text)) {}

    bool isEqual(const CFObject& other) const override {
        const auto* string = cast<CFString>(&other);
        return string && string->text == text;
    }

    std::u16string text;
};

namespace {

/// Empty for a null string and for a range that leaves the string.
std::u16string_view unitsIn(CFStringRef string, CFRange range) {
    if (!string || range.location < 0 || range.length < 0 || range.length > CFStringGetLength(string) - range.location)
        return {};
    return std::u16string_view(string->text).substr(range.location, range.length);
}

} // namespace

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
    return guarded([&]() -> CFStringRef {
        auto decoded = text ? decodeText(text, encoding) : std::nullopt;
        return decoded ? new CFString(std::move(*decoded)) : nullptr;
    });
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
