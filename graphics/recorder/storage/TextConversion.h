#pragma once

#include "kits/Values.h"

#include <string>

/// The two text widths of a recording: UTF-8 in the document, UTF-16 at the graphics interfaces.
namespace Korvalune::Graphics {

/// Empty, as a whole, when the text holds an unpaired surrogate.
Core::String toUtf8(const char16* text, size_t length);
/// Up to the terminating zero; empty for null.
Core::String toUtf8(const char16* text);

/// Empty, as a whole, when the text is not well-formed UTF-8.
std::u16string toUtf16(Core::StringView text);

} // namespace Korvalune::Graphics
