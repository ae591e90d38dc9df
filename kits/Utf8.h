#pragma once

#include "kits/Values.h"

#include <optional>

namespace Korvalune::Core {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCharacter {
    char32_t code;
    size_t length;
    bool wellFormed;
};

/// The first character of a text that is not empty. A byte that starts none stands alone, for U+FFFD.
DecodedCharacter decodeUtf8(StringView text);

void appendUtf8(String& text, char32_t code);

/// Both put U+FFFD in the place of what is not well formed.
void appendUtf8(String& text, std::u16string_view units);
std::u16string widenUtf8(StringView text);

/// Both answer nothing for a text that is not well formed.
std::optional<String> strictUtf8(std::u16string_view units);
std::optional<std::u16string> strictUtf16(StringView text);

} // namespace Korvalune::Core
