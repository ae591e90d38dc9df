/*
 * Converts between UTF-16 code units and bytes. Decoding is all or nothing: one invalid sequence
 * makes `decodeText` answer nothing. Encoding goes character by character through
 * `encodeCharacters`, which alone handles the loss byte and the byte limit, while a callback for
 * each encoding turns one character into bytes. Native-order UTF-16 is copied as it is, Shift JIS
 * goes through iconv, and the code pages go through ICU.
 */
#include "platform/foundation/TextCodec.h"

#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <bit>
#include <climits>
#include <cstring>

namespace Korvalune::Platform {
namespace {

// Also the room that iconv and ICU are given for each character, so the buffer in
// `encodeCharacters` must not be smaller than this.
constexpr int kMaxBytesPerCharacter = 4;

const char* converterName(CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingMacRoman:
        return "macintosh";
    case kCFStringEncodingMacCentralEurRoman:
        return "x-mac-centraleurroman";
    case kCFStringEncodingWindowsLatin1:
        return "windows-1252";
    case kCFStringEncodingASCII:
        return "US-ASCII";
    default:
        return nullptr;
    }
}

/// A converter that stops at what it cannot convert; empty for an unknown encoding.
icu::LocalUConverterPointer openConverter(CFStringEncoding encoding) {
    const char* name = converterName(encoding);
    // ICU opens its default converter for a null name, so an unknown encoding has to be turned
    // away before `ucnv_open`.
    if (!name)
        return icu::LocalUConverterPointer();
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open(name, &status));
    // ICU's own callbacks put in a substitute and report success. With the stop callbacks a bad
    // character becomes an error, which the callers need to see. If opening failed, `status`
    // already holds the error and both calls do nothing.
    ucnv_setToUCallBack(converter.getAlias(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.getAlias(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

/// ICU has no table of JIS X 0213, so that encoding is left to the C library.
class ShiftJisConverter {
public:
    static ShiftJisConverter decoder() { return {kUtf16, kShiftJis}; }
    static ShiftJisConverter encoder() { return {kShiftJis, kUtf16}; }

    // The destructor closes the descriptor, so a copy would close it twice. `decoder` and
    // `encoder` build their result in place and need no copy.
    ShiftJisConverter(const ShiftJisConverter&) = delete;

    ~ShiftJisConverter() {
        if (isOpen())
            iconv_close(converter);
    }

    /// The number of bytes written; nothing unless all of the input was converted.
    std::optional<size_t> convert(const void* input, size_t inputSize, void* output, size_t outputSize) const {
        if (!isOpen())
            return std::nullopt;
        auto* in = static_cast<char*>(const_cast<void*>(input));
        auto* out = static_cast<char*>(output);
        size_t room = outputSize;
        // Puts the descriptor back into its initial state, since `encodeShiftJis` uses one
        // converter for many characters and a failed one may leave state behind.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // The second call flushes a character that was held back in case a combining mark follows.
        if (iconv(converter, &in, &inputSize, &out, &room) != 0 || iconv(converter, nullptr, nullptr, &out, &room) != 0)
            return std::nullopt;
        return outputSize - room;
    }

    /// Whether the encoding has codes for the mark together with certain characters before it.
    static bool combines(char16_t mark) {
        return std::u16string_view(u"\u02E5\u02E9\u0300\u0301\u309A").find(mark) != std::u16string_view::npos;
    }

private:
    static constexpr const char* kShiftJis = "SHIFT_JISX0213";
    // The byte order is named because plain "UTF-16" may read or write a byte order mark.
    static constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

    ShiftJisConverter(const char* to, const char* from) : converter(iconv_open(to, from)) {}
    // `iconv_open` reports failure as -1 and not as null.
    bool isOpen() const { return reinterpret_cast<intptr_t>(converter) != -1; }

    const iconv_t converter;
};

/// `encode` gets the code units of one character, to which it may add those that it encodes along with it. It
/// answers the number of bytes that it wrote, or 0 when the encoding lacks the character.
EncodedText encodeCharacters(std::u16string_view text, char lossByte, size_t maxBytes, auto encode) {
    EncodedText result;
    while (result.unitsConverted < text.size()) {
        size_t end = result.unitsConverted;
        // Steps over a surrogate pair as one character; an unpaired surrogate counts as a
        // character of one unit.
        U16_FWD_1(text, end, text.size());
        std::u16string_view character = text.substr(result.unitsConverted, end - result.unitsConverted);
        char bytes[kMaxBytesPerCharacter];
        // The callback may lengthen `character` through a reference, so the advance below uses its
        // size after this call.
        size_t size = encode(character, bytes);
        // One loss byte stands for the whole character, even for a surrogate pair.
        if (size == 0 && lossByte)
            bytes[size++] = lossByte;
        // The subtraction cannot wrap, because nothing is appended that would exceed `maxBytes`.
        if (size == 0 || size > maxBytes - result.bytes.size())
            break;
        result.bytes.append(bytes, size);
        result.unitsConverted += character.size();
    }
    return result;
}

EncodedText encodeUtf8(std::u16string_view text, char lossByte, size_t maxBytes) {
    return encodeCharacters(text, lossByte, maxBytes, [](std::u16string_view units, char* bytes) {
        const UChar32 character = units.size() == 1 ? units[0] : U16_GET_SUPPLEMENTARY(units[0], units[1]);
        size_t size = 0;
        // Only an unpaired surrogate gets here as a surrogate. Its size stays 0, which counts as a
        // character that the encoding lacks.
        if (!U_IS_SURROGATE(character))
            U8_APPEND_UNSAFE(bytes, size, character);
        return size;
    });
}

EncodedText encodeShiftJis(std::u16string_view text, char lossByte, size_t maxBytes) {
    constexpr size_t kCodeSize = 2;
    const auto converter = ShiftJisConverter::encoder();
    const auto encode = [&](std::u16string_view units, char* bytes) {
        return converter.convert(units.data(), units.size() * sizeof(char16_t), bytes, kMaxBytesPerCharacter)
            .value_or(0);
    };
    return encodeCharacters(text, lossByte, maxBytes, [&](std::u16string_view& units, char* bytes) {
        // `units` is a view into `text`, so the pointer difference is its index. At the end of the
        // text `substr` stops short, and `withNext` is then just the character itself.
        const std::u16string_view withNext = text.substr(units.data() - text.data(), units.size() + 1);
        // Two bytes mean that the character and the mark share one code, as か with U+309A does. A
        // pair without such a code comes out as two codes, for example "a" with U+0301 as 1 + 2
        // bytes, and then the character is encoded alone.
        if (ShiftJisConverter::combines(withNext.back()) && encode(withNext, bytes) == kCodeSize)
            units = withNext;
        return encode(units, bytes);
    });
}

EncodedText encodeCodePage(std::u16string_view text, CFStringEncoding encoding, char lossByte, size_t maxBytes) {
    const icu::LocalUConverterPointer converter = openConverter(encoding);
    // For an unknown encoding nothing is converted, whatever the loss byte.
    if (converter.isNull())
        return {};
    return encodeCharacters(text, lossByte, maxBytes, [&](std::u16string_view units, char* bytes) -> size_t {
        UErrorCode status = U_ZERO_ERROR;
        // `ucnv_fromUChars` resets the converter first, so no state passes from one character to
        // the next.
        const int32_t size = ucnv_fromUChars(converter.getAlias(), bytes, kMaxBytesPerCharacter, units.data(),
                                             static_cast<int32_t>(units.size()), &status);
        return U_SUCCESS(status) ? size : 0;
    });
}

} // namespace

std::optional<std::u16string> decodeText(std::string_view bytes, CFStringEncoding encoding) {
    // ICU takes lengths as `int32_t`.
    if (bytes.size() > INT32_MAX)
        return std::nullopt;
    // None of the encodings gives more code units than it has bytes.
    std::u16string text(bytes.size(), u'\0');
    // Empty input succeeds before the encoding is looked at, so it does so for an unknown one too.
    if (bytes.empty())
        return text;
    const auto size = static_cast<int32_t>(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (encoding == kCFStringEncodingUnicode) {
        length = size / sizeof(char16_t);
        // Copied bytewise because `bytes` need not be aligned for `char16_t`.
        std::memcpy(text.data(), bytes.data(), length * sizeof(char16_t));
    } else if (encoding == kCFStringEncodingUTF8) {
        u_strFromUTF8(text.data(), size, &length, bytes.data(), size, &status);
    } else if (encoding == kCFStringEncodingShiftJIS_X0213) {
        const auto written =
            ShiftJisConverter::decoder().convert(bytes.data(), size, text.data(), size * sizeof(char16_t));
        if (!written)
            return std::nullopt;
        length = static_cast<int32_t>(*written / sizeof(char16_t));
    } else {
        // For an unknown encoding the converter is null, which ICU reports as an illegal argument,
        // so the result is nothing.
        length = ucnv_toUChars(openConverter(encoding).getAlias(), text.data(), size, bytes.data(), size, &status);
    }
    // Warnings are no failures. Plain ASCII input fills `text` exactly, and ICU then warns that it
    // had no room for a terminator, which `std::u16string` supplies by itself.
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(length);
    return text;
}

EncodedText encodeText(std::u16string_view text, CFStringEncoding encoding, char lossByte, size_t maxBytes) {
    switch (encoding) {
    case kCFStringEncodingUnicode:
        text = text.substr(0, maxBytes / sizeof(char16_t));
        return {std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)), text.size()};
    case kCFStringEncodingUTF8:
        return encodeUtf8(text, lossByte, maxBytes);
    case kCFStringEncodingShiftJIS_X0213:
        return encodeShiftJis(text, lossByte, maxBytes);
    default:
        return encodeCodePage(text, encoding, lossByte, maxBytes);
    }
}

} // namespace Korvalune::Platform
