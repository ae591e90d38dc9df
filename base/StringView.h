#pragma once

#include <string>
#include <string_view>

namespace Korvalune::Core {

/// 8-bit text that somebody else keeps, as a pointer and a length in bytes; it need not be terminated. A view of a
/// null text is empty.
class StringView : public std::string_view {
public:
    constexpr StringView() noexcept = default;
    using std::string_view::basic_string_view;
    constexpr StringView(std::string_view text) noexcept : std::string_view(text) {}
    /// Measures the text up to its terminator.
    constexpr StringView(const char* text) noexcept
        : std::string_view(text ? std::string_view(text) : std::string_view()) {}
    StringView(const std::string& text) noexcept : std::string_view(text) {}
};

static_assert(sizeof(StringView) == 16);

} // namespace Korvalune::Core

template <>
struct std::hash<Korvalune::Core::StringView> : std::hash<std::string_view> {};
