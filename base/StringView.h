#pragma once

#include "base/Types.h"

#include <string_view>

namespace Korvalune::Core {

/// 8-bit text that somebody else keeps; it need not be terminated.
struct StringView {
    constexpr StringView() = default;
    /// A null text gives the empty view.
    constexpr StringView(const char8* text) : text(text), length(text ? std::char_traits<char8>::length(text) : 0) {}
    constexpr StringView(const char8* text, uint64 length) : text(text), length(length) {}
    constexpr StringView(std::string_view view) : text(view.data()), length(view.size()) {}

    constexpr operator std::string_view() const { return {text, length}; }

    friend constexpr bool operator==(StringView a, StringView b) { return std::string_view(a) == std::string_view(b); }

    const char8* text = nullptr;
    uint64 length = 0;
};

} // namespace Korvalune::Core
