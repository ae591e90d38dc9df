/*
 * Carries out the edits that can change a text's length. Inserting, replacing and removing come
 * down to `splice`, which moves the tail and copies the new piece into the gap. Storing a
 * character and appending copies instead grow the text with `setLength`, which pads with spaces,
 * and then overwrite. A UTF-16 argument widens the string before positions in the buffer are used.
 */
#include "base/TextSupport.h"

#include <algorithm>
#include <functional>

namespace Korvalune {

bool String::splice(uint32 index, uint32 count, const ConstString& piece) {
    // Has to come before `edit`, which picks the character type from the width.
    if (!widenFor(piece))
        return false;
    return edit([&]<typename Char>(std::span<Char> text) {
        const TextInWidth<Char> source(piece);
        // An index equal to the size is allowed and appends.
        if (!source || index > text.size())
            return false;
        const TextView<Char> inserted = source.view;
        // `std::less` gives a defined order even for pointers into different buffers, which the
        // plain operators do not.
        if (!inserted.empty() && !std::less<>()(inserted.data(), text.data()) &&
            std::less<>()(inserted.data(), text.data() + text.size())) {
            // The piece lies in the characters that are about to move.
            String copy;
            // The copy has a buffer of its own, so the nested call does not come here again.
            return copy.copyFrom(piece) && splice(index, count, copy);
        }
        // Cuts the range to the text, in size_t so that the sum cannot wrap. In "hello", index 1,
        // count 3 and piece "XY" give a tail start of 4, a tail of 1 and a new length of 4:
        // "hXYo".
        const size_t tailStart = std::min(size_t{index} + count, text.size());
        const size_t tailLength = text.size() - tailStart;
        const size_t newLength = index + inserted.size() + tailLength;
        if (newLength > text.size() && !setLength(newLength))
            return false;
        // Read again from the member, because growing may have moved the buffer and left `text`
        // stale. It is null when an empty text receives nothing.
        if (auto* characters = static_cast<Char*>(buffer)) {
            // The tail moves before the piece is written, which could otherwise overwrite it.
            // `move` allows the two ranges to overlap.
            std::char_traits<Char>::move(characters + index + inserted.size(), characters + tailStart, tailLength);
            inserted.copy(characters + index, inserted.size());
            characters[newLength] = 0;
        }
        len = newLength;
        return true;
    });
}

template <typename Char>
bool String::storeChar(uint32 index, Char c) {
    // At the end there is already a zero. Further out the text is padded up to the index: "ab"
    // with 0 at 4 becomes "ab" and two spaces.
    if (index >= len && c == 0)
        return index == len || setLength(index);
    // An 8-bit text is cut by an 8-bit zero only.
    if (isWideChar<Char> && !wide && c == 0)
        return false;
    // "ab" with 'x' at 4 grows to 5 characters. The 64-bit sum keeps the highest index from
    // wrapping to 0.
    if ((index >= len && !setLength(uint64{index} + 1)) || !buffer)
        return false;
    edit([&]<typename Stored>(std::span<Stored> text) {
        text[index] = c ? convertCharacter<Stored>(c).value_or('?') : 0;
    });
    // A zero at 2 in "hello" leaves "he", so the length is counted anew.
    if (c == 0)
        updateLength();
    return true;
}

bool String::setChar(uint32 index, char8 c) {
    return storeChar(index, c);
}

bool String::setChar(uint32 index, char16 c) {
    return storeChar(index, c);
}

template <typename Char>
String& String::appendCopies(Char c, uint32 count) {
    if (isWideChar<Char> && !toWideString())
        return *this;
    const uint32 start = len;
    if (setLength(uint64{start} + count)) {
        edit([&]<typename Stored>(std::span<Stored> text) {
            std::ranges::fill(text.subspan(start), convertCharacter<Stored>(c).value_or(0));
        });
    }
    return *this;
}

String& String::assignFill(char8 c, uint32 count) {
    // `appendCopies` reports no failure, so the length has to show it; on a mismatch the old text
    // stays. A count of 0 matches and empties the string.
    if (String filled(""); filled.appendCopies(c, count).len == count)
        take(filled);
    return *this;
}

String& String::assignFill(char16 c, uint32 count) {
    if (String filled; filled.appendCopies(c, count).len == count)
        take(filled);
    return *this;
}

String& String::appendRepeated(char8 c, int32 count) {
    // A single character goes through `append`, where an empty string takes its width. Several
    // 8-bit copies leave an empty wide string wide.
    return count < 1 ? *this : count == 1 ? append(&c, 1) : appendCopies(c, count);
}

String& String::appendRepeated(char16 c, int32 count) {
    return count < 1 ? *this : count == 1 ? append(&c, 1) : appendCopies(c, count);
}

String& String::append(const ConstString& other, int32 count) {
    if (isOwnBuffer(other.ptr()))
        return *this;
    if (isEmpty())
        return assign(other, count);
    if (widenFor(other))
        splice(len, 0, prefixOf(other, count));
    return *this;
}

String& String::append(const char8* text, int32 count) {
    return text || isEmpty() ? append(prefixOf(text, count)) : *this;
}

String& String::append(const char16* text, int32 count) {
    return text || isEmpty() ? append(prefixOf(text, count)) : *this;
}

String& String::insertAt(uint32 index, const ConstString& other, int32 count) {
    if (index <= len)
        splice(index, 0, prefixOf(other, count));
    return *this;
}

String& String::insertAt(uint32 index, const char8* text, int32 count) {
    return text ? insertAt(index, prefixOf(text, count)) : *this;
}

String& String::insertAt(uint32 index, const char16* text, int32 count) {
    return text ? insertAt(index, prefixOf(text, count)) : *this;
}

String& String::replace(uint32 index, int32 count, const ConstString& other, int32 textCount) {
    // The order of the tests matters: a UTF-16 argument widens the string even when the count is 0
    // or the index is at the end.
    if (index <= len && widenFor(other) && count != 0 && index < len)
        splice(index, count < 0 ? kMaxLength : count, prefixOf(other, textCount));
    return *this;
}

String& String::replace(uint32 index, int32 count, const char8* text, int32 textCount) {
    return text ? replace(index, count, prefixOf(text, textCount)) : *this;
}

String& String::replace(uint32 index, int32 count, const char16* text, int32 textCount) {
    return text ? replace(index, count, prefixOf(text, textCount)) : *this;
}

String& String::remove(uint32 index, int32 count) {
    if (!isEmpty() && index < len && count != 0) {
        splice(index, count < 0 ? kMaxLength : count, ConstString());
        // `splice` shortens the text within the old buffer; this fits the buffer to the new
        // length, and frees it at 0.
        setLength(len);
        updateLength();
    }
    return *this;
}

int32 String::replaceText(const ConstString& toReplace, const ConstString& replacement, bool all, int32 mode) {
    // Copies, because either may lie in this string.
    String wanted, inserted;
    if (!wanted.copyFrom(toReplace) || !inserted.copyFrom(replacement))
        return 0;
    int32 count = 0;
    // The search goes on behind the inserted text, so replacing "a" by "aa" in "aba" ends after 2
    // replacements with "aabaa".
    for (int32 index = 0; (all || count == 0) && (index = findNext(index, wanted, -1, mode)) >= 0;
         index += inserted.len) {
        // Replacements made before a failure stay and are counted.
        if (!splice(index, wanted.len, inserted))
            break;
        ++count;
    }
    return count;
}

int32 String::replace(const char8* toReplace, const char8* replacement, bool all, int32 mode) {
    return replacement ? replaceText(toReplace, replacement, all, mode) : 0;
}

int32 String::replace(const char16* toReplace, const char16* replacement, bool all, int32 mode) {
    return replacement ? replaceText(toReplace, replacement, all, mode) : 0;
}

bool String::removeSubString(const ConstString& sub, bool all) {
    // A copy, because `sub` may lie in this string, whose buffer changes with each removal.
    const String wanted(sub);
    bool removed = false;
    // Each search starts at 0 again: taking "ab" out of "aabb" leaves "ab", which the next round
    // removes.
    for (int32 index; (all || !removed) && (index = findNext(0, wanted)) >= 0; removed = true)
        remove(index, wanted.len);
    return removed;
}

} // namespace Korvalune
