/*
 * Turns doubles into short fixed-point text and back. Formatting takes one of three ways: the word
 * for NaN, integer digits for whole values up to 2^63 in magnitude, or a fixed form that gets
 * fewer decimals as the number grows. Parsing handles space, sign and hexadecimal prefix itself
 * and leaves the digits to `from_chars`.
 */
#include "graphics/recorder/format/NumberForm.h"

#include "kits/stk/NumberText.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Graphics::Recorder {
namespace {

constexpr double kInt64Bound = 0x1p63;
constexpr uint32 kDigitsOfADouble = 16;
/// The sign, the digits of the largest double and the point.
constexpr size_t kLongestWholePart = 311;

// Keeps the text to about the digits a double can hold. For 123456789012.25 the logarithm is
// 11.09, so 16 - 11 leaves 5 decimals instead of 6. The comparison comes first because the
// unsigned subtraction would wrap from 17 on, and it also catches infinity.
uint32 decimalsFor(double magnitude, uint32 precision) {
    const double digits = magnitude >= 1 ? std::log10(magnitude) : std::log10(1 / magnitude) + 1;
    return digits < kDigitsOfADouble + 1 ? std::min(precision, kDigitsOfADouble - static_cast<uint32>(digits))
                                         : precision;
}

void appendFixed(Core::String& text, double value, uint32 decimals) {
    const size_t start = text.size();
    text.resize(start + kLongestWholePart + decimals);
    const char8* end = std::to_chars(&text[start], text.data() + text.size(), value, std::chars_format::fixed,
                                     static_cast<int>(decimals))
                           .ptr;
    // Without a point, trailing zeros are part of the number.
    if (decimals > 0) {
        // Stops at the point at the latest: 100.0000001 gives "100.000000", then "100." and
        // finally "100".
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    text.resize(static_cast<size_t>(end - text.data()));
}

bool startsHexNumber(Core::StringView text) {
    if (!text.starts_with("0x") && !text.starts_with("0X"))
        return false;
    // Skips the point of "0x.8" to look at the digit behind it. Without a hexadecimal digit there,
    // as in "0xg", the text is read as the decimal 0.
    text.remove_prefix(text.substr(2).starts_with('.') ? 3 : 2);
    return text.substr(0, 1).find_first_of("0123456789abcdefABCDEF") == 0;
}

} // namespace

void formatNumber(Core::String& text, double value, uint32 precision) {
    const double magnitude = std::abs(value);
    if (std::isnan(value)) {
        text += "nan";
    } else if (magnitude <= kInt64Bound && (precision == 0 || value == std::trunc(value))) {
        // 2^63 itself is one more than an int64 holds, so it is written as the largest int64;
        // -2^63 fits.
        STK::appendInteger(text, value == kInt64Bound ? std::numeric_limits<int64>::max() : int64{std::llround(value)});
    } else {
        appendFixed(text, value, decimalsFor(magnitude, precision));
    }
}

bool parseNumber(Core::StringView text, double& value) {
    text = STK::skipSpace(text);
    const bool negative = STK::takeSign(text);
    // `from_chars` accepts a minus of its own, so "--5" would pass as a number without this check.
    if (text.starts_with('-'))
        return false;
    const bool hex = startsHexNumber(text);
    double magnitude = 0;
    // `from_chars` does not take the "0x" prefix, so it starts two characters later for a
    // hexadecimal number.
    const auto result = std::from_chars(text.data() + (hex ? 2 : 0), text.data() + text.size(), magnitude,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace Korvalune::Graphics::Recorder
