/*
 * Edits a text character by character: replaces or removes the members of a set or group, trims
 * the ends and changes case. The work runs in the stored width, through `edit` for changes in
 * place and `visit` for reading. Replacing and case mapping overwrite characters and keep the
 * length. Removing first closes the gaps and then has `remove` cut the leftover end, while
 * trimming copies the part that stays.
 */
#include "base/TextSupport.h"

#include <algorithm>
#include <cwctype>

namespace Korvalune {
namespace {

bool isWhiteSpace(char8 c) {
    return String::isCharSpace(c);
}

bool isWhiteSpace(char16 c) {
    // ASCII goes through the 8-bit test, so both widths agree on it.
    return String::isCharAscii(c) ? isWhiteSpace(static_cast<char8>(c)) : std::iswspace(c) != 0;
}

bool isInGroup(auto c, uint32 group) {
    switch (group) {
    case String::kSpace:
        return isWhiteSpace(c);
    case String::kNotAlphaNum:
        return !String::isCharAlphaNum(c);
    case String::kNotAlpha:
        return !String::isCharAlpha(c);
    // An unknown group has no members, so removing or trimming by it changes nothing.
    default:
        return false;
    }
}

/// The whole text at once, so that context and surrogate pairs count; unit by unit where that would lengthen it.
template <typename Char>
void mapCase(std::span<Char> text, bool (*mapText)(CFMutableStringRef), Char (*mapCharacter)(Char)) {
    if constexpr (isWideChar<Char>) {
        if (mapCaseInPlace(text, mapText))
            return;
    }
    std::ranges::transform(text, text.begin(), mapCharacter);
}

} // namespace

template <typename Char>
bool String::replaceCharsIn(const Char* set, Char replacement) {
    // A copy, because the set may lie in this string.
    const String members(set);
    const bool sameWidth = wide == isWideChar<Char>;
    // Across widths a replacement of 0 is refused here, before it could be read as a space.
    if (!sameWidth && (replacement == 0 || (!wide && members.length() > 1)))
        return false;
    return edit([&]<typename Stored>(std::span<Stored> text) {
        // A replacement that the stored width cannot express becomes '?'.
        const Stored stored = replacement ? convertCharacter<Stored>(replacement).value_or('?') : ' ';
        bool replaced = false;
        // A stored zero ends the scan, and characters behind it stay as they are.
        for (size_t i = 0; i < text.size() && text[i]; ++i) {
            if (members.findNext(0, text[i]) >= 0) {
                text[i] = stored;
                replaced = true;
            }
        }
        return replaced;
    });
}

bool String::replaceChars(const char8* set, char8 replacement) {
    return replaceCharsIn(set, replacement);
}

bool String::replaceChars(const char16* set, char16 replacement) {
    return replaceCharsIn(set, replacement);
}

void String::removeCharsIf(auto&& isRemoved) {
    const size_t removed = edit([&](auto text) {
        // The kept characters move to the front. "a-b-c" without '-' has 2 removed, so the text is
        // cut at 5 - 2 = 3 and "abc" remains.
        return static_cast<size_t>(text.end() - std::remove_if(text.begin(), text.end(), isRemoved));
    });
    if (removed > 0)
        remove(static_cast<uint32>(len - removed));
}

bool String::removeCharsIn(const ConstString& set) {
    // A copy, because the set may lie in this string.
    String members;
    if (!members.copyFrom(set))
        return false;
    removeCharsIf([&](auto c) { return members.findNext(0, c) >= 0; });
    return true;
}

bool String::removeChars(const char8* set) {
    return removeCharsIn(set);
}

bool String::removeChars(const char16* set) {
    return removeCharsIn(set);
}

void String::removeChars(uint32 group) {
    removeCharsIf([&](auto c) { return isInGroup(c, group); });
}

bool String::trim(uint32 group) {
    // Only a view is narrowed here, and it still points into this string's buffer. That is fine
    // for `copyFrom`, which frees the old buffer after copying. "  ab " shrinks from 5 characters
    // to 2.
    const ConstString kept = visit([&](auto text) {
        while (!text.empty() && isInGroup(text.front(), group))
            text.remove_prefix(1);
        while (!text.empty() && isInGroup(text.back(), group))
            text.remove_suffix(1);
        return ConstString(text.data(), static_cast<int32>(text.size()));
    });
    // Also false when the copy finds no memory; the text is then untrimmed.
    return !isEmpty() && kept.length() < length() && copyFrom(kept);
}

void String::toLower() {
    edit([]<typename Char>(std::span<Char> text) { mapCase<Char>(text, CFStringLowercase, ConstString::toLower); });
}

void String::toUpper() {
    edit([]<typename Char>(std::span<Char> text) { mapCase<Char>(text, CFStringUppercase, ConstString::toUpper); });
}

void String::toLowerAt(uint32 index) {
    // Maps one unit by itself, without the context that `toLower` takes into account for a whole
    // wide text.
    edit([&](auto text) {
        if (index < text.size())
            text[index] = ConstString::toLower(text[index]);
    });
}

void String::toUpperAt(uint32 index) {
    edit([&](auto text) {
        if (index < text.size())
            text[index] = ConstString::toUpper(text[index]);
    });
}

} // namespace Korvalune
