#include "base/TextSupport.h"
#include "platform/foundation/ClassicLocale.h"

#include <cstdio>

namespace Korvalune {
namespace {

/// A terminated 8-bit copy of the text from the offset on.
String scannedPart(const ConstString& text, uint32 offset) {
    String part(ConstString(text, static_cast<int32>(std::min(offset, ConstString::kMaxLength))));
    part.toMultiByte();
    return part;
}

/// Reads a `Scanned`, the type that the format asks for, and keeps as much of it as `value` holds.
template <typename Scanned, typename Value>
bool scan(const String& text, const char8* format, bool scanToEnd, Value& value) {
    const ClassicLocaleScope classic;
    for (const char8* position = text.text8(); *position; ++position) {
        if (Scanned scanned; std::sscanf(position, format, &scanned) == 1) {
            value = static_cast<Value>(scanned);
            return true;
        }
        if (!scanToEnd)
            break;
    }
    return false;
}

} // namespace

bool ConstString::scanInt64(int64& value, uint32 offset, bool scanToEnd) const {
    return scan<long long>(scannedPart(*this, offset), "%lld", scanToEnd, value);
}

bool ConstString::scanUInt64(uint64& value, uint32 offset, bool scanToEnd) const {
    return scan<unsigned long long>(scannedPart(*this, offset), "%llu", scanToEnd, value);
}

bool ConstString::scanInt32(int32& value, uint32 offset, bool scanToEnd) const {
    return scan<long long>(scannedPart(*this, offset), "%lld", scanToEnd, value);
}

bool ConstString::scanUInt32(uint32& value, uint32 offset, bool scanToEnd) const {
    return scan<unsigned long long>(scannedPart(*this, offset), "%llu", scanToEnd, value);
}

bool ConstString::scanHexByte(uint8& value, uint32 offset, bool scanToEnd) const {
    return scan<unsigned>(scannedPart(*this, offset), "%x", scanToEnd, value);
}

bool ConstString::scanFloat(double& value, uint32 offset, bool scanToEnd) const {
    String part = scannedPart(*this, offset);
    if (const int32 comma = part.findNext(0, ','); comma >= 0)
        part.setChar(comma, '.');
    return scan<double>(part, "%lf", scanToEnd, value);
}

int32 ConstString::findTrailingNumberIndex(uint32 width) const {
    uint32 start = len;
    while (start > 0 && isDigitAt(start - 1))
        --start;
    const uint32 digits = len - start;
    return digits > 0 && (width == 0 || digits == width) ? static_cast<int32>(start) : -1;
}

int64 ConstString::getTrailingNumber(int64 fallback) const {
    int64 number = fallback;
    if (const int32 start = findTrailingNumberIndex(); start >= 0)
        scanInt64(number, start);
    return number;
}

} // namespace Korvalune
