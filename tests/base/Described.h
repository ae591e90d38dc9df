#pragma once

#include "base/ConstString.h"

#include <filesystem>

namespace Korvalune {

/// All stored characters, read without converting the text: bytes as they are, UTF-16 as UTF-8 after "u:".
inline std::string described(const ConstString& text) {
    if (!text.isWideString())
        return std::string(text.characters<char8>());
    return "u:" + std::filesystem::path(text.characters<char16>()).string();
}

} // namespace Korvalune
