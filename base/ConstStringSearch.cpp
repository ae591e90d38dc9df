#include "base/TextSupport.h"

namespace Korvalune {
namespace {

/// The positions of a search, from `first` to `last` in steps of 1 or -1.
struct Positions {
    static Positions forward(int32 length, int32 startIndex, int32 endIndex) {
        return {std::max(startIndex, 0), withinOrLast(endIndex, length), 1};
    }

    static Positions backward(int32 length, int32 startIndex) { return {withinOrLast(startIndex, length), 0, -1}; }

    static int32 withinOrLast(int32 index, int32 length) { return index >= 0 && index < length ? index : length - 1; }

    int32 find(auto matchesAt) const {
        for (int32 i = first; i * step <= last * step; i += step) {
            if (matchesAt(static_cast<size_t>(i)))
                return i;
        }
        return -1;
    }

    int32 first;
    int32 last;
    int32 step;
};

int32 findText(const ConstString& string, const ConstString& other, int32 count, int32 mode, Positions positions) {
    return inCommonWidth(string, other, -1, [&](auto text, auto wanted) {
        wanted = wanted.substr(0, limitOf(count));
        return wanted.empty() ? -1 : positions.find([&](size_t i) {
            return i + wanted.size() <= text.size() && compareTexts(text.substr(i, wanted.size()), wanted, mode) == 0;
        });
    });
}

/// Calls `search` with a test of a position; -1 when the text's width cannot hold the character.
int32 searchCharacter(const ConstString& string, auto c, int32 mode, auto search) {
    return string.visit([&]<typename Char>(TextView<Char> text) {
        const std::optional<Char> converted = convertCharacter<Char>(c);
        if (!converted)
            return -1;
        const auto fold = [&](Char x) { return mode == ConstString::kCaseSensitive ? x : ConstString::toLower(x); };
        return search([&, wanted = fold(*converted)](size_t i) { return i < text.size() && fold(text[i]) == wanted; });
    });
}

int32 findCharacter(const ConstString& string, auto c, int32 mode, Positions positions) {
    return searchCharacter(string, c, mode, [&](auto matchesAt) { return positions.find(matchesAt); });
}

int32 countCharacter(const ConstString& string, auto c, int32 startIndex, int32 mode) {
    return searchCharacter(string, c, mode, [&](auto matchesAt) {
        int32 count = 0;
        for (int32 i = std::max(startIndex, 0); i < string.length(); ++i)
            count += matchesAt(i);
        return count;
    });
}

} // namespace

bool ConstString::contains(const ConstString& other, int32 mode) const {
    return findNext(0, other, -1, mode) != -1;
}

int32 ConstString::findNext(int32 startIndex, const ConstString& other, int32 count, int32 mode, int32 endIndex) const {
    return findText(*this, other, count, mode, Positions::forward(len, startIndex, endIndex));
}

int32 ConstString::findNext(int32 startIndex, char8 c, int32 mode, int32 endIndex) const {
    return findCharacter(*this, c, mode, Positions::forward(len, startIndex, endIndex));
}

int32 ConstString::findNext(int32 startIndex, char16 c, int32 mode, int32 endIndex) const {
    return findCharacter(*this, c, mode, Positions::forward(len, startIndex, endIndex));
}

int32 ConstString::findPrev(int32 startIndex, const ConstString& other, int32 count, int32 mode) const {
    return findText(*this, other, count, mode, Positions::backward(len, startIndex));
}

int32 ConstString::findPrev(int32 startIndex, char8 c, int32 mode) const {
    return findCharacter(*this, c, mode, Positions::backward(len, startIndex));
}

int32 ConstString::findPrev(int32 startIndex, char16 c, int32 mode) const {
    return findCharacter(*this, c, mode, Positions::backward(len, startIndex));
}

int32 ConstString::countOccurrences(char8 c, int32 startIndex, int32 mode) const {
    return countCharacter(*this, c, startIndex, mode);
}

int32 ConstString::countOccurrences(char16 c, int32 startIndex, int32 mode) const {
    return countCharacter(*this, c, startIndex, mode);
}

} // namespace Korvalune
