#pragma once

#include "platform/text/Typeface.h"

#include <unicode/uscript.h>

namespace Korvalune::Platform {

/// A stretch of text that is shaped in one go.
struct TextItem {
    int32_t begin, end;
    const Typeface* typeface;
    UScriptCode script;
    bool rightToLeft;
};

struct ItemizedText {
    /// The text with each unit in its place, and with lone surrogates and control characters replaced.
    std::u16string text;
    /// From left to right.
    std::vector<TextItem> items;
    /// The direction of the first strong character.
    bool rightToLeft = false;
};

/// Splits a text wherever its direction, its script or the typeface that has its characters changes.
ItemizedText itemize(std::u16string_view text, const Typeface& typeface);

} // namespace Korvalune::Platform
