/*
 * Formats text and numbers into a `String`. The variadic functions wrap their arguments for the
 * `va_list` versions, which use a stack buffer for 8-bit formats and a platform string for 16-bit
 * ones. The number printers choose between the two by the string's current width.
 */
#include "base/TextSupport.h"
#include "platform/foundation/ClassicLocale.h"

#include <cmath>
#include <cstdio>

namespace Korvalune {
namespace {

constexpr int32 kPrintBufferSize = 4095;
constexpr uint32 kMaxTrailingNumberWidth = 32;
constexpr double kSignificantDigits = 16;
constexpr double kInt64Limit = 0x1p63;

/// Null when the platform cannot format.
IPtr<const CFString> formatWide(const char16* format, va_list arguments) {
    const ConstString units(format);
    // A mutable copy, because to the platform `%s` means 8-bit text, while `%S` takes the 16-bit
    // text that goes with a wide format.
    const auto rewritten = adopt(CFStringCreateMutable(textAllocator, 0));
    if (!CFStringAppendCharacters(rewritten.get(), format, units.length()) ||
        !CFStringFindAndReplace(rewritten.get(), borrowAsCFString(u"%s").get(), borrowAsCFString(u"%S").get()))
        return nullptr;
    return adopt(CFStringCreateWithFormatAndArguments(textAllocator, rewritten.get(), arguments));
}

/// As many decimals as a double can tell apart, up to the precision.
int32 decimalsFor(double value, uint32 precision) {
    // 1234.5 has the logarithm 3.09, so 3 of the 16 digits are spent and at most 13 decimals
    // remain; 0.05 gives 1 + 1.3, so 2 and 14. Beyond 16 digits the limit is the buffer size
    // instead.
    const double magnitude = std::log10(std::abs(value));
    const double digits = std::trunc(std::abs(value) >= 1 ? magnitude : 1 - magnitude);
    const double available = digits <= kSignificantDigits ? kSignificantDigits - digits : kPrintBufferSize;
    return static_cast<int32>(std::min<double>(available, precision));
}

} // namespace

String& String::printf(const char8* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    return *this;
}

String& String::printf(const char16* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    return *this;
}

String& String::vprintf(const char8* format, va_list arguments) {
    char8 text[kPrintBufferSize] = "";
    // `printFloat` looks for '.' in the result, so the decimal point must not follow the user's
    // locale.
    const ClassicLocaleScope classic;
    if (format)
        std::vsnprintf(text, sizeof text, format, arguments);
    return assign(text);
}

String& String::vprintf(const char16* format, va_list arguments) {
    char16 text[kPrintBufferSize + 1];
    vsnprintf16(text, kPrintBufferSize, format, arguments);
    return assign(text);
}

void String::vsnprintf16(char16* dest, int32 destCount, const char16* format, va_list arguments) {
    String text;
    text.fromCFStringRef(formatWide(format, arguments).get());
    text.copyTo16(dest, 0, destCount);
}

void String::sprintf16(char16* dest, const char16* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf16(dest, -1, format, arguments);
    va_end(arguments);
}

String& String::printInt64(int64 value) {
    // Variadic arguments are not converted to what the format names, so the type has to be exactly
    // that of `%lld`.
    const long long number = value;
    return wide ? printf(u"%lld", number) : printf("%lld", number);
}

String& String::printFloat(double value, uint32 precision) {
    // Precision 0 cuts towards zero, so 2.7 prints as 2. The upper bound is exclusive because 2^63
    // does not fit an `int64`; NaN fails the comparisons and is formatted below.
    if (value >= -kInt64Limit && value < kInt64Limit && (precision == 0 || value == std::trunc(value)))
        return printInt64(static_cast<int64>(value));
    const int32 decimals = decimalsFor(value, precision);
    wide ? printf(u"%.*lf", decimals, value) : printf("%.*lf", decimals, value);
    // Without a fraction the loop below would eat zeros of the whole number: 1e20 would end as 1.
    if (decimals == 0)
        return *this;
    // With precision 2, 2.999 prints as "3.00"; the zeros go first, then the bare point, which
    // leaves "3".
    uint32 end = len;
    while (end > 0 && equalsCharAt8(end - 1, '0'))
        --end;
    return remove(end > 0 && equalsCharAt8(end - 1, '.') ? end - 1 : end);
}

// With width 2 and a blank as separator, "Take 7" keeps the stem "Take" and becomes "Take 08". A
// text without a number starts at 1, or at `minNumber` if that is higher.
bool String::incrementTrailingNumber(uint32 width, char16 separator, uint32 minNumber, bool applyOnlyFormat) {
    if (width > kMaxTrailingNumberWidth)
        return false;
    int64 number = 1;
    uint32 stemLength = len;
    if (const int32 start = findTrailingNumberIndex(); start >= 0) {
        if (scanInt64(number, start) && !applyOnlyFormat && number < INT64_MAX)
            ++number;
        // An existing separator leaves the stem, since a new one comes with the suffix.
        stemLength = separator && start > 0 && equalsCharAt16(start - 1, separator) ? start - 1 : start;
    }
    String suffix;
    suffix.printf("%0*u", static_cast<int>(width), static_cast<uint32>(std::max<int64>(number, minNumber)));
    if (separator && stemLength > 0) {
        // In the text's own width, so that the next increment finds it again.
        if (wide)
            suffix.toWideString();
        suffix.insertAt(0, " ").setChar(0, separator);
    }
    return splice(stemLength, kMaxLength, suffix);
}

} // namespace Korvalune
