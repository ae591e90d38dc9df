#pragma once

#include "base/Types.h"
#include "platform/foundation/CFString.h"

#include <string_view>

namespace Korvalune {

class FVariant;
class IString;
class IStringResult;
class String;

/// Numbered as on Windows. Any other number means ASCII.
enum CodePage : uint32 {
    kCodePageDefault = 0, ///< Mac Roman.
    kCodePageMacRoman = 2,
    kCodePageShiftJis = 932,
    kCodePageWindowsLatin1 = 1252,
    kCodePageMacCentralEurope = 10029,
    kCodePageAscii = 20127,
    kCodePageUtf8 = 65001,
};

/// A view of a text that somebody else keeps, 8-bit or UTF-16 ("wide"); it need not be terminated.
///
/// Lengths and indexes count characters of the text's width. A negative count means all that there are, and a null
/// text is the empty one. Where widths differ, the 8-bit side is read as Mac Roman, on a copy. No operation throws.
/// Used by one thread at a time.
class ConstString {
public:
    /// Any other mode ignores case too.
    enum CompareMode : int32 { kCaseSensitive, kCaseInsensitive };

    static constexpr uint32 kMaxLength = (1u << 30) - 1;
    /// In place of a `CFStringEncoding`: UTF-16 for a wide text, ASCII for an 8-bit one.
    static constexpr uint32 kEncodingOfWidth = 0xFFFF;

    ConstString() = default;
    ConstString(const char8* text, int32 length = -1);
    ConstString(const char16* text, int32 length = -1);
    /// The range is cut to the other text.
    ConstString(const ConstString& other, int32 offset, int32 length = -1);
    /// Empty unless the variant holds a text.
    explicit ConstString(const FVariant& value);
    ConstString(const ConstString&) = default;
    ConstString& operator=(const ConstString&) = default;
    virtual ~ConstString() = default;

    // The getters of one width answer the empty text, or 0, for a text of the other.

    virtual int32 length() const { return len; }
    virtual const char8* text8() const;
    virtual const char16* text16() const;
    virtual const char16* text() const { return text16(); }
    /// May be null.
    virtual void* ptr() const { return buffer; }
    virtual char8 getChar8(uint32 index) const;
    virtual char16 getChar16(uint32 index) const;
    /// A new reference, or null.
    virtual CFStringRef toCFStringRef(uint32 encoding = kEncodingOfWidth, bool mutableCopy = false) const;

    bool isWideString() const { return wide; }
    bool isEmpty() const { return !buffer || len == 0; }

    /// The text as it is stored; empty when it has the other width.
    template <typename Char>
    std::basic_string_view<Char> characters() const {
        if (!buffer || wide != std::is_same_v<Char, char16>)
            return {};
        return {static_cast<const Char*>(buffer), len};
    }

    /// Calls the function with the `characters` of the text's width.
    auto visit(auto&& function) const { return wide ? function(characters<char16>()) : function(characters<char8>()); }

    // Conversion. `dest` holds `destCount` characters and a terminator.

    /// The units written, or needed when `dest` is null, with the terminator; 0 for a text that is empty or invalid.
    static int32 multiByteToWideString(char16* dest, const char8* source, int32 destCount,
                                       uint32 codePage = kCodePageDefault);
    /// The bytes written with the terminator, or 0; when `dest` is null, the most that are needed without it.
    /// A character that the code page lacks becomes '?'.
    static int32 wideStringToMultiByte(char8* dest, const char16* source, int32 destCount,
                                       uint32 codePage = kCodePageDefault);
    bool matchesCFStringLength(int32 mode) const;
    /// `dest` holds 257 bytes.
    void toPascalString(uint8* dest) const;

    // Copying out. `dest` holds the characters and a terminator; the answer is their number.

    bool copySubString(String& result, uint32 index, int32 count = -1) const;
    int32 copyTo8(char8* dest, uint32 index = 0, int32 count = -1) const;
    int32 copyTo16(char16* dest, uint32 index = 0, int32 count = -1) const;
    void copyToIString(IString* target) const;
    void copyToStringResult(IStringResult* result) const;
    /// The variant borrows the text.
    void toVariant(FVariant& value) const;

    // Comparison: negative, 0 or positive.

    int32 compare(const ConstString& other, int32 mode = kCaseSensitive) const { return compare(other, -1, mode); }
    int32 compare(const ConstString& other, int32 count, int32 mode) const { return compareAt(0, other, count, mode); }
    int32 compareAt(uint32 index, const ConstString& other, int32 count = -1, int32 mode = kCaseSensitive) const;
    /// Runs of digits are compared as numbers.
    int32 naturalCompare(const ConstString& other, int32 mode = kCaseSensitive) const;
    static int32 naturalCompare(const char8* a, const char8* b, bool caseSensitive);
    static int32 naturalCompare(const char16* a, const char16* b, bool caseSensitive);

    friend bool operator==(const ConstString& a, const ConstString& b) { return a.compare(b) == 0; }

    /// Only the empty text starts or ends with the empty text.
    bool startsWith(const ConstString& other, int32 mode = kCaseSensitive) const;
    bool endsWith(const ConstString& other, int32 mode = kCaseSensitive) const;
    bool contains(const ConstString& other, int32 mode = kCaseSensitive) const;

    // Search: an index, or -1. A match starts at `endIndex` at the latest.

    int32 findFirstDifference(const ConstString& other, int32 mode = kCaseSensitive) const;
    int32 findNext(int32 startIndex, const ConstString& other, int32 count = -1, int32 mode = kCaseSensitive,
                   int32 endIndex = -1) const;
    int32 findNext(int32 startIndex, char8 c, int32 mode = kCaseSensitive, int32 endIndex = -1) const;
    int32 findNext(int32 startIndex, char16 c, int32 mode = kCaseSensitive, int32 endIndex = -1) const;
    int32 findPrev(int32 startIndex, const ConstString& other, int32 count = -1, int32 mode = kCaseSensitive) const;
    int32 findPrev(int32 startIndex, char8 c, int32 mode = kCaseSensitive) const;
    int32 findPrev(int32 startIndex, char16 c, int32 mode = kCaseSensitive) const;
    /// -1 for a character that the text's width cannot hold.
    int32 countOccurrences(char8 c, int32 startIndex = 0, int32 mode = kCaseSensitive) const;
    int32 countOccurrences(char16 c, int32 startIndex = 0, int32 mode = kCaseSensitive) const;

    /// Beyond its end, a text has the character 0.
    bool equalsCharAt8(uint32 index, char8 c) const;
    bool equalsCharAt16(uint32 index, char16 c) const;
    bool isDigitAt(uint32 index) const;
    bool isAsciiString() const;

    // Numbers. `value` is written only when one was read; with `scanToEnd`, other characters may come before it.

    bool scanInt64(int64& value, uint32 offset = 0, bool scanToEnd = true) const;
    bool scanUInt64(uint64& value, uint32 offset = 0, bool scanToEnd = true) const;
    bool scanInt32(int32& value, uint32 offset = 0, bool scanToEnd = true) const;
    bool scanUInt32(uint32& value, uint32 offset = 0, bool scanToEnd = true) const;
    bool scanHexByte(uint8& value, uint32 offset = 0, bool scanToEnd = true) const;
    /// The first comma counts as a decimal point.
    bool scanFloat(double& value, uint32 offset = 0, bool scanToEnd = true) const;

    static bool scanInt64(const ConstString& text, int64& value, bool scanToEnd = true) {
        return text.scanInt64(value, 0, scanToEnd);
    }
    static bool scanUInt64(const ConstString& text, uint64& value, bool scanToEnd = true) {
        return text.scanUInt64(value, 0, scanToEnd);
    }
    static bool scanHexByte(const ConstString& text, uint8& value, bool scanToEnd = true) {
        return text.scanHexByte(value, 0, scanToEnd);
    }

    /// Where the digits that end the text begin; -1 when there are none or, unless `width` is 0, not that many.
    int32 findTrailingNumberIndex(uint32 width = 0) const;
    int64 getTrailingNumber(int64 fallback = 0) const;

    // Characters. Bytes above 127 are in no class and have no case.

    static bool isCharSpace(char8 c);
    /// The spaces of Unicode, without tabs and line breaks.
    static bool isCharSpace(char16 c);
    static bool isCharAlpha(char8 c);
    static bool isCharAlpha(char16 c);
    static bool isCharAlphaNum(char8 c) { return isCharAlpha(c) || isCharDigit(c); }
    static bool isCharAlphaNum(char16 c) { return isCharAlpha(c) || isCharDigit(c); }
    static bool isCharDigit(char8 c) { return c >= '0' && c <= '9'; }
    static bool isCharDigit(char16 c) { return c >= u'0' && c <= u'9'; }
    static bool isCharAscii(char8 c) { return static_cast<uint8>(c) < 128; }
    static bool isCharAscii(char16 c) { return c < 128; }
    /// A character without case is both upper and lower.
    static bool isCharUpper(char8 c) { return c == toUpper(c); }
    static bool isCharUpper(char16 c) { return c == toUpper(c); }
    static bool isCharLower(char8 c) { return c == toLower(c); }
    static bool isCharLower(char16 c) { return c == toLower(c); }
    /// A character whose other case takes several units stays as it is.
    static char8 toLower(char8 c);
    static char16 toLower(char16 c);
    static char8 toUpper(char8 c);
    static char16 toUpper(char16 c);

    /// Below `hashSize`, unless that is 0.
    static uint32 hash(const char8* text, uint32 hashSize);
    static uint32 hash(const char16* text, uint32 hashSize);

protected:
    // Mutable, because reading a `String` in the other width converts it.
    mutable void* buffer = nullptr;
    mutable uint32 len : 30 = 0;
    mutable bool wide : 1 = false;
};

} // namespace Korvalune
