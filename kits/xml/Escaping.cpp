/*
 * Escapes text for XML by copying runs of plain bytes whole and decoding only what stops a run.
 * For `a<b` it copies `a`, adds `&lt;` and then copies `b`.
 */
#include "kits/xml/Escaping.h"

#include "kits/Utf8.h"

#include <algorithm>
#include <array>

namespace Korvalune::Xml {
namespace {

// An empty answer means that the character needs no reference. The bare tab and carriage return
// are answered as themselves, which keeps them from reaching `isForbidden`, where they would count
// as forbidden.
constexpr Core::StringView referenceFor(char32_t code, EscapeFor use) {
    switch (code) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\n':
        return "&#10;";
    case '\t':
        return use == EscapeFor::attribute ? "&#9;" : "\t";
    case '\r':
        return use == EscapeFor::attribute ? "&#13;" : "\r";
    default:
        return {};
    }
}

constexpr bool isForbidden(char32_t code) {
    return code < ' ' || code == 0xFFFE || code == 0xFFFF;
}

// Bytes from 0x80 on stay false, so they are always decoded. Building the table for attributes
// serves both uses, since they differ only in characters below the space.
constexpr auto kIsPlain = [] {
    std::array<bool, 256> plain{};
    for (char32_t code = ' '; code < 0x80; ++code)
        plain[code] = referenceFor(code, EscapeFor::attribute).empty();
    return plain;
}();

} // namespace

void appendEscaped(Core::String& output, Core::StringView text, EscapeFor use) {
    while (true) {
        const auto special = std::ranges::find_if(text, [](char8 byte) { return !kIsPlain[static_cast<uint8>(byte)]; });
        const auto plainLength = static_cast<size_t>(special - text.begin());
        output.append(text.data(), plainLength);
        text.remove_prefix(plainLength);
        if (text.empty())
            return;

        const auto [code, length, wellFormed] = Core::decodeUtf8(text);
        // References come first because a line feed also passes the test for forbidden characters,
        // and would otherwise become U+FFFD.
        if (const Core::StringView reference = referenceFor(code, use); !reference.empty())
            output += reference;
        else if (isForbidden(code) || (!wellFormed && use == EscapeFor::attribute))
            Core::appendUtf8(output, Core::kReplacementCharacter);
        else
            output += text.substr(0, length);
        text.remove_prefix(length);
    }
}

} // namespace Korvalune::Xml
