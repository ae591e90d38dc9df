#pragma once

#include "kits/Values.h"

#include <algorithm>
#include <utility>

namespace Korvalune::STK {

/// Empty pieces count, so every text has at least one.
inline size_t countPieces(Core::StringView text, char8 separator) {
    return static_cast<size_t>(std::ranges::count(text, separator)) + 1;
}

/// Visits the pieces between separators, empty ones included, and answers false as soon as `visit` does.
bool forEachPiece(Core::StringView text, char8 separator, auto&& visit) {
    while (true) {
        const auto length = static_cast<size_t>(std::ranges::find(text, separator) - text.begin());
        if (!visit(text.substr(0, length)))
            return false;
        if (length == text.size())
            return true;
        text.remove_prefix(length + 1);
    }
}

/// Lets `append` write each value to `text`, with a separator between them.
void appendJoined(Core::String& text, const auto& values, char8 separator, auto&& append) {
    bool first = true;
    for (const auto& value : values) {
        if (!std::exchange(first, false))
            text += separator;
        append(text, value);
    }
}

} // namespace Korvalune::STK
