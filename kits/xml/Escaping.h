#pragma once

#include "kits/Values.h"

namespace Korvalune::Xml {

enum class EscapeFor {
    /// Tabs and carriage returns stay bare, and so do the bytes of a character that was cut at the end of a line.
    text,
    /// Tabs and carriage returns become references, or a parser would turn them into spaces. Bytes that are not UTF-8
    /// become U+FFFD.
    attribute,
};

/// Appends `text` with references for markup and line feeds, and with U+FFFD for characters that XML forbids.
void appendEscaped(Core::String& output, Core::StringView text, EscapeFor use);

} // namespace Korvalune::Xml
