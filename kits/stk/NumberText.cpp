#include "kits/stk/NumberText.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::STK {
namespace {

constexpr int kSignificantDigits = 6;

/// Tells a number that is too large for its type from one that is too small.
bool isAboveOne(Core::StringView number) {
    const Core::StringView mantissa = number.substr(0, number.find_first_of("eE"));
    int32 exponent = 0;
    if (mantissa.size() < number.size())
        readInteger(number.substr(mantissa.size() + 1), exponent);
    const auto point = static_cast<int64>(std::min(mantissa.find('.'), mantissa.size()));
    return point - static_cast<int64>(mantissa.find_first_not_of("0.")) + exponent > 0;
}

} // namespace

template <std::floating_point T>
void readDecimal(Core::StringView text, T& value) {
    text = skipSpace(text);
    if (text.empty())
        return;
    const bool negative = takeSign(text);
    value = 0;
    // Only digits and a point start a number, so no text gives infinity or NaN: the words for them read as 0.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
        return;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && isAboveOne({text.data(), end}))
        value = std::numeric_limits<T>::max();
    if (negative && error != std::errc::invalid_argument)
        value = -value;
}

template void readDecimal(Core::StringView, float&);
template void readDecimal(Core::StringView, double&);

void appendGeneral(Core::String& text, double value) {
    char8 digits[sizeof "-1.23457e+308"];
    // Whether a NaN has a sign depends on the processor that made it.
    const double shown = std::isnan(value) ? std::abs(value) : value;
    text.append(digits,
                std::to_chars(digits, std::end(digits), shown, std::chars_format::general, kSignificantDigits).ptr);
}

} // namespace Korvalune::STK
