#pragma once

#include "kits/Values.h"

#include <charconv>
#include <concepts>
#include <limits>

/// Numbers as text, whatever locale the host has set. Reading skips white space, takes as much as makes a number and
/// ignores the rest. A blank text leaves the value as it is, and one that starts with no number gives 0.
namespace Korvalune::STK {

constexpr bool isDigit(char8 character) {
    return character >= '0' && character <= '9';
}

constexpr Core::StringView skipSpace(Core::StringView text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    return text;
}

/// Removes a leading sign, and answers whether it was a minus.
constexpr bool takeSign(Core::StringView& text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

/// A number out of range gives the nearest limit. For an unsigned type, a minus sign wraps around.
template <std::integral T>
void readInteger(Core::StringView text, T& value) {
    text = skipSpace(text);
    if (text.empty())
        return;
    const bool negative = takeSign(text);
    const bool downward = negative && std::is_signed_v<T>;
    const uint64 largest = static_cast<uint64>(std::numeric_limits<T>::max()) + (downward ? 1 : 0);
    uint64 magnitude = 0;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), magnitude).ec;
    if (error == std::errc::result_out_of_range || magnitude > largest)
        value = downward ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    else
        value = static_cast<T>(negative ? 0 - magnitude : magnitude);
}

template <std::integral T>
void appendInteger(Core::String& text, T value) {
    char8 digits[std::numeric_limits<T>::digits10 + 2];
    const char8* end = std::to_chars(digits, std::end(digits), value).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
}

/// Reads decimal notation only, so the result is always finite: the words for infinity and NaN read as 0, like any
/// other text that does not start with a number. A number out of range gives the largest value or 0.
template <std::floating_point T>
void readDecimal(Core::StringView text, T& value);

/// Six significant digits, in the scientific form below 0.0001 and from a million on.
void appendGeneral(Core::String& text, double value);

} // namespace Korvalune::STK
