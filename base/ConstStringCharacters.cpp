#include "base/TextSupport.h"

#include <algorithm>
#include <cwctype>

namespace Korvalune {
namespace {

constexpr int kCaseDistance = 'a' - 'A';

template <typename Char>
uint32 hashOf(const Char* text, uint32 hashSize) {
    uint32 hash = 0;
    for (; text && *text; ++text) {
        hash = hash * 64 + static_cast<uint32>(valueOf(*text));
        if (hashSize != 0)
            hash %= hashSize;
    }
    return hash;
}

template <typename Wanted>
bool hasCharacterAt(const ConstString& string, uint32 index, Wanted c) {
    return string.visit([&]<typename Char>(TextView<Char> text) {
        return index < text.size() ? convertCharacter<Char>(c) == text[index] : c == 0;
    });
}

} // namespace

bool ConstString::isCharSpace(char8 c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool ConstString::isCharSpace(char16 c) {
    return c == u' ' || c == 0x00A0 || (c >= 0x2002 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool ConstString::isCharAlpha(char8 c) {
    return toLower(c) != toUpper(c);
}

bool ConstString::isCharAlpha(char16 c) {
    return isCharAscii(c) ? isCharAlpha(static_cast<char8>(c)) : std::iswalpha(c) != 0;
}

char8 ConstString::toLower(char8 c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char8>(c + kCaseDistance) : c;
}

char8 ConstString::toUpper(char8 c) {
    return c >= 'a' && c <= 'z' ? static_cast<char8>(c - kCaseDistance) : c;
}

char16 ConstString::toLower(char16 c) {
    if (isCharAscii(c))
        return toLower(static_cast<char8>(c));
    mapCaseInPlace({&c, 1}, CFStringLowercase);
    return c;
}

char16 ConstString::toUpper(char16 c) {
    if (isCharAscii(c))
        return toUpper(static_cast<char8>(c));
    mapCaseInPlace({&c, 1}, CFStringUppercase);
    return c;
}

uint32 ConstString::hash(const char8* text, uint32 hashSize) {
    return hashOf(text, hashSize);
}

uint32 ConstString::hash(const char16* text, uint32 hashSize) {
    return hashOf(text, hashSize);
}

bool ConstString::equalsCharAt8(uint32 index, char8 c) const {
    return hasCharacterAt(*this, index, c);
}

bool ConstString::equalsCharAt16(uint32 index, char16 c) const {
    return hasCharacterAt(*this, index, c);
}

bool ConstString::isDigitAt(uint32 index) const {
    return visit([&](auto text) { return isCharDigit(characterAt(text, index)); });
}

bool ConstString::isAsciiString() const {
    return visit([](auto text) { return std::ranges::all_of(text, [](auto c) { return isCharAscii(c); }); });
}

} // namespace Korvalune
