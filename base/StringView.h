#pragma once

#include <string_view>

namespace Korvalune::Core {

/// 8-bit text that somebody else keeps; it need not be terminated. It is never made from a null pointer.
using StringView = std::string_view;

} // namespace Korvalune::Core
