/*
 * Converts between UTF-8 and UTF-16 one character at a time. Two walkers split the input into
 * codes, two appenders write them out, and the public functions differ in what they do with
 * ill-formed input: the strict ones give up with no result, the others put in a replacement
 * character and go on.
 */
#include "kits/Utf8.h"

#include <bit>

namespace Korvalune::Core {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;
// Indexed by sequence length. The zero at index 1 is what stops the search in `appendUtf8`.
constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, kFirstSupplementary};
constexpr size_t kLongestSequence = 4;

bool isHighSurrogate(char32_t code) {
    // The subtraction is unsigned, so a code below the range wraps to a huge value and one
    // comparison tests both ends.
    return code - kFirstHighSurrogate < kSurrogatesOfAKind;
}

bool isLowSurrogate(char32_t code) {
    return code - kFirstLowSurrogate < kSurrogatesOfAKind;
}

bool isSurrogate(char32_t code) {
    return isHighSurrogate(code) || isLowSurrogate(code);
}

} // namespace

// The text must not be empty. An ill-formed sequence counts as one byte long, so decoding resumes
// at the very next byte.
DecodedCharacter decodeUtf8(StringView text) {
    constexpr DecodedCharacter illFormed{kReplacementCharacter, 1, false};
    const auto lead = static_cast<uint8>(text[0]);
    // The leading ones of the first byte give the length: 0xE2 has three. None means ASCII, and
    // exactly one marks a continuation byte, which cannot start a character.
    const auto length = static_cast<size_t>(std::countl_one(lead));
    if (length == 0)
        return {lead, 1, true};
    if (length == 1 || length > kLongestSequence || length > text.size())
        return illFormed;
    char32_t code = lead & (0x7Fu >> length);
    for (const char8 byte : text.substr(1, length - 1)) {
        if ((byte & 0xC0) != 0x80)
            return illFormed;
        code = code << 6 | (byte & 0x3F);
    }
    // Refuses characters written longer than needed, such as 0xC0 0x80 for 0, which is below the
    // 0x80 that two bytes start from.
    if (code < kSmallestOfLength[length] || code > kLastCharacter || isSurrogate(code))
        return illFormed;
    return {code, length, true};
}

// Takes any code up to 0x10FFFF without checking for surrogates; callers sort those out first.
void appendUtf8(String& text, char32_t code) {
    size_t length = kLongestSequence;
    while (code < kSmallestOfLength[length])
        --length;
    // For 0x20AC the length is 3, and the low byte of 0xFF00 >> 3 is 0xE0. With the top bits, 2,
    // the lead byte becomes 0xE2, and 0x82 and 0xAC follow.
    const char32_t leadBits = length == 1 ? 0 : 0xFF00u >> length;
    text += static_cast<char8>(leadBits | code >> 6 * (length - 1));
    while (--length > 0)
        text += static_cast<char8>(0x80 | (code >> 6 * (length - 1) & 0x3F));
}

namespace {

/// Calls `take` with each code of the units, or with a lone surrogate as it stands; stops where `take` answers false.
template <typename Take>
bool eachCode(std::u16string_view units, Take take) {
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        // 0xD83D 0xDE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The increment inside the
        // sum steps over the second unit.
        if (isHighSurrogate(code) && i + 1 < units.size() && isLowSurrogate(units[i + 1]))
            code = kFirstSupplementary + (code - kFirstHighSurrogate) * kSurrogatesOfAKind +
                   (units[++i] - kFirstLowSurrogate);
        if (!take(code))
            return false;
    }
    return true;
}

/// Calls `take` with each character of the text; stops where `take` answers false.
template <typename Take>
bool eachCharacter(StringView text, Take take) {
    while (!text.empty()) {
        const DecodedCharacter character = decodeUtf8(text);
        text.remove_prefix(character.length);
        if (!take(character))
            return false;
    }
    return true;
}

void appendUtf16(std::u16string& units, char32_t code) {
    if (code < kFirstSupplementary) {
        units += static_cast<char16>(code);
    } else {
        const char32_t offset = code - kFirstSupplementary;
        units += static_cast<char16>(kFirstHighSurrogate + offset / kSurrogatesOfAKind);
        units += static_cast<char16>(kFirstLowSurrogate + offset % kSurrogatesOfAKind);
    }
}

} // namespace

void appendUtf8(String& text, std::u16string_view units) {
    eachCode(units, [&](char32_t code) {
        appendUtf8(text, isSurrogate(code) ? kReplacementCharacter : code);
        return true;
    });
}

std::u16string widenUtf8(StringView text) {
    std::u16string units;
    eachCharacter(text, [&](const DecodedCharacter& character) {
        appendUtf16(units, character.code);
        return true;
    });
    return units;
}

std::optional<String> strictUtf8(std::u16string_view units) {
    String text;
    // A lower bound, as each unit yields at least one byte.
    text.reserve(units.size());
    if (!eachCode(units, [&](char32_t code) {
            if (isSurrogate(code))
                return false;
            appendUtf8(text, code);
            return true;
        }))
        return std::nullopt;
    return text;
}

std::optional<std::u16string> strictUtf16(StringView text) {
    std::u16string units;
    // Enough for the whole result: no character takes more units in UTF-16 than bytes in UTF-8.
    units.reserve(text.size());
    if (!eachCharacter(text, [&](const DecodedCharacter& character) {
            if (!character.wellFormed)
                return false;
            appendUtf16(units, character.code);
            return true;
        }))
        return std::nullopt;
    return units;
}

} // namespace Korvalune::Core
