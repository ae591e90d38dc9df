#pragma once

#include "base/ConstString.h"

#include <cstdarg>
#include <span>

namespace Korvalune {

class IAttributeList;

/// A text that owns its buffer, which comes from `malloc` and is terminated.
///
/// Reading it in the other width converts it for good, in Mac Roman, and ends the life of the pointers handed out
/// before. An edit that brings in UTF-16 makes it wide. Arguments may point into the string itself. An operation that
/// finds no memory, or would exceed `kMaxLength`, leaves the text as it was.
class String : public ConstString {
public:
    enum CharGroup : uint32 { kSpace, kNotAlphaNum, kNotAlpha };
    /// Any other form decomposes canonically.
    enum NormalForm : int32 { kFormC, kFormD, kFormKC, kFormKD };

    /// Empty and wide.
    String() { wide = true; }
    /// Without `isTerminated`, exactly `count` characters are copied, zeros included.
    String(const char8* text, int32 count = -1, bool isTerminated = true);
    String(const char16* text, int32 count = -1, bool isTerminated = true);
    /// Decodes the text. A text that is not valid in the code page gives the empty 8-bit text; a part of one, or one
    /// that is not terminated, stays 8-bit as it is.
    String(const char8* text, uint32 codePage, int32 count, bool isTerminated);
    String(const String& other) : String(other, -1) {}
    String(const ConstString& other, int32 count = -1);
    String(String&& other) noexcept { take(other); }
    explicit String(const FVariant& value);
    explicit String(IString* text);
    ~String() override { freeBuffer(); }

    String& operator=(const String& other) { return assign(other); }
    String& operator=(String&& other) noexcept;

    const char8* text8() const override;
    const char16* text16() const override;
    char8 getChar8(uint32 index) const override;
    char16 getChar16(uint32 index) const override;
    /// Keeps the width. An 8-bit text has room for two bytes a unit. A failure leaves the string empty.
    virtual bool fromCFStringRef(CFStringRef string, uint32 encoding = kEncodingOfWidth);

    // Assignment takes the width of the argument, and does nothing when that is the string's own buffer.

    String& assign(const ConstString& other, int32 count = -1);
    String& assign(const char8* text, int32 count = -1, bool isTerminated = true);
    String& assign(const char16* text, int32 count = -1, bool isTerminated = true);
    String& assignFill(char8 c, uint32 count);
    String& assignFill(char16 c, uint32 count);
    String& fromPascalString(const uint8* pascalText);

    // The buffer.

    /// Leaves the other empty.
    void take(String& other);
    /// Takes over a terminated text that was allocated with `malloc`.
    void take(void* text, bool isWide);
    /// Hands the buffer, which may be null, to the caller to `free`.
    void* pass();
    void swapContent(String& other);
    /// Makes room for that many characters of that width, converting nothing; `fill` sets the new ones to spaces.
    /// The length does not grow before `updateLength`.
    bool resize(uint32 newLength, bool isWide, bool fill = false);
    /// Leaves the length for the caller to set.
    void freeBuffer();
    /// Counts the characters before the first zero.
    void updateLength();

    // Conversion in place. A text that is not valid in the code page stays as it is.

    bool toWideString(uint32 codePage = kCodePageDefault);
    /// Does nothing to a wide string; an 8-bit one becomes the decoded source, which is terminated.
    bool convertToWide(const char8* source, int32 length, uint32 codePage);
    /// An 8-bit text is taken as Mac Roman and encoded anew.
    bool toMultiByte(uint32 codePage = kCodePageDefault);
    bool toMultiByteIfWide(uint32 codePage = kCodePageDefault);
    /// Invalid UTF-8 leaves the string empty, unless it is the string's own text.
    bool fromUTF8(const char8* text);
    /// False for an 8-bit text.
    bool normalize(int32 form);

    // Editing. An index out of range changes nothing.

    /// Beyond the end, the text is padded with spaces. Storing 0 cuts it.
    bool setChar(uint32 index, char8 c);
    bool setChar(uint32 index, char16 c);
    /// An empty string takes the width of the argument. Appending the string's own buffer does nothing.
    String& append(const ConstString& other, int32 count = -1);
    String& append(const char8* text, int32 count = -1);
    String& append(const char16* text, int32 count = -1);
    String& appendRepeated(char8 c, int32 count);
    String& appendRepeated(char16 c, int32 count);
    String& insertAt(uint32 index, const ConstString& other, int32 count = -1);
    String& insertAt(uint32 index, const char8* text, int32 count = -1);
    String& insertAt(uint32 index, const char16* text, int32 count = -1);
    /// Replacing no characters inserts nothing.
    String& replace(uint32 index, int32 count, const ConstString& other, int32 textCount = -1);
    String& replace(uint32 index, int32 count, const char8* text, int32 textCount = -1);
    String& replace(uint32 index, int32 count, const char16* text, int32 textCount = -1);
    String& remove(uint32 index, int32 count = -1);

    /// Answers the number of replacements.
    int32 replace(const char8* toReplace, const char8* replacement, bool all, int32 mode = kCaseSensitive);
    int32 replace(const char16* toReplace, const char16* replacement, bool all, int32 mode = kCaseSensitive);
    /// With `all`, occurrences that the removals bring about go too.
    bool removeSubString(const ConstString& sub, bool all);
    /// True when a character was replaced. Between equal widths a replacement of 0 is a space. An 8-bit text takes
    /// a UTF-16 set of one character only.
    bool replaceChars(const char8* set, char8 replacement);
    bool replaceChars(const char16* set, char16 replacement);
    bool removeChars(const char8* set);
    bool removeChars(const char16* set);
    void removeChars(uint32 group);
    /// True when the text changed.
    bool trim(uint32 group = kSpace);

    using ConstString::toLower;
    using ConstString::toUpper;
    /// The length stays the same.
    void toLower();
    void toUpper();
    void toLowerAt(uint32 index);
    void toUpperAt(uint32 index);

    // Printing takes the width of the format and keeps 4094 bytes or 4095 units. In a UTF-16 format, "%s" takes UTF-16.

    [[gnu::format(printf, 2, 3)]] String& printf(const char8* format, ...);
    String& printf(const char16* format, ...);
    String& vprintf(const char8* format, va_list arguments);
    String& vprintf(const char16* format, va_list arguments);
    /// `dest` holds `destCount` units and a terminator, or the whole text when the count is negative.
    static void vsnprintf16(char16* dest, int32 destCount, const char16* format, va_list arguments);
    static void sprintf16(char16* dest, const char16* format, ...);

    /// These two keep the width.
    String& printInt64(int64 value);
    /// At most `precision` decimals, without trailing zeros; with none, the value is truncated.
    String& printFloat(double value, uint32 precision = 6);
    /// Turns "file" into "file_001" and that into "file_002". False for a width above 32.
    bool incrementTrailingNumber(uint32 width, char16 separator, uint32 minNumber, bool applyOnlyFormat);

    // Variants.

    /// Numbers are printed. False, and empty, for what is neither a number nor a text.
    bool fromVariant(const FVariant& value);
    /// The variant borrows the text, which is never null.
    void toVariant(FVariant& value) const;
    /// The variant becomes the owner of the text, and the string empty.
    void passToVariant(FVariant& value);
    bool fromAttributes(IAttributeList* list, const char8* key);
    bool toAttributes(IAttributeList* list, const char8* key) const;

private:
    /// Calls the function with a span of the stored characters.
    auto edit(auto&& function) {
        const size_t count = buffer ? len : 0;
        return wide ? function(std::span(static_cast<char16*>(buffer), count))
                    : function(std::span(static_cast<char8*>(buffer), count));
    }

    bool isOwnBuffer(const void* text) const { return text && text == buffer; }
    /// Becomes a copy of all characters of the view, zeros included.
    bool copyFrom(const ConstString& source);
    /// Grows or shrinks the text; new characters are spaces.
    bool setLength(uint64 newLength);
    /// Puts the piece in the place of a range, which is cut to the text.
    bool splice(uint32 index, uint32 count, const ConstString& piece);
    bool widenFor(const ConstString& piece) { return !piece.isWideString() || toWideString(); }

    template <typename Char>
    bool storeChar(uint32 index, Char c);
    template <typename Char>
    String& appendCopies(Char c, uint32 count);
    int32 replaceText(const ConstString& toReplace, const ConstString& replacement, bool all, int32 mode);
    template <typename Char>
    bool replaceCharsIn(const Char* set, Char replacement);
    bool removeCharsIn(const ConstString& set);
    void removeCharsIf(auto&& isRemoved);
};

} // namespace Korvalune
