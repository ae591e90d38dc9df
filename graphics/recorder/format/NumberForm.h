#pragma once

#include "kits/Values.h"

/// The numbers inside points, rectangles, matrices, line styles and coordinate lists, the same in every locale.
namespace Korvalune::Graphics::Recorder {

constexpr uint32 kNumberPrecision = 6;

/// Appends the fixed-point form with at most `precision` decimals and no trailing zeros. Numbers with more than ten
/// digits before the point get fewer decimals.
void formatNumber(Core::String& text, double value, uint32 precision = kNumberPrecision);

/// Reads the decimal or hexadecimal number, infinity or NaN at the start of a text, after any white space. Answers
/// false, and stores nothing, when there is none or it is out of range.
bool parseNumber(Core::StringView text, double& value);

} // namespace Korvalune::Graphics::Recorder
