#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace Korvalune::Platform {

/// 8-bit text of unknown origin: UTF-8 where it is that, and otherwise Mac Roman, in which all bytes are valid.
std::u16string decodeLeniently(std::string_view bytes);

/// As `CFStringCreateWithFormatAndArguments`. A conversion that is not known stands for itself.
std::u16string formatText(std::u16string_view format, va_list arguments);

} // namespace Korvalune::Platform
