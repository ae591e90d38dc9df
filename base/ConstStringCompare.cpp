#include "base/TextSupport.h"

namespace Korvalune {
namespace {

/// The difference of the first characters whose keys differ; where a text ends first, -1 or 1.
template <typename Char>
int32 compareByKey(TextView<Char> a, TextView<Char> b, auto key) {
    for (size_t i = 0;; ++i) {
        const Char x = characterAt(a, i);
        const Char y = characterAt(b, i);
        if (!x || !y)
            return (x != 0) - (y != 0);
        if (const int32 difference = key(x) - key(y))
            return difference;
    }
}

/// Takes the digits off the front of a text.
template <typename Char>
struct DigitRun {
    explicit DigitRun(TextView<Char>& text) {
        while (characterAt(text, zeros) == '0')
            ++zeros;
        size_t end = zeros;
        while (ConstString::isCharDigit(characterAt(text, end)))
            ++end;
        digits = text.substr(zeros, end - zeros);
        text.remove_prefix(end);
    }

    int32 compare(const DigitRun& other) const {
        if (digits.size() != other.digits.size())
            return static_cast<int32>(std::ssize(digits) - std::ssize(other.digits));
        const int32 difference = compareByKey(digits, other.digits, [](Char c) { return valueOf(c); });
        return difference != 0 ? difference : zeros - other.zeros;
    }

    int32 zeros = 0;
    TextView<Char> digits;
};

template <typename Char>
int32 compareNaturally(TextView<Char> a, TextView<Char> b, bool caseSensitive) {
    const auto takeFront = [&](TextView<Char>& text) {
        const Char c = text.front();
        text.remove_prefix(1);
        return valueOf(caseSensitive ? c : ConstString::toUpper(c));
    };
    a = terminated(a);
    b = terminated(b);
    while (!a.empty() && !b.empty()) {
        const bool atNumbers = ConstString::isCharDigit(a.front()) && ConstString::isCharDigit(b.front());
        if (const int32 order = atNumbers ? DigitRun(a).compare(DigitRun(b)) : takeFront(a) - takeFront(b))
            return order;
    }
    return !a.empty() - !b.empty();
}

template <typename Char>
int32 compareNaturally(const Char* a, const Char* b, bool caseSensitive) {
    return a && b ? compareNaturally(TextView<Char>(a), TextView<Char>(b), caseSensitive) : !!a - !!b;
}

bool hasAffix(const ConstString& string, const ConstString& affix, int32 mode, bool atEnd) {
    if (string.isEmpty() || affix.isEmpty())
        return string.isEmpty() && affix.isEmpty();
    return inCommonWidth(string, affix, false, [&](auto text, auto wanted) {
        return wanted.size() <= text.size() &&
               compareTexts(text.substr(atEnd ? text.size() - wanted.size() : 0, wanted.size()), wanted, mode) == 0;
    });
}

} // namespace

int32 compareTexts(TextView<char8> a, TextView<char8> b, int32 mode) {
    return compareByKey(a, b, [&](char8 c) {
        return static_cast<uint8>(mode == ConstString::kCaseSensitive ? c : ConstString::toLower(c));
    });
}

int32 compareTexts(TextView<char16> a, TextView<char16> b, int32 mode) {
    if (mode != ConstString::kCaseSensitive) {
        const auto first = borrowAsCFString(terminated(a));
        const auto second = borrowAsCFString(terminated(b));
        if (first && second)
            return CFStringCompare(first.get(), second.get(), kCFCompareCaseInsensitive);
    }
    return compareByKey(a, b, [](char16 c) { return c; });
}

int32 ConstString::compareAt(uint32 index, const ConstString& other, int32 count, int32 mode) const {
    if (count == 0)
        return 0;
    if (isEmpty() || other.isEmpty())
        return !isEmpty() - !other.isEmpty();
    return inCommonWidth(*this, other, wide ? -1 : 1, [&](auto a, auto b) {
        return index > 0 && index >= a.size()
                   ? -1
                   : compareTexts(a.substr(index, limitOf(count)), b.substr(0, limitOf(count)), mode);
    });
}

int32 ConstString::naturalCompare(const ConstString& other, int32 mode) const {
    if (isEmpty() || other.isEmpty())
        return !isEmpty() - !other.isEmpty();
    return inCommonWidth(*this, other, wide ? 1 : -1,
                         [&](auto a, auto b) { return compareNaturally(a, b, mode == kCaseSensitive); });
}

int32 ConstString::naturalCompare(const char8* a, const char8* b, bool caseSensitive) {
    return compareNaturally(a, b, caseSensitive);
}

int32 ConstString::naturalCompare(const char16* a, const char16* b, bool caseSensitive) {
    return compareNaturally(a, b, caseSensitive);
}

bool ConstString::startsWith(const ConstString& other, int32 mode) const {
    return hasAffix(*this, other, mode, false);
}

bool ConstString::endsWith(const ConstString& other, int32 mode) const {
    return hasAffix(*this, other, mode, true);
}

int32 ConstString::findFirstDifference(const ConstString& other, int32 mode) const {
    return inCommonWidth(*this, other, -1, [&](auto a, auto b) {
        for (size_t i = 0; i <= std::min(a.size(), b.size()); ++i) {
            const auto x = characterAt(a, i);
            const auto y = characterAt(b, i);
            if (x != y && (mode == kCaseSensitive || toLower(x) != toLower(y)))
                return static_cast<int32>(i);
        }
        return -1;
    });
}

} // namespace Korvalune
