#pragma once

#include "base/String.h"

#include <optional>

// What the sources of the text classes share.

namespace Korvalune {

constexpr CFAllocatorRef textAllocator = kCFAllocatorDefault;

template <typename Char>
using TextView = std::basic_string_view<Char>;

template <typename Char>
constexpr bool isWideChar = std::is_same_v<Char, char16>;

/// A count as a limit for `substr`.
constexpr size_t limitOf(int32 count) {
    return count < 0 ? SIZE_MAX : count;
}

/// The value that a character has in sums and differences: bytes are signed on every machine.
constexpr int32 valueOf(char8 c) {
    return static_cast<int8>(c);
}

constexpr int32 valueOf(char16 c) {
    return c;
}

template <typename Char>
Char characterAt(TextView<Char> text, size_t index) {
    return index < text.size() ? text[index] : Char();
}

/// The characters before the first zero.
template <typename Char>
TextView<Char> terminated(TextView<Char> text) {
    return text.substr(0, text.find(Char()));
}

/// The first `count` characters, or those before the terminator. Nothing beyond them is read.
template <typename Char>
ConstString prefixOf(const Char* text, int32 count) {
    size_t length = 0;
    while (text && length < std::min<size_t>(limitOf(count), ConstString::kMaxLength) && text[length])
        ++length;
    return {text, static_cast<int32>(length)};
}

inline ConstString prefixOf(const ConstString& text, int32 count) {
    return text.visit([&](auto characters) {
        return prefixOf(characters.data(), static_cast<int32>(std::min(characters.size(), limitOf(count))));
    });
}

/// The character in the width `To`; nothing when Mac Roman lacks it. A zero has no other width.
template <typename To, typename From>
std::optional<To> convertCharacter(From c) {
    if constexpr (std::is_same_v<To, From>) {
        return c;
    } else {
        if (ConstString::isCharAscii(c))
            return c ? std::optional(static_cast<To>(c)) : std::nullopt;
        const From source[] = {c, 0};
        To result[2] = {};
        if constexpr (isWideChar<To>)
            ConstString::multiByteToWideString(result, source, 1);
        else
            ConstString::wideStringToMultiByte(result, source, 1);
        return result[0] && result[0] != '?' ? std::optional(result[0]) : std::nullopt;
    }
}

/// A text in the width `Char`: its own characters, or those of a converted copy.
template <typename Char>
class TextInWidth {
public:
    explicit TextInWidth(const ConstString& text) : view(text.characters<Char>()) {
        if (text.isWideString() == isWideChar<Char>)
            return;
        const ConstString source = prefixOf(text, -1);
        copy.assign(source);
        converted = copy.length() == source.length() && (isWideChar<Char> ? copy.toWideString() : copy.toMultiByte());
        view = copy.characters<Char>();
    }

    TextInWidth(const TextInWidth&) = delete;

    /// False, with an empty view, when the conversion failed.
    explicit operator bool() const { return converted; }

    TextView<Char> view;

private:
    String copy;
    bool converted = true;
};

/// Calls the function with the characters of both texts in one width; answers `failed` when there is none.
template <typename Result>
Result inCommonWidth(const ConstString& a, const ConstString& b, Result failed, auto&& function) {
    if (!a.isWideString() && !b.isWideString())
        return function(a.characters<char8>(), b.characters<char8>());
    const TextInWidth<char16> wideA(a), wideB(b);
    return wideA && wideB ? function(wideA.view, wideB.view) : failed;
}

/// Compares the characters before the first zero of each text.
int32 compareTexts(TextView<char8> a, TextView<char8> b, int32 mode);
int32 compareTexts(TextView<char16> a, TextView<char16> b, int32 mode);

/// A platform string over characters that outlive it.
inline IPtr<const CFString> borrowAsCFString(TextView<char16> text) {
    return adopt(CFStringCreateWithCharactersNoCopy(textAllocator, text.data(), std::ssize(text), kCFAllocatorNull));
}

/// Applies `CFStringLowercase` or `CFStringUppercase`; false, with the text unchanged, when the result is longer.
inline bool mapCaseInPlace(std::span<char16> text, bool (*mapping)(CFMutableStringRef)) {
    const CFIndex length = std::ssize(text);
    const auto string = adopt(CFStringCreateMutableWithExternalCharactersNoCopy(textAllocator, text.data(), length,
                                                                                length, kCFAllocatorNull));
    return mapping(string.get()) && CFStringGetLength(string.get()) == length;
}

} // namespace Korvalune
